#include "inistore.h"

#include "scopedwin.h"

#include <windows.h>

#include <algorithm>

// Not in every MinGW-w64 header set.
#ifndef ERROR_REPARSE_POINT_ENCOUNTERED
#define ERROR_REPARSE_POINT_ENCOUNTERED 4395L
#endif

namespace {

constexpr LONGLONG kLargestFile = 256 << 20;
constexpr DWORD kChunk = 1 << 20;
// FILETIME counts 100 ns.
constexpr ULONGLONG kScratchAge = 60ull * 10000000ull;

std::string FolderOf(const std::string& path)
{
    size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

bool ReadAll(HANDLE file, std::string* bytes)
{
    bytes->clear();
    LARGE_INTEGER size = {};
    if (!GetFileSizeEx(file, &size))
        return false;
    if (size.QuadPart >= kLargestFile) {
        SetLastError(ERROR_FILE_TOO_LARGE);
        return false;
    }
    bytes->resize(static_cast<size_t>(size.QuadPart));
    size_t done = 0;
    while (done < bytes->size()) {
        DWORD got = 0;
        if (!ReadFile(file, &(*bytes)[done], static_cast<DWORD>(bytes->size() - done), &got, nullptr))
            return false;
        if (got == 0)
            break;
        done += got;
    }
    bytes->resize(done);
    return true;
}

// From the start, the file cut to the bytes' end and flushed; a short write
// (a full disk) is a failure.
bool WriteAll(HANDLE file, const std::string& bytes)
{
    LARGE_INTEGER start = {};
    if (!SetFilePointerEx(file, start, nullptr, FILE_BEGIN))
        return false;
    for (size_t done = 0; done < bytes.size();) {
        const DWORD part = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, kChunk));
        DWORD written = 0;
        if (!WriteFile(file, bytes.data() + done, part, &written, nullptr))
            return false;
        if (written != part) {
            SetLastError(ERROR_WRITE_FAULT);
            return false;
        }
        done += part;
    }
    return SetEndOfFile(file) && FlushFileBuffers(file);
}

// A link or a second name would carry the write to another file.
DWORD PlainFileError(HANDLE file)
{
    BY_HANDLE_FILE_INFORMATION info = {};
    if (!GetFileInformationByHandle(file, &info))
        return GetLastError();
    if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return ERROR_REPARSE_POINT_ENCOUNTERED;
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        return ERROR_ACCESS_DENIED;
    if (info.nNumberOfLinks > 1)
        return ERROR_TOO_MANY_LINKS;
    return 0;
}

// Beside a program that holds the file open sharing read and write but not
// delete; one that shares no writing refuses this too, as it refuses the
// profile API.
bool WriteInPlace(const std::string& path, const std::string& bytes)
{
    ScopedHandle file(
        CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!file.IsValid())
        return false;
    if (const DWORD error = PlainFileError(file.Get())) {
        SetLastError(error);
        return false;
    }
    std::string old;
    if (!ReadAll(file.Get(), &old))
        return false;
    if (WriteAll(file.Get(), bytes))
        return true;
    // The write's failure stays the reason; the old text and size go back.
    const DWORD error = GetLastError();
    WriteAll(file.Get(), old);
    SetLastError(error);
    return false;
}

// A file of the folder that is deleted unless it is moved away.
class ScratchFile {
public:
    explicit ScratchFile(const std::string& folder)
    {
        char name[MAX_PATH] = {};
        if (!folder.empty() && GetTempFileNameA(folder.c_str(), "ini", 0, name))
            path_ = name;
    }
    ~ScratchFile()
    {
        // The failure that left the copy behind stays the last error.
        const DWORD error = GetLastError();
        if (!path_.empty())
            DeleteFileA(path_.c_str());
        SetLastError(error);
    }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    const std::string& Path() const { return path_; }
    // Deleted now; one that stays goes with a later write's sweep.
    void Discard()
    {
        if (!path_.empty() && DeleteFileA(path_.c_str()))
            path_.clear();
    }
    bool Write(const std::string& bytes)
    {
        // Not through a link planted in the folder's place of the new name.
        ScopedHandle file(CreateFileA(path_.c_str(), GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING,
            FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
        return file.IsValid() && WriteAll(file.Get(), bytes);
    }
    // A rename within the folder: the file is either the old one or the new
    // one, never half of either.
    bool MoveOnto(const std::string& target)
    {
        if (!MoveFileExA(path_.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return false;
        path_.clear();
        return true;
    }

private:
    std::string path_;
};

class FileSearch {
public:
    explicit FileSearch(HANDLE handle)
        : handle_(handle)
    {
    }
    ~FileSearch()
    {
        if (IsValid())
            FindClose(handle_);
    }
    FileSearch(const FileSearch&) = delete;
    FileSearch& operator=(const FileSearch&) = delete;
    bool IsValid() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE Get() const { return handle_; }

private:
    HANDLE handle_;
};

bool RefusedForSharing(DWORD error)
{
    return error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION;
}

ULONGLONG Ticks(const FILETIME& time)
{
    return (static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

bool IsStale(const BY_HANDLE_FILE_INFORMATION& info)
{
    FILETIME now = {};
    GetSystemTimeAsFileTime(&now);
    const ULONGLONG touched = std::max(Ticks(info.ftCreationTime), Ticks(info.ftLastWriteTime));
    return touched < Ticks(now) && Ticks(now) - touched >= kScratchAge;
}

bool IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool SameAscii(const std::string& text, size_t at, const char* lower)
{
    for (size_t i = 0; lower[i]; ++i) {
        if (at + i >= text.size())
            return false;
        const char c = text[at + i];
        if ((c >= 'A' && c <= 'Z' ? c + 32 : c) != lower[i])
            return false;
    }
    return true;
}

// Opened for delete without sharing, checked through that handle, and marked:
// a writer that holds its copy open keeps it.
bool RemoveIfStale(const std::string& path)
{
    ScopedHandle file(CreateFileA(path.c_str(), DELETE | FILE_READ_ATTRIBUTES, 0, nullptr, OPEN_EXISTING,
        FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!file.IsValid())
        return false;
    BY_HANDLE_FILE_INFORMATION info = {};
    if (!GetFileInformationByHandle(file.Get(), &info))
        return false;
    if (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))
        return false;
    if (!IsStale(info))
        return false;
    FILE_DISPOSITION_INFO disposition = { TRUE };
    return SetFileInformationByHandle(file.Get(), FileDispositionInfo, &disposition, sizeof(disposition))
        != FALSE;
}

} // namespace

bool IniStore_Read(const std::string& path, std::string* bytes, bool* exists)
{
    bytes->clear();
    *exists = false;
    ScopedHandle file(
        CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.IsValid())
        return GetLastError() == ERROR_FILE_NOT_FOUND;
    *exists = true;
    return ReadAll(file.Get(), bytes);
}

bool IniStore_Replace(const std::string& path, const std::string& bytes)
{
    ScratchFile copy(FolderOf(path));
    if (copy.Path().empty() || !copy.Write(bytes))
        return false;
    if (copy.MoveOnto(path))
        return true;
    const DWORD error = GetLastError();
    if (!RefusedForSharing(error))
        return false;
    // Gone before the file shows the new text: whoever reads the value back
    // finds the write done, not its copy still beside it.
    copy.Discard();
    // A file refused for a real lack of access (read-only, its descriptor)
    // refuses this open as well.
    return WriteInPlace(path, bytes);
}

bool IniStore_IsScratchName(const std::string& name)
{
    if (name.size() < 8 || name.size() > 11 || !SameAscii(name, 0, "ini"))
        return false;
    const size_t digits = name.size() - 7;
    for (size_t i = 3; i < 3 + digits; ++i)
        if (!IsHexDigit(name[i]))
            return false;
    return SameAscii(name, 3 + digits, ".tmp");
}

int IniStore_RemoveStaleScratch(const std::string& path)
{
    const std::string folder = FolderOf(path);
    if (folder.empty())
        return 0;
    WIN32_FIND_DATAA found = {};
    FileSearch search(FindFirstFileA((folder + "\\ini*.tmp").c_str(), &found));
    if (!search.IsValid())
        return 0;
    int removed = 0;
    do {
        const std::string name = found.cFileName;
        // The long name only: a short name of the pattern may belong to any file.
        if (!IniStore_IsScratchName(name))
            continue;
        if (RemoveIfStale(folder + "\\" + name))
            ++removed;
    } while (FindNextFileA(search.Get(), &found));
    return removed;
}
