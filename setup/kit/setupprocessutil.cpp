#include "setupprocessutil.h"

#include "application.h"
#include "bcsetupregutil.h"
#include "bcsetuputil.h"
#include "bcshortcututil.h"
#include "pinnedfolderutil.h"
#include "scopedwin.h"
#include "settingsfolderutil.h"
#include "strutil.h"
#include "sysfileutil.h"
#include "sysfolderutil.h"
#include "sysserviceutil.h"
#include "syssetupfileutil.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <vector>

uint8_t SetupProcess_Cancelled = 0;

namespace {

const char kProductName[] = "RIMO";
constexpr DWORD kServicePollMs = 20;

SetupProgressSink gProgressSink = nullptr;
void* gProgressData = nullptr;
std::string gInstallDir;

std::string Joined(const std::string& folder, const char* name)
{
    return folder + "\\" + name;
}

// Empty when the Programs folder cannot be had: joined to nothing, the
// names would point at the drive root.
std::string ProgramsSubFolder(const char* sub, const char* folder)
{
    std::string programs = SysUtil_GetProgramsFolder();
    if (programs.empty())
        return {};
    return sub ? Joined(Joined(programs, sub), folder) : Joined(programs, folder);
}

std::string LinkFile(const std::string& folder, const char* name)
{
    return Joined(folder, name) + ".LNK";
}

std::vector<std::string> Segments(const std::string& path, size_t from)
{
    std::vector<std::string> parts;
    size_t start = from;
    while (start <= path.size()) {
        size_t end = path.find('\\', start);
        if (end == std::string::npos)
            end = path.size();
        parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// A folder name: not empty, not "." or "..", and none of the characters a
// file name cannot hold (an argument of an unquoted command has them).
bool IsPlainSegment(const std::string& segment)
{
    return !segment.empty() && segment != "." && segment != ".."
        && segment.find_first_of(":*?\"<>|") == std::string::npos;
}

// "X:\a\b" or "\\server\share\a": a root and at least one plain folder below it.
bool IsFolderBelowRoot(const std::string& folder)
{
    size_t rootSegments = 0;
    size_t from = 0;
    if (folder.size() >= 3 && std::isalpha(static_cast<unsigned char>(folder[0])) && folder[1] == ':'
        && folder[2] == '\\') {
        from = 3;
    } else if (folder.compare(0, 2, "\\\\") == 0) {
        from = 2;
        rootSegments = 2;
    } else {
        return false;
    }
    std::vector<std::string> parts = Segments(folder, from);
    if (parts.size() <= rootSegments)
        return false;
    for (const std::string& part : parts) {
        if (!IsPlainSegment(part))
            return false;
    }
    return true;
}

std::string Unquoted(const std::string& command)
{
    size_t start = command.find_first_not_of(' ');
    if (start == std::string::npos)
        return {};
    if (command[start] != '"')
        return command.substr(start);
    size_t close = command.find('"', start + 1);
    // An unclosed quote names nothing reliable.
    if (close == std::string::npos)
        return {};
    return command.substr(start + 1, close - start - 1);
}

// The code page holds the text exactly: no character dropped or replaced by a look-alike.
bool IsExactIn(UINT codePage, const std::wstring& text)
{
    if (text.empty())
        return true;
    BOOL usedDefault = FALSE;
    int size = WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, text.data(), static_cast<int>(text.size()),
        nullptr, 0, nullptr, &usedDefault);
    return size > 0 && !usedDefault;
}

// The entry's text in the ANSI code page, without look-alikes: a character
// it lacks becomes "?", which no folder name holds.
std::string Narrowed(const std::wstring& text)
{
    if (text.empty())
        return {};
    int size = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), static_cast<int>(text.size()),
        nullptr, 0, nullptr, nullptr);
    if (size <= 0)
        return {};
    std::string narrow(size, '\0');
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), static_cast<int>(text.size()), &narrow[0],
        size, nullptr, nullptr);
    return narrow;
}

// The folder from one read of the entry, so that the folder judged is the
// one used; *nameCheck (when given) is ERROR_NO_UNICODE_TRANSLATION when the
// ANSI code page cannot hold the entry's path exactly, else 0.
std::string FindInstallDirOf(const char* product, SetupStepResult* nameCheck)
{
    std::wstring command = BcSetupReg_ReadUninstallStringW(product);
    if (nameCheck)
        *nameCheck
            = IsExactIn(CP_ACP, command) ? 0 : static_cast<SetupStepResult>(ERROR_NO_UNICODE_TRANSLATION);
    std::string folder = SetupProcess_FolderOfUninstallString(Narrowed(command));
    if (!folder.empty())
        return folder;
    std::string programFiles = SysUtil_GetProgramFilesFolder();
    return programFiles.empty() ? std::string() : Joined(programFiles, product);
}

void LetMessagesThrough()
{
    Application->ProcessMessages();
}

constexpr int kProcessWaitSteps = 20;
constexpr DWORD kProcessWaitStepMs = 50;

// The processes of the application windows asked to close: their files can
// be replaced or deleted only once the processes have ended, which may be
// after their windows have gone.
class ClosedProcesses {
public:
    void Hold(HWND window)
    {
        DWORD id = 0;
        GetWindowThreadProcessId(window, &id);
        if (!id || id == GetCurrentProcessId() || std::find(Ids.begin(), Ids.end(), id) != Ids.end())
            return;
        // Policy: a process that cannot be opened is not waited for; its window's end is all there is to see.
        HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, id);
        if (!process)
            return;
        Ids.push_back(id);
        Handles.push_back(std::make_unique<ScopedHandle>(process));
    }
    bool AllEnded() const
    {
        return std::all_of(Handles.begin(), Handles.end(), [](const std::unique_ptr<ScopedHandle>& process) {
            return WaitForSingleObject(process->Get(), 0) != WAIT_TIMEOUT;
        });
    }
    // About one second, as one try of the window's close, letting window messages through.
    bool WaitEnded() const
    {
        for (int i = 0; i < kProcessWaitSteps && !AllEnded(); ++i) {
            LetMessagesThrough();
            Sleep(kProcessWaitStepMs);
        }
        return AllEnded();
    }

private:
    std::vector<DWORD> Ids;
    std::vector<std::unique_ptr<ScopedHandle>> Handles;
};

} // namespace

void SetupProcess_SetProgressSink(SetupProgressSink sink, void* data)
{
    gProgressSink = sink;
    gProgressData = data;
}

void SetupProcess_SetProgress(int position)
{
    if (gProgressSink)
        gProgressSink(gProgressData, position);
}

SetupStepResult SetupProcess_CloseApp(const char* title, int a, int count)
{
    return SetupProcess_CloseAppTries(title, a, count, kSetupCloseAppMaxTries);
}

SetupStepResult SetupProcess_CloseAppTries(const char* title, int a, int count, int maxTries)
{
    int i = 0;
    ClosedProcesses processes;
    for (int tries = 0;; ++tries) {
        if (SetupProcess_Cancelled)
            return ERROR_CANCELLED;
        bool last = tries >= maxTries;
        if (HWND window = BcSetup_FindAppWindow(title))
            processes.Hold(window);
        // The last try only looks: the window may have gone during the wait of the one before.
        bool windowGone = last ? !BcSetup_FindAppWindow(title) : BcSetup_CloseAppWindow(title);
        bool gone = windowGone && (last ? processes.AllEnded() : processes.WaitEnded());
        if (gone) {
            SetupProcess_SetProgress(a + count);
            return 0;
        }
        if (tries >= maxTries)
            return ERROR_TIMEOUT;
        SetupProcess_SetProgress(a + i);
        if (i < count)
            ++i;
    }
}

std::string SetupProcess_FolderOfUninstallString(const std::string& command)
{
    std::string path = Unquoted(command);
    size_t cut = path.rfind('\\');
    if (cut == std::string::npos)
        return {};
    std::string folder = path.substr(0, cut);
    return IsFolderBelowRoot(folder) ? folder : std::string();
}

std::string SetupProcess_GetInstallDirOf(const char* product)
{
    return FindInstallDirOf(product, nullptr);
}

std::string SetupProcess_GetInstallDir()
{
    if (gInstallDir.empty())
        gInstallDir = SetupProcess_GetInstallDirOf(kProductName);
    return gInstallDir;
}

std::string SetupProcess_FindInstallDir(SetupStepResult* nameCheck)
{
    gInstallDir = FindInstallDirOf(kProductName, nameCheck);
    if (!*nameCheck && !gInstallDir.empty())
        *nameCheck = SetupProcess_CheckFolderName(StrUtil_AnsiToWide(gInstallDir));
    return gInstallDir;
}

SetupStepResult SetupProcess_CheckFolderName(const std::wstring& folder)
{
    size_t from = 0;
    if (folder.compare(0, 2, L"\\\\") == 0) {
        // The server and share of a UNC path are names of another machine.
        from = folder.find(L'\\', 2);
        from = from == std::wstring::npos ? folder.size() : folder.find(L'\\', from + 1);
    } else if (folder.size() >= 2 && folder[1] == L':') {
        from = 2;
    }
    for (size_t start = from; start < folder.size();) {
        size_t end = folder.find(L'\\', start);
        if (end == std::wstring::npos)
            end = folder.size();
        // Every path call drops a trailing dot or blank: "a." and "a" are one folder to them.
        if (end > start && (folder[end - 1] == L'.' || folder[end - 1] == L' '))
            return ERROR_INVALID_NAME;
        start = end + 1;
    }
    return IsExactIn(CP_OEMCP, folder) ? 0 : static_cast<SetupStepResult>(ERROR_NO_UNICODE_TRANSLATION);
}

SetupStepResult SetupProcess_ExtractResource(const char* path, WORD id)
{
    if (SetupProcess_Cancelled)
        return ERROR_CANCELLED;
    return SysUtil_ExtractBinRes(nullptr, path, id);
}

SetupStepResult SetupProcess_CreateDesktopShortcut(const char* target, const char* name)
{
    if (SetupProcess_Cancelled)
        return ERROR_CANCELLED;
    return BcShortcut_Create(target, name, SysUtil_GetCommonDesktopFolder().c_str(), nullptr);
}

SetupStepResult SetupProcess_CreateProgramsShortcut(
    const char* sub, const char* folder, const char* name, const char* target)
{
    if (!name)
        return 0;
    if (SetupProcess_Cancelled)
        return ERROR_CANCELLED;
    return BcShortcut_Create(target, name, ProgramsSubFolder(sub, folder).c_str(), nullptr);
}

SetupStepResult SetupProcess_DeleteRunValue(const char* name)
{
    if (SetupProcess_Cancelled)
        return ERROR_CANCELLED;
    // Policy: a Run value that stays is harmless to the uninstallation.
    BcSetupReg_DeleteRunValue(name);
    return 0;
}

SetupStepResult SetupProcess_DeleteFile(const char* folder, const char* name)
{
    if (SetupProcess_Cancelled)
        return ERROR_CANCELLED;
    if (!name)
        return 0;
    return SysUtil_DeleteFileForced(Joined(folder, name).c_str());
}

SetupStepResult SetupProcess_DeleteDesktopShortcut(const char* name)
{
    if (SetupProcess_Cancelled)
        return ERROR_CANCELLED;
    std::string desktop = SysUtil_GetCommonDesktopFolder();
    if (desktop.empty())
        return ERROR_PATH_NOT_FOUND;
    return SysUtil_DeleteFileForced(LinkFile(desktop, name).c_str());
}

SetupStepResult SetupProcess_DeleteStartupShortcut(const char* name)
{
    if (SetupProcess_Cancelled)
        return ERROR_CANCELLED;
    return BcShortcut_DeleteFromStartup(name);
}

SetupStepResult SetupProcess_DeleteProgramsShortcut(const char* sub, const char* folder, const char* name)
{
    if (SetupProcess_Cancelled)
        return ERROR_CANCELLED;
    std::string programs = ProgramsSubFolder(sub, folder);
    if (programs.empty())
        return ERROR_PATH_NOT_FOUND;
    return SysUtil_DeleteFileForced(LinkFile(programs, name).c_str());
}

SetupStepResult SetupProcess_RemoveProgramsFolder(const char* sub, const char* folder)
{
    if (SetupProcess_Cancelled)
        return ERROR_CANCELLED;
    if (!folder)
        return 0;
    std::string programs = ProgramsSubFolder(sub, folder);
    if (programs.empty())
        return ERROR_PATH_NOT_FOUND;
    // Policy: a folder that holds other files stays, and that is no failure.
    SysUtil_RemoveDirectoryForced(programs.c_str());
    return 0;
}

SetupStepResult SetupProcess_LinkRefusal(SetupStepResult first, SetupStepResult second)
{
    for (SetupStepResult result : { first, second }) {
        if (result == kPinnedFolderLinkRefused || result == ERROR_TOO_MANY_LINKS
            || result == kSettingsFolderNotReclaimed)
            return result;
    }
    return 0;
}

SetupStepResult SetupProcess_WaitServiceStopped(const char* name, int count)
{
    for (int i = 0;; ++i) {
        if (SetupProcess_Cancelled)
            return ERROR_CANCELLED;
        if (i > count)
            return ERROR_TIMEOUT;
        DWORD state = 0;
        DWORD error = SysUtil_ServiceGetState(name, &state);
        if (error)
            return error;
        if (state == SERVICE_STOPPED)
            return 0;
        LetMessagesThrough();
        Sleep(kServicePollMs);
    }
}
