#include "pinnedfolderutil.h"

#include "strutil.h"
#include "sysaccessutil.h"

#include <aclapi.h>

#include <memory>

namespace {

// No FILE_SHARE_DELETE: a rename or removal of the folder (or of a file we
// hold) needs DELETE access, which no other open may then get (measured under
// Wine 8 among Wine processes: MoveFileW and RemoveDirectoryW give 32). A
// Linux process is not held back under Wine: it renames a pinned folder and
// leaves a link at its name, and Wine, which deletes on close by the name
// recorded at the open, then deletes the same-named file the link leads to
// (measured). Windows has no such actor.
constexpr DWORD kShare = FILE_SHARE_READ | FILE_SHARE_WRITE;
constexpr DWORD kNoFollow = FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS;
constexpr DWORD kFolderAccess = FILE_LIST_DIRECTORY | FILE_TRAVERSE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES
    | READ_CONTROL | WRITE_DAC | WRITE_OWNER | DELETE | SYNCHRONIZE;

std::wstring WithoutPrefix(const std::wstring& path)
{
    const std::wstring unc = L"\\\\?\\UNC\\";
    if (path.compare(0, unc.size(), unc) == 0)
        return L"\\\\" + path.substr(unc.size());
    const std::wstring local = L"\\\\?\\";
    if (path.compare(0, local.size(), local) == 0)
        return path.substr(local.size());
    return path;
}

std::wstring WithoutTrailingSlash(std::wstring path)
{
    while (path.size() > 3 && path.back() == L'\\')
        path.pop_back();
    return path;
}

bool IsMissing(DWORD error)
{
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

struct HandleFacts {
    DWORD Attributes = 0;
    DWORD Links = 0;
};

DWORD ReadFacts(HANDLE handle, HandleFacts* facts)
{
    FILE_ATTRIBUTE_TAG_INFO tag{};
    if (!GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &tag, sizeof(tag)))
        return GetLastError();
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(handle, &info))
        return GetLastError();
    facts->Attributes = tag.FileAttributes | info.dwFileAttributes;
    facts->Links = info.nNumberOfLinks;
    return 0;
}

// The handle is what the path names, not a place a link leads to. Windows
// opens a link itself under FILE_FLAG_OPEN_REPARSE_POINT (its final path is
// its own); Wine 8 ignores the flag and follows every Unix link, and then
// shows neither FILE_ATTRIBUTE_REPARSE_POINT nor a reparse tag on the handle,
// only the target in the final path (measured for file and folder links).
DWORD CheckNames(HANDLE handle, const std::wstring& expected)
{
    std::wstring final = PinnedFolder_FinalPath(handle);
    if (final.empty())
        return GetLastError() ? GetLastError() : static_cast<DWORD>(ERROR_INVALID_HANDLE);
    return PinnedFolder_SamePath(final, expected) ? 0 : kPinnedFolderLinkRefused;
}

DWORD CheckFolder(HANDLE handle, const std::wstring& expected)
{
    HandleFacts facts;
    if (DWORD error = ReadFacts(handle, &facts))
        return error;
    if (facts.Attributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return kPinnedFolderLinkRefused;
    if (!(facts.Attributes & FILE_ATTRIBUTE_DIRECTORY))
        return ERROR_DIRECTORY;
    return CheckNames(handle, expected);
}

HANDLE OpenNoFollow(const std::wstring& path, DWORD access, DWORD disposition, DWORD flags)
{
    return CreateFileW(path.c_str(), access, kShare, nullptr, disposition, flags, nullptr);
}

DWORD MarkDeleted(HANDLE handle)
{
    FILE_DISPOSITION_INFO disposition{ TRUE };
    return SetFileInformationByHandle(handle, FileDispositionInfo, &disposition, sizeof(disposition))
        ? 0
        : GetLastError();
}

DWORD ClearReadOnly(HANDLE file, DWORD attributes)
{
    FILE_BASIC_INFO basic{};
    if (!GetFileInformationByHandleEx(file, FileBasicInfo, &basic, sizeof(basic)))
        return GetLastError();
    basic.FileAttributes = (attributes & ~FILE_ATTRIBUTE_READONLY) | FILE_ATTRIBUTE_ARCHIVE;
    basic.FileAttributes &= ~FILE_ATTRIBUTE_DIRECTORY;
    return SetFileInformationByHandle(file, FileBasicInfo, &basic, sizeof(basic)) ? 0 : GetLastError();
}

} // namespace

DWORD PinnedFolderChain::Add(const std::wstring& path, bool create)
{
    if (create && !CreateDirectoryW(path.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
        return GetLastError();
    // The root is only ever traversed; folders below may be secured and deleted.
    DWORD access = Levels.empty() ? FILE_LIST_DIRECTORY | FILE_TRAVERSE | FILE_READ_ATTRIBUTES | SYNCHRONIZE
                                  : kFolderAccess;
    auto handle = std::make_unique<ScopedHandle>(OpenNoFollow(path, access, OPEN_EXISTING, kNoFollow));
    if (!handle->IsValid())
        return GetLastError();
    if (DWORD error = CheckFolder(handle->Get(), path))
        return error;
    Levels.push_back({ std::move(handle), path });
    return 0;
}

DWORD PinnedFolderChain::Open(const std::string& root, const std::vector<std::string>& names, bool create)
{
    Release();
    if (root.empty())
        return ERROR_PATH_NOT_FOUND;
    if (DWORD error = Add(WithoutTrailingSlash(StrUtil_AnsiToWide(root)), false))
        return error;
    for (const std::string& name : names) {
        if (DWORD error = Descend(name, create))
            return error;
    }
    return 0;
}

DWORD PinnedFolderChain::Descend(const std::string& name, bool create)
{
    if (Levels.empty())
        return ERROR_INVALID_HANDLE;
    if (name.empty() || name.find_first_of("\\/:") != std::string::npos || name == "." || name == "..")
        return ERROR_INVALID_NAME;
    // The name goes below the place the parent's handle showed, not below the given text.
    return Add(Levels.back().Path + L"\\" + StrUtil_AnsiToWide(name), create);
}

DWORD PinnedFolderChain::DeleteDeepest()
{
    if (Levels.empty())
        return ERROR_INVALID_HANDLE;
    HANDLE folder = Levels.back().Handle->Get();
    HandleFacts facts;
    if (DWORD error = ReadFacts(folder, &facts))
        return error;
    if (facts.Attributes & FILE_ATTRIBUTE_READONLY) {
        if (DWORD error = ClearReadOnly(folder, facts.Attributes))
            return error;
    }
    if (DWORD error = MarkDeleted(folder))
        return error;
    // The folder goes when its handle closes.
    Levels.pop_back();
    return 0;
}

void PinnedFolderChain::Release()
{
    // Deepest first, so no folder is let go while one below it is held.
    while (!Levels.empty())
        Levels.pop_back();
}

std::wstring PinnedFolder_FinalPath(HANDLE handle)
{
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        SetLastError(0);
        DWORD length = GetFinalPathNameByHandleW(handle, &buffer[0], static_cast<DWORD>(buffer.size()),
                                                 FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length == 0)
            return std::wstring();
        if (length < buffer.size()) {
            buffer.resize(length);
            return buffer;
        }
        buffer.resize(length + 1);
    }
}

bool PinnedFolder_SamePath(const std::wstring& finalPath, const std::wstring& expected)
{
    std::wstring a = WithoutTrailingSlash(WithoutPrefix(finalPath));
    std::wstring b = WithoutTrailingSlash(WithoutPrefix(expected));
    return !a.empty()
        && CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()), TRUE)
        == CSTR_EQUAL;
}

DWORD PinnedFolder_OpenFile(const PinnedFolderChain& chain, const std::string& name, DWORD access, bool create,
                            ScopedHandle* file, bool* isLink)
{
    *isLink = false;
    if (chain.Depth() == 0)
        return ERROR_INVALID_HANDLE;
    if (name.empty() || name.find_first_of("\\/:") != std::string::npos)
        return ERROR_INVALID_NAME;
    std::wstring path = chain.Path(chain.Depth() - 1) + L"\\" + StrUtil_AnsiToWide(name);
    HANDLE raw = OpenNoFollow(path, access | FILE_READ_ATTRIBUTES, OPEN_EXISTING, kNoFollow);
    // CREATE_NEW fails on any name that is taken, a link that leads nowhere included.
    if (raw == INVALID_HANDLE_VALUE && create && IsMissing(GetLastError()))
        raw = OpenNoFollow(path, access | FILE_READ_ATTRIBUTES, CREATE_NEW, FILE_FLAG_OPEN_REPARSE_POINT);
    ScopedHandle opened(raw);
    if (!opened.IsValid())
        return GetLastError();
    HandleFacts facts;
    if (DWORD error = ReadFacts(opened.Get(), &facts))
        return error;
    if (DWORD error = CheckNames(opened.Get(), path))
        return error;
    *isLink = (facts.Attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    if (!*isLink && (facts.Attributes & FILE_ATTRIBUTE_DIRECTORY))
        return ERROR_DIRECTORY;
    if (!*isLink && facts.Links > 1)
        return ERROR_TOO_MANY_LINKS;
    std::swap(*file->Receive(), *opened.Receive());
    return 0;
}

DWORD PinnedFolder_DeleteFile(const PinnedFolderChain& chain, const std::string& name)
{
    ScopedHandle file;
    bool isLink = false;
    DWORD error = PinnedFolder_OpenFile(chain, name, DELETE | FILE_WRITE_ATTRIBUTES | SYNCHRONIZE, false, &file, &isLink);
    if (IsMissing(error))
        return 0;
    if (error)
        return error;
    HandleFacts facts;
    if (DWORD factsError = ReadFacts(file.Get(), &facts))
        return factsError;
    // A link is deleted as the link: its handle is the link, never the target.
    if (!isLink && (facts.Attributes & FILE_ATTRIBUTE_READONLY)) {
        if (DWORD clearError = ClearReadOnly(file.Get(), facts.Attributes))
            return clearError;
    }
    return MarkDeleted(file.Get());
}

DWORD PinnedFolder_ReadAll(HANDLE file, std::string* content, size_t limit)
{
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file, &size))
        return GetLastError();
    if (size.QuadPart < 0 || static_cast<unsigned long long>(size.QuadPart) > limit)
        return ERROR_FILE_TOO_LARGE;
    LARGE_INTEGER start{};
    if (!SetFilePointerEx(file, start, nullptr, FILE_BEGIN))
        return GetLastError();
    content->assign(static_cast<size_t>(size.QuadPart), '\0');
    DWORD done = 0;
    if (!content->empty() && !ReadFile(file, &(*content)[0], static_cast<DWORD>(content->size()), &done, nullptr))
        return GetLastError();
    content->resize(done);
    return 0;
}

DWORD PinnedFolder_WriteAll(HANDLE file, const std::string& content)
{
    LARGE_INTEGER start{};
    if (!SetFilePointerEx(file, start, nullptr, FILE_BEGIN))
        return GetLastError();
    DWORD done = 0;
    if (!content.empty() && !WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &done, nullptr))
        return GetLastError();
    if (done != content.size())
        return ERROR_WRITE_FAULT;
    if (!SetEndOfFile(file) || !FlushFileBuffers(file))
        return GetLastError();
    return 0;
}

DWORD PinnedFolder_GrantUsersFullAccess(HANDLE object)
{
    PACL oldDacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    DWORD error = GetSecurityInfo(object, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &oldDacl,
                                  nullptr, &descriptor);
    if (error)
        return error;
    std::unique_ptr<void, decltype(&LocalFree)> owned(descriptor, &LocalFree);
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    GetSecurityDescriptorControl(descriptor, &control, &revision);
    // The well-known SID: the group's name differs between system languages.
    SysUtilBuffer sid(SECURITY_MAX_SID_SIZE);
    DWORD sidSize = static_cast<DWORD>(sid.size());
    if (!CreateWellKnownSid(WinBuiltinUsersSid, nullptr, sid.data(), &sidSize))
        return GetLastError();
    SysUtilBuffer newDacl;
    if ((error = SysUtil_BuildDacl(oldDacl, sid.data(), GENERIC_ALL, newDacl)))
        return error;
    SECURITY_INFORMATION what = DACL_SECURITY_INFORMATION
        | ((control & SE_DACL_PROTECTED) ? PROTECTED_DACL_SECURITY_INFORMATION : 0);
    return SetSecurityInfo(object, SE_FILE_OBJECT, what, nullptr, nullptr,
                           reinterpret_cast<PACL>(newDacl.data()), nullptr);
}
