#include "setuprebootactionutil.h"

#include "batchfolderutil.h"
#include "bcsetupregutil.h"
#include "pinnedfolderutil.h"
#include "scopedwin.h"
#include "strutil.h"
#include "sysfolderutil.h"
#include "sysrandomutil.h"

#include <sddl.h>
#include <shlobj.h>

#include <vector>

namespace {

// The product's uninstall entry, in the view the shipped 32-bit installer writes.
// The tray application's file, which a reinstall puts beside the uninstaller.
const wchar_t kProgramFile[] = L"RIMO.exe";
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
// A quoted path must not end its quotes; the system folder also stands
// unquoted in the helper's command, where cmd would act on these or split it.
const wchar_t kUnquotable[] = L"\"\r\n";
const wchar_t kCmdSpecial[] = L"\"\r\n%!^&|<>() \t";
// The helper finds the batch's folder, quotes included, in this variable:
// the quotes then come from its own expansion, not from its command line.
const wchar_t kFolderVariable[] = L"RIMO_BATCH_FOLDER";
// The helper's echo counts for ping, one a pass, each pass a wait and a try
// of the folder's removal: ping waits a second between two echoes on
// Windows (after each under Wine, measured), so the first try comes at once
// and the waits grow to seven seconds, about a minute in all: far longer
// than Wine's cmd or a scanner holds the batch, at fifteen short processes.
// cmd has no wait of its own, and ping is the one waiting program both on
// Windows 8 and under Wine.
const wchar_t kRemovalEchoes[] = L"1 2 2 3 3 4 4 5 5 6 6 7 7 8 8";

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

// The text with every '%' doubled, which cmd reads back as one.
std::wstring Escaped(const std::wstring& path)
{
    std::wstring text;
    for (wchar_t c : path) {
        if (c == L'%')
            text += L'%';
        text += c;
    }
    return text;
}

std::wstring Quoted(const std::wstring& path)
{
    return L"\"" + Escaped(path) + L"\"";
}

std::wstring SetLine(const wchar_t* name, const std::wstring& value)
{
    return L"set \"" + std::wstring(name) + L"=" + Escaped(value) + L"\"";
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

struct SystemValue {
    const wchar_t* Name;
    std::wstring Value;
};

// The variables that decide which program a name or a cmd runs, from the
// system's folders.
std::vector<SystemValue> SystemValues(const SetupRebootActionFolders& folders)
{
    const std::wstring& system = folders.System;
    const std::wstring& windows = folders.Windows;
    return {
        { L"ComSpec", system + L"\\cmd.exe" },
        { L"PATH", system + L";" + windows },
        { L"PATHEXT", L".COM;.EXE;.BAT;.CMD" },
        { L"SystemDrive", windows.substr(0, 2) },
        { L"SystemRoot", windows },
        { L"TEMP", windows + L"\\Temp" },
        { L"TMP", windows + L"\\Temp" },
        { L"windir", windows },
    };
}

// A reinstall into this uninstaller's folder writes the entry and the
// program file there again; one into another folder leaves this folder
// without it. (Wine's cmd leaves a file in the temporary folder for each
// for /f over a program's output, and its find and findstr take no search
// without regard to case, all measured: the entry's text is not read.)
void AppendReinstallTest(std::wstring& text, const std::wstring& system, const std::wstring& uninstaller)
{
    AppendLine(
        text, Quoted(system + L"\\reg.exe") + L" query \"" + kUninstallEntry + L"\" /reg:32 >nul 2>&1");
    AppendLine(text, L"if errorlevel 1 goto remove");
    AppendLine(
        text, L"if exist " + Quoted(FolderOf(uninstaller) + L"\\" + kProgramFile) + L" goto reinstalled");
    AppendLine(text, L":remove");
}

// The helper is a cmd of its own, started detached, that removes the
// folder, batch and all, once nothing holds the batch, and ends then. Wine's
// start mangles quotes nested in its command (measured), so the folder, which
// may hold blanks and what cmd acts on, reaches the helper quoted in a
// variable the batch sets; /v:off keeps a '!' of it. Wine's cmd runs a
// compound body of for only in parentheses, and without a leading '@'
// (measured).
void AppendRemoval(std::wstring& text, const std::wstring& system, const std::wstring& batchFolder)
{
    const std::wstring folder = L"%%" + std::wstring(kFolderVariable) + L"%%";
    AppendLine(text, L"set " + std::wstring(kFolderVariable) + L"=" + Quoted(batchFolder));
    AppendLine(text,
        L"start \"\" /b " + Quoted(system + L"\\cmd.exe") + L" /v:off /d /c \"for %%i in (" + kRemovalEchoes
            + L") do (" + system + L"\\ping.exe -n %%i 127.0.0.1 >nul & rd /s /q " + folder
            + L" 2>nul & if not exist " + folder + L" exit)\"");
}

// cmd reads the batch in the OEM code page, expands %NAME% also inside quotes
// and, with delayed expansion switched on in the registry, !NAME! and ^ too.
// Nothing here expands a variable. A reinstall into the same folder before
// the batch runs (at the next start, after a restart was asked for) makes
// the uninstaller and its folder belong to that installation: they stay.
std::wstring BatchText(
    const SetupRebootActionFolders& folders, const std::wstring& uninstaller, const std::wstring& batchPath)
{
    std::wstring text;
    AppendLine(text, L"@echo off");
    AppendLine(text, L"setlocal DisableDelayedExpansion");
    for (const SystemValue& value : SystemValues(folders))
        AppendLine(text, SetLine(value.Name, value.Value));
    // cmd looks for a command in the current folder first.
    AppendLine(text, L"cd /d " + Quoted(folders.System));
    AppendLine(text, Quoted(uninstaller) + L" /Close");
    AppendReinstallTest(text, folders.System, uninstaller);
    AppendLine(text, L"del " + Quoted(uninstaller));
    AppendLine(text, L"rd " + Quoted(FolderOf(uninstaller)));
    AppendLine(text, L":reinstalled");
    AppendRemoval(text, folders.System, FolderOf(batchPath));
    return text;
}

DWORD MakeDescriptor(const wchar_t* sddl, ScopedLocalMemory* descriptor)
{
    return ConvertStringSecurityDescriptorToSecurityDescriptorW(
               sddl, SDDL_REVISION_1, descriptor->Receive(), nullptr)
        ? 0
        : GetLastError();
}

DWORD WriteNewFile(HANDLE file, const std::string& text)
{
    DWORD written = 0;
    if (!WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr))
        return GetLastError();
    if (written != text.size())
        return ERROR_WRITE_FAULT;
    return FlushFileBuffers(file) ? 0 : GetLastError();
}

std::wstring RandomFolderName(void*)
{
    const std::wstring digits = SysUtil_RandomHex(kRandomBytes);
    return digits.empty() ? std::wstring() : kBatchFolderPrefix + digits;
}

std::wstring FolderFrom(UINT(WINAPI* get)(LPWSTR, UINT))
{
    wchar_t path[MAX_PATH] = {};
    UINT size = get(path, MAX_PATH);
    return size && size < MAX_PATH ? std::wstring(path, size) : std::wstring();
}

bool HoldsAny(const std::wstring& text, const wchar_t* characters)
{
    return text.find_first_of(characters) != std::wstring::npos;
}

// cmd from the system folder, without its AutoRun commands, in the system
// folder (the batch removes folders that must not be its current one), with
// an environment of the system's values only.
DWORD StartHidden(const std::wstring& batch)
{
    const SetupRebootActionFolders folders = SetupRebootAction_SystemFolders();
    if (folders.System.empty() || folders.Windows.empty())
        return ERROR_PATH_NOT_FOUND;
    std::wstring cmd = folders.System + L"\\cmd.exe";
    std::wstring line = L"\"" + cmd + L"\" /d /c \"\"" + batch + L"\"\"";
    std::wstring environment = SetupRebootAction_SystemEnvironment(folders);
    STARTUPINFOW startup {};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    PROCESS_INFORMATION info {};
    if (!CreateProcessW(cmd.c_str(), &line[0], nullptr, nullptr, FALSE,
            CREATE_NO_WINDOW | CREATE_UNICODE_ENVIRONMENT, &environment[0], folders.System.c_str(), &startup,
            &info))
        return GetLastError();
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    return 0;
}

std::string Narrow(const std::wstring& ascii)
{
    return std::string(ascii.begin(), ascii.end());
}

// The folder's name is one the chain takes: plain ASCII.
bool IsAsciiName(const std::wstring& name)
{
    for (wchar_t c : name) {
        if (c < 32 || c > 126)
            return false;
    }
    return !name.empty();
}

// Makes the folder below the held parent and the batch in it, both
// create-new with their administrators-only descriptors from the start.
// ERROR_ALREADY_EXISTS when anything stands at the name.
DWORD WriteBatchFolder(PinnedFolderChain& chain, const std::string& name, const std::string& text)
{
    ScopedLocalMemory folderSecurity;
    ScopedLocalMemory batchSecurity;
    if (DWORD error = MakeDescriptor(kFolderSecurity, &folderSecurity))
        return error;
    if (DWORD error = MakeDescriptor(kBatchSecurity, &batchSecurity))
        return error;
    if (DWORD error = chain.DescendNew(name, folderSecurity.Get()))
        return error;
    ScopedHandle file;
    if (DWORD error = PinnedFolder_CreateNewFile(
            chain, kBatchFileName, GENERIC_WRITE | DELETE, batchSecurity.Get(), &file))
        return error;
    return WriteNewFile(file.Get(), text);
}

// Where the batch's path is written besides the batch's own OEM text: also
// in the ANSI run-once value, where it must be exact too. (Not a code page
// number: CP_ACP is 0.)
enum class PathUse { BatchOnly, AlsoAnsi };

DWORD WriteBatchBelow(const std::wstring& parent, const std::wstring& uninstaller,
    SetupRebootActionNameSource nextName, void* data, PathUse use, std::wstring* batchPath)
{
    if (parent.empty() || uninstaller.empty())
        return ERROR_PATH_NOT_FOUND;
    PinnedFolderChain chain;
    if (DWORD error = chain.Open(parent))
        return error;
    std::string bytes;
    if (use == PathUse::AlsoAnsi && !ExactBytes(CP_ACP, chain.Path(0), &bytes))
        return ERROR_NO_UNICODE_TRANSLATION;
    for (int tries = 0; tries < kFreshNameTries; ++tries) {
        std::wstring name = nextName(data);
        if (!IsAsciiName(name))
            return ERROR_INVALID_NAME;
        // Below the place the held parent is, not below the given text.
        std::wstring batch = chain.Path(0) + L"\\" + name + L"\\" + StrUtil_AnsiToWide(kBatchFileName);
        std::string text;
        if (DWORD error = SetupRebootAction_BuildBatch(uninstaller, batch, &text))
            return error;
        DWORD error = WriteBatchFolder(chain, Narrow(name), text);
        if (error == ERROR_ALREADY_EXISTS)
            continue;
        if (error)
            return error;
        *batchPath = batch;
        return 0;
    }
    return ERROR_ALREADY_EXISTS;
}

// The common data folder first; where its path, as it resolves, cannot be
// written in the batch (or the run-once value), the system's temporary
// folder, whose path is the system's own.
DWORD WriteBatchSomewhere(const std::wstring& uninstaller, PathUse use, std::wstring* batchPath)
{
    DWORD error = WriteBatchBelow(
        SysUtil_GetFolderPathW(CSIDL_COMMON_APPDATA), uninstaller, RandomFolderName, nullptr, use, batchPath);
    if (error != ERROR_NO_UNICODE_TRANSLATION && error != ERROR_INVALID_NAME)
        return error;
    return WriteBatchBelow(
        SetupRebootAction_FallbackParent(), uninstaller, RandomFolderName, nullptr, use, batchPath);
}

} // namespace

std::wstring SetupRebootAction_FallbackParent()
{
    return BatchFolder_FallbackParent();
}

SetupRebootActionFolders SetupRebootAction_SystemFolders()
{
    return { FolderFrom(GetSystemDirectoryW), FolderFrom(GetSystemWindowsDirectoryW) };
}

std::wstring SetupRebootAction_SystemEnvironment(const SetupRebootActionFolders& folders)
{
    std::wstring block;
    for (const SystemValue& value : SystemValues(folders)) {
        block += value.Name;
        block += L'=';
        block += value.Value;
        block += L'\0';
    }
    block += L'\0';
    return block;
}

DWORD SetupRebootAction_BuildBatch(const SetupRebootActionFolders& folders, const std::wstring& uninstaller,
    const std::wstring& batchPath, std::string* text)
{
    std::wstring batchFolder = FolderOf(batchPath);
    if (FolderOf(uninstaller).empty() || batchFolder.empty() || folders.System.empty()
        || folders.Windows.size() < 2)
        return ERROR_INVALID_NAME;
    if (HoldsAny(uninstaller, kUnquotable) || HoldsAny(batchPath, kUnquotable)
        || HoldsAny(folders.Windows, kUnquotable) || HoldsAny(folders.System, kCmdSpecial))
        return ERROR_INVALID_NAME;
    std::string bytes;
    if (!ExactBytes(CP_OEMCP, BatchText(folders, uninstaller, batchPath), &bytes))
        return ERROR_NO_UNICODE_TRANSLATION;
    *text = bytes;
    return 0;
}

DWORD SetupRebootAction_BuildBatch(
    const std::wstring& uninstaller, const std::wstring& batchPath, std::string* text)
{
    return SetupRebootAction_BuildBatch(SetupRebootAction_SystemFolders(), uninstaller, batchPath, text);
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
    return WriteBatchBelow(parent, uninstaller, nextName, data, PathUse::BatchOnly, batchPath);
}

DWORD SetupRebootAction_WriteBatch(const std::wstring& uninstaller, std::wstring* batchPath)
{
    return WriteBatchSomewhere(uninstaller, PathUse::BatchOnly, batchPath);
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
    // The run-once value is ANSI; the folder's own name is ASCII, so the
    // parent, as it resolves, decides.
    std::wstring batchPath;
    if (DWORD error = WriteBatchSomewhere(uninstaller, PathUse::AlsoAnsi, &batchPath))
        return error;
    // Never a value that names no batch: the removal would be reported as pending.
    std::string batch;
    if (!ExactBytes(CP_ACP, batchPath, &batch) || batch.empty())
        return ERROR_NO_UNICODE_TRANSLATION;
    if (!BcSetupReg_SetRunOnceValue(kRunOnceValueName, ("\"" + batch + "\"").c_str()))
        return ERROR_CANTWRITE;
    return 0;
}
