/*
 * Reads the uninstaller's command line and runs a silent removal, keeping the outcome in
 * file-level state that the three getters report. ParseCommandLine stores the line, then tries the
 * close switch, the silent switch and the handover to an open uninstaller in that order, setting
 * the exit flag on either early return. RunSilent acts only once the silent flag is set, removing
 * the product and then starting the batch through RemoveUninstaller. The close switch waits on
 * FirstCopyLeft, which looks for the wizard's window or another process of this image.
 */
#include "appuninstallutil.h"

#include "application.h"
#include "bcsetuputil.h"
#include "msglangcreateutil.h"
#include "scopedwin.h"
#include "setuprebootactionutil.h"
#include "setupswitchutil.h"
#include "uninstallprocessutil.h"

#include <tlhelp32.h>

namespace {

const char kCloseSwitch[] = "/Close";
const char kSilentSwitch[] = "/silent";

std::string gCommandLine;
bool gExit = false;
bool gSilent = false;
int gExitCode = 0;

// Empty when the process cannot be opened or its path cannot be read; AppUninstall_IsImageRunning
// treats empty as no match.
std::wstring ProcessImage(DWORD processId)
{
    ScopedHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
    if (!process.Get())
        return {};
    wchar_t path[MAX_PATH * 2] = {};
    DWORD size = static_cast<DWORD>(sizeof(path) / sizeof(path[0]));
    if (!QueryFullProcessImageNameW(process.Get(), 0, path, &size))
        return {};
    // QueryFullProcessImageNameW has set size to the characters written, without the terminator.
    return std::wstring(path, size);
}

std::wstring OwnImage()
{
    wchar_t path[MAX_PATH * 2] = {};
    // A failed call returns 0 and so gives an empty string.
    DWORD size = GetModuleFileNameW(nullptr, path, static_cast<DWORD>(sizeof(path) / sizeof(path[0])));
    return std::wstring(path, size);
}

bool FirstCopyLeft()
{
    // Either the wizard's window or any other process of this executable counts as the first copy
    // still running.
    return BcSetup_FindAppWindow(kUninstallTitle) != nullptr || AppUninstall_IsImageRunning(OwnImage());
}

} // namespace

bool AppUninstall_IsImageRunning(const std::wstring& image)
{
    ScopedHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (snapshot.Get() == INVALID_HANDLE_VALUE)
        return false;
    PROCESSENTRY32W entry {};
    entry.dwSize = sizeof(entry);
    DWORD self = GetCurrentProcessId();
    for (BOOL more = Process32FirstW(snapshot.Get(), &entry); more;
         more = Process32NextW(snapshot.Get(), &entry)) {
        // The /Close copy runs the same image, so without this skip it would always find itself
        // and wait out the whole limit.
        if (entry.th32ProcessID == self)
            continue;
        std::wstring other = ProcessImage(entry.th32ProcessID);
        if (!other.empty() && lstrcmpiW(other.c_str(), image.c_str()) == 0)
            return true;
    }
    return false;
}

bool AppUninstall_WaitForFirstCopy(DWORD limitMs, DWORD pollMs)
{
    DWORD start = GetTickCount();
    while (FirstCopyLeft()) {
        // Unsigned subtraction stays right across the tick counter's wrap: start 0xFFFFFF00 and
        // now 0x100 give 0x200, 512 ms.
        if (GetTickCount() - start >= limitMs)
            return false;
        Sleep(pollMs);
    }
    return true;
}

void AppUninstall_ParseCommandLine(const char* commandLine)
{
    gCommandLine = commandLine ? commandLine : "";
    // First, so a /Close copy never brings forward the wizard window it is waiting on.
    if (AppUninstall_CheckCloseSwitch())
        return;
    AppUninstall_CheckSilentSwitch();
    // After the silent switch, so a silent copy that hands over reports kExitOtherUninstallerOpen.
    if (AppUninstall_ActivateRunningUninstaller())
        return;
    Application->SetTitle(L"RIMO Uninstall");
}

bool AppUninstall_CheckCloseSwitch()
{
    if (!SetupSwitch_Is(gCommandLine, kCloseSwitch, false))
        return false;
    // Policy: after the limit the batch goes on; its del fails harmlessly if the file is still in use.
    AppUninstall_WaitForFirstCopy(kCloseWaitLimitMs, kCloseWaitPollMs);
    gExit = true;
    return true;
}

void AppUninstall_CheckSilentSwitch()
{
    if (SetupSwitch_Is(gCommandLine, kSilentSwitch, true))
        gSilent = true;
}

bool AppUninstall_ActivateRunningUninstaller()
{
    HWND window = BcSetup_FindAppWindow(kUninstallTitle);
    if (!window)
        return false;
    if (IsIconic(window))
        ShowWindowAsync(window, SW_RESTORE);
    SetForegroundWindow(window);
    gExit = true;
    if (gSilent)
        gExitCode = kExitOtherUninstallerOpen;
    return true;
}

int AppUninstall_RemoveUninstaller(bool restart)
{
    std::wstring self = SetupRebootAction_OwnPath();
    if (!restart)
        return static_cast<int>(SetupRebootAction_RunBatchNow(self));
    DWORD error = SetupRebootAction_RunBatchAfterReboot(self);
    // A batch queued for the next start succeeds as 3010; a nonzero error is passed on unchanged.
    return error ? static_cast<int>(error) : ERROR_SUCCESS_REBOOT_REQUIRED;
}

bool AppUninstall_RunSilent()
{
    if (!gSilent)
        return false;
    // Only the number of tables matters to the removal; it runs without any.
    MsgLangCreate_LoadTables();
    uint8_t restart = 0;
    SetupStepResult refused = 0;
    SetupStepResult result = UninstallProcess_Run(&restart, &refused);
    // Example: removal 0, restart 1 and the batch queued gives 3010, which a nonzero refused then
    // replaces.
    gExitCode = result ? static_cast<int>(result) : AppUninstall_RemoveUninstaller(restart != 0);
    // Once the batch is on its way, a refused link is what a caller most needs to hear of.
    if ((gExitCode == 0 || gExitCode == ERROR_SUCCESS_REBOOT_REQUIRED) && refused)
        gExitCode = static_cast<int>(refused);
    return true;
}

bool AppUninstall_GetExitFlag()
{
    return gExit;
}

bool AppUninstall_GetSilentFlag()
{
    return gSilent;
}

int AppUninstall_GetExitCode()
{
    return gExitCode;
}

// Example: "u.exe  /silent" stops at index 5, skips one blank and returns " /silent"; a quoted
// path with no closing quote leaves an empty tail.
std::string AppUninstall_CommandTail(const char* commandLine)
{
    std::string line = commandLine ? commandLine : "";
    size_t i = 0;
    if (!line.empty() && line[0] == '"') {
        size_t close = line.find('"', 1);
        i = close == std::string::npos ? line.size() : close + 1;
    } else {
        while (i < line.size() && line[i] != ' ' && line[i] != '\t')
            ++i;
    }
    // One separator only: what follows it is the program's arguments as given.
    if (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
        ++i;
    return line.substr(i);
}
