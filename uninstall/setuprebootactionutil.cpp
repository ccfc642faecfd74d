#include "setuprebootactionutil.h"

#include "bcsetupregutil.h"
#include "scopedwin.h"
#include "sysfolderutil.h"
#include "syslibtable.h"

#include <bcrypt.h>
#include <sddl.h>
#include <shlobj.h>

#include <vector>

namespace {

const wchar_t kBatchFolderPrefix[] = L"RIMO-Uninstall-";
const wchar_t kBatchFileName[] = L"\\RIMO Delete Files.bat";
// The product's uninstall entry, in the view the shipped 32-bit installer writes.
const wchar_t kUninstallEntry[] = L"HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\RIMO";
// Names tried before giving up: each holds 64 random bits, so no user can
// guess one in advance, and a name taken by chance is tried past.
constexpr int kFreshNameTries = 16;
constexpr size_t kRandomBytes = 8;
// Protected: nothing is inherited from {CommonAppData}, where every user may
// create files and folders. Wine stores the prefix's user as the owner and in
// the Administrators entry's place (measured).
const wchar_t kFolderSecurity[] = L"O:BAD:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)";
const wchar_t kBatchSecurity[] = L"D:P(A;;FA;;;SY)(A;;FA;;;BA)";
// A quoted path must not end its quotes; the batch folder also stands
// unquoted in the last line, where cmd would act on these or split it.
const wchar_t kUnquotable[] = L"\"\r\n";
const wchar_t kCmdSpecial[] = L"\"\r\n%!^&|<>() \t";

class ScopedLocalMemory {
public:
    ScopedLocalMemory() = default;
    ~ScopedLocalMemory()
    {
        if (Memory)
            LocalFree(Memory);
    }
    ScopedLocalMemory(const ScopedLocalMemory&) = delete;
    ScopedLocalMemory& operator=(const ScopedLocalMemory&) = delete;

    PSECURITY_DESCRIPTOR* Receive() { return &Memory; }
    PSECURITY_DESCRIPTOR Get() const { return Memory; }

private:
    PSECURITY_DESCRIPTOR Memory = nullptr;
};

// The text in the code page, or false when a character has no exact form there.
bool ExactBytes(UINT codePage, const std::wstring& text, std::string* bytes)
{
    bytes->clear();
    if (text.empty())
        return true;
    // UTF-8 holds every character and takes neither flag nor default check.
    bool utf8 = codePage == CP_UTF8 || (codePage == CP_OEMCP && GetOEMCP() == CP_UTF8)
        || (codePage == CP_ACP && GetACP() == CP_UTF8);
    DWORD flags = utf8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
    BOOL usedDefault = FALSE;
    BOOL* check = utf8 ? nullptr : &usedDefault;
    int length = static_cast<int>(text.size());
    int size = WideCharToMultiByte(codePage, flags, text.data(), length, nullptr, 0, nullptr, check);
    if (size <= 0 || usedDefault)
        return false;
    bytes->resize(size);
    WideCharToMultiByte(codePage, flags, text.data(), length, &(*bytes)[0], size, nullptr, check);
    return !usedDefault;
}

std::wstring Quoted(const std::wstring& path)
{
    std::wstring text = L"\"";
    for (wchar_t c : path) {
        if (c == L'%')
            text += L'%';
        text += c;
    }
    return text + L"\"";
}

void AppendLine(std::wstring& text, const std::wstring& line)
{
    text += line;
    text += L"\r\n";
}

std::wstring FolderOf(const std::wstring& path)
{
    size_t cut = path.rfind(L'\\');
    return cut == std::wstring::npos ? std::wstring() : path.substr(0, cut);
}

// cmd reads the batch in the OEM code page, expands %NAME% also inside quotes
// and, with delayed expansion switched on in the registry, !NAME! and ^ too.
// A reinstall before the batch runs (at the next start, after a restart was
// asked for) writes the uninstall entry again: the uninstaller and its folder
// then belong to that installation and stay. That test stands on a line of
// its own: Wine's cmd runs what follows && whatever an external program
// returned (measured with reg.exe). Wine's cmd keeps the batch file open
// until it ends, so the folder cannot be removed on the line that deletes
// the batch (measured); a helper started then removes it once the batch has
// ended. Windows' cmd closes the batch between lines and removes the folder
// at once. The helper's command names the folder unquoted: Wine's start
// mangles quotes nested in its command when the path holds a blank (measured).
std::wstring BatchText(const std::wstring& uninstaller, const std::wstring& batchPath)
{
    std::wstring batchFolder = FolderOf(batchPath);
    std::wstring text;
    AppendLine(text, L"@echo off");
    AppendLine(text, L"setlocal DisableDelayedExpansion");
    // cmd looks for a command in the current folder first.
    AppendLine(text, L"cd /d \"%SystemRoot%\\System32\"");
    AppendLine(text, Quoted(uninstaller) + L" /Close");
    AppendLine(text, L"reg query \"" + std::wstring(kUninstallEntry) + L"\" /reg:32 >nul 2>&1");
    AppendLine(text, L"if not errorlevel 1 goto reinstalled");
    AppendLine(text, L"del " + Quoted(uninstaller));
    AppendLine(text, L"rd " + Quoted(FolderOf(uninstaller)));
    AppendLine(text, L":reinstalled");
    AppendLine(text, L"del " + Quoted(batchPath) + L" & rd " + Quoted(batchFolder)
            + L" 2>nul || start \"\" /b cmd /d /c \"ping -n 3 127.0.0.1 >nul & rd " + batchFolder + L"\"");
    return text;
}

bool IsFinalPath(HANDLE handle, const std::wstring& path)
{
    std::vector<wchar_t> final(32768);
    DWORD size = GetFinalPathNameByHandleW(handle, final.data(), static_cast<DWORD>(final.size()), 0);
    if (size == 0 || size >= final.size())
        return false;
    std::wstring text(final.data(), size);
    const std::wstring prefix = L"\\\\?\\";
    if (text.compare(0, prefix.size(), prefix) == 0)
        text.erase(0, prefix.size());
    return CompareStringOrdinal(text.c_str(), -1, path.c_str(), -1, TRUE) == CSTR_EQUAL;
}

DWORD CreateBatchFolder(const std::wstring& folder)
{
    ScopedLocalMemory descriptor;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(
            kFolderSecurity, SDDL_REVISION_1, descriptor.Receive(), nullptr))
        return GetLastError();
    SECURITY_ATTRIBUTES security { sizeof(security), descriptor.Get(), FALSE };
    return CreateDirectoryW(folder.c_str(), &security) ? 0 : GetLastError();
}

// Holds the folder just made, not shared for deletion, so that it cannot be
// renamed or replaced while the batch is written, and checks that it is the
// folder its path names.
DWORD HoldFolder(const std::wstring& folder, ScopedHandle* held)
{
    ScopedHandle handle(CreateFileW(folder.c_str(), READ_CONTROL | FILE_READ_ATTRIBUTES,
        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
        FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!handle.IsValid())
        return GetLastError();
    FILE_ATTRIBUTE_TAG_INFO tag {};
    if (!GetFileInformationByHandleEx(handle.Get(), FileAttributeTagInfo, &tag, sizeof(tag)))
        return GetLastError();
    // Wine shows a host link through the handle as a plain folder, but its
    // final path is the target's (measured). ERROR_CANT_ACCESS_FILE has a
    // system text also under Wine, ERROR_REPARSE_POINT_ENCOUNTERED none there
    // (measured), and the wizard shows the text.
    if ((tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) || !(tag.FileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        || !IsFinalPath(handle.Get(), folder))
        return ERROR_CANT_ACCESS_FILE;
    *held->Receive() = handle.Get();
    *handle.Receive() = nullptr;
    return 0;
}

DWORD CreateNewProtectedFile(const std::wstring& path, const std::string& text)
{
    ScopedLocalMemory descriptor;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(
            kBatchSecurity, SDDL_REVISION_1, descriptor.Receive(), nullptr))
        return GetLastError();
    SECURITY_ATTRIBUTES security { sizeof(security), descriptor.Get(), FALSE };
    ScopedHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, &security, CREATE_NEW,
        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!file.IsValid())
        return GetLastError();
    DWORD written = 0;
    if (!WriteFile(file.Get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr))
        return GetLastError();
    return written == text.size() ? 0 : ERROR_WRITE_FAULT;
}

// bcrypt.dll is no known DLL: imported, the loader would take a same-named
// file beside the elevated program first. Bound from System32 instead.
bool SystemRandomBytes(unsigned char* bytes, ULONG count)
{
    using GenRandom = NTSTATUS(WINAPI*)(BCRYPT_ALG_HANDLE, PUCHAR, ULONG, ULONG);
    HMODULE module = SysLib_LoadSystemModule("bcrypt.dll");
    if (!module)
        return false;
    auto generate = reinterpret_cast<GenRandom>(reinterpret_cast<void*>(GetProcAddress(module, "BCryptGenRandom")));
    const bool done = generate && BCRYPT_SUCCESS(generate(nullptr, bytes, count, BCRYPT_USE_SYSTEM_PREFERRED_RNG));
    FreeLibrary(module);
    return done;
}

std::wstring RandomFolderName(void*)
{
    unsigned char bytes[kRandomBytes] = {};
    if (!SystemRandomBytes(bytes, sizeof(bytes)))
        return {};
    const wchar_t digits[] = L"0123456789abcdef";
    std::wstring name = kBatchFolderPrefix;
    for (unsigned char byte : bytes) {
        name += digits[byte >> 4];
        name += digits[byte & 15];
    }
    return name;
}

std::wstring SystemFolder()
{
    wchar_t path[MAX_PATH] = {};
    UINT size = GetSystemDirectoryW(path, MAX_PATH);
    return size && size < MAX_PATH ? std::wstring(path, size) : std::wstring();
}

// cmd from the system folder, without its AutoRun commands, in the system
// folder: the batch removes folders that must not be its current one.
DWORD StartHidden(const std::wstring& batch)
{
    std::wstring system = SystemFolder();
    if (system.empty())
        return ERROR_PATH_NOT_FOUND;
    std::wstring cmd = system + L"\\cmd.exe";
    std::wstring line = L"\"" + cmd + L"\" /d /c \"\"" + batch + L"\"\"";
    STARTUPINFOW startup {};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    PROCESS_INFORMATION info {};
    if (!CreateProcessW(cmd.c_str(), &line[0], nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, system.c_str(),
            &startup, &info))
        return GetLastError();
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    return 0;
}

} // namespace

DWORD SetupRebootAction_BuildBatch(const std::wstring& uninstaller, const std::wstring& batchPath, std::string* text)
{
    std::wstring batchFolder = FolderOf(batchPath);
    if (FolderOf(uninstaller).empty() || batchFolder.empty())
        return ERROR_INVALID_NAME;
    if (uninstaller.find_first_of(kUnquotable) != std::wstring::npos
        || batchPath.find_first_of(kUnquotable) != std::wstring::npos
        || batchFolder.find_first_of(kCmdSpecial) != std::wstring::npos)
        return ERROR_INVALID_NAME;
    std::string bytes;
    if (!ExactBytes(CP_OEMCP, BatchText(uninstaller, batchPath), &bytes))
        return ERROR_NO_UNICODE_TRANSLATION;
    *text = bytes;
    return 0;
}

std::wstring SetupRebootAction_OwnPath()
{
    std::vector<wchar_t> path(32768);
    DWORD size = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    return size && size < path.size() ? std::wstring(path.data(), size) : std::wstring();
}

DWORD SetupRebootAction_WriteBatchIn(const std::wstring& parent, const std::wstring& uninstaller,
    SetupRebootActionNameSource nextName, void* data, std::wstring* batchPath)
{
    if (parent.empty() || uninstaller.empty())
        return ERROR_PATH_NOT_FOUND;
    for (int tries = 0; tries < kFreshNameTries; ++tries) {
        std::wstring name = nextName(data);
        if (name.empty())
            return ERROR_INVALID_NAME;
        std::wstring folder = parent + L"\\" + name;
        std::wstring batch = folder + kBatchFileName;
        std::string text;
        if (DWORD error = SetupRebootAction_BuildBatch(uninstaller, batch, &text))
            return error;
        // Create-new: whatever someone put at the name stays as it is.
        DWORD made = CreateBatchFolder(folder);
        if (made == ERROR_ALREADY_EXISTS)
            continue;
        if (made)
            return made;
        ScopedHandle held;
        if (DWORD error = HoldFolder(folder, &held))
            return error;
        if (DWORD error = CreateNewProtectedFile(batch, text))
            return error;
        *batchPath = batch;
        return 0;
    }
    return ERROR_ALREADY_EXISTS;
}

DWORD SetupRebootAction_WriteBatch(const std::wstring& uninstaller, std::wstring* batchPath)
{
    return SetupRebootAction_WriteBatchIn(
        SysUtil_GetFolderPathW(CSIDL_COMMON_APPDATA), uninstaller, RandomFolderName, nullptr, batchPath);
}

DWORD SetupRebootAction_RunBatchNow(const std::wstring& uninstaller)
{
    std::wstring batch;
    if (DWORD error = SetupRebootAction_WriteBatch(uninstaller, &batch))
        return error;
    return StartHidden(batch);
}

DWORD SetupRebootAction_RunBatchAfterReboot(const std::wstring& uninstaller)
{
    // The folder's own name is ASCII: the common data folder decides.
    std::string common;
    if (!ExactBytes(CP_ACP, SysUtil_GetFolderPathW(CSIDL_COMMON_APPDATA), &common))
        return ERROR_NO_UNICODE_TRANSLATION;
    std::wstring batchPath;
    if (DWORD error = SetupRebootAction_WriteBatch(uninstaller, &batchPath))
        return error;
    std::string batch;
    ExactBytes(CP_ACP, batchPath, &batch);
    if (!BcSetupReg_SetRunOnceValue(kRunOnceValueName, ("\"" + batch + "\"").c_str()))
        return ERROR_CANTWRITE;
    return 0;
}
