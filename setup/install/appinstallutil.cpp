/*
 * Keeps the installer's start-up state in file-local variables: the command line in the ANSI code
 * page, the silent flag, whether another installer's window was found, and the exit code.
 * AppInstall_ParseCommandLine must run first: it stores the line, sets the silent flag, then tries
 * to bring a running installer's window forward, and sets the application title only when none
 * answers. AppInstall_RunSilent then installs without the wizard when the flag is set, and the
 * getters report the outcome to the entry point.
 */
#include "appinstallutil.h"

#include "application.h"
#include "bcsetuputil.h"
#include "installprocessutil.h"
#include "msglangcreateutil.h"
#include "setupswitchutil.h"
#include "sysaccessutil.h"
#include "sysversionutil.h"
#include "tclmsgdialog.h"

namespace {

const char kSilentSwitch[] = "/silent";
const char kInstallTitleA[] = "RIMO Install";

std::string gCommandLine;
bool gSilent = false;
bool gAlreadyRunning = false;
int gExitCode = 0;

} // namespace

std::string AppInstall_ToSystemCodePage(const wchar_t* text)
{
    if (!text)
        return {};
    // A length of -1 makes the count include the terminator, so 1 or less means an empty text or a
    // failed conversion.
    int size = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1)
        return {};
    std::string converted(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_ACP, 0, text, -1, &converted[0], size, nullptr, nullptr);
    // Drops the terminator that the count included.
    converted.resize(static_cast<size_t>(size - 1));
    return converted;
}

bool AppInstall_IsSilentSwitch(const std::string& arguments)
{
    return SetupSwitch_Is(arguments, kSilentSwitch, true);
}

void AppInstall_ParseCommandLine(const wchar_t* arguments)
{
    gCommandLine = AppInstall_ToSystemCodePage(arguments);
    AppInstall_CheckSilentSwitch();
    // The silent flag has to be set before this call, because the exit code it picks depends on
    // that flag.
    if (AppInstall_ActivateRunningInstaller())
        return;
    Application->SetTitle(kInstallTitle);
}

void AppInstall_CheckSilentSwitch()
{
    if (AppInstall_IsSilentSwitch(gCommandLine))
        gSilent = true;
}

bool AppInstall_ActivateRunningInstaller()
{
    if (!BcSetup_ActivateAppWindow(kInstallTitleA))
        return false;
    gAlreadyRunning = true;
    // Only a silent start gets an exit code here; a wizard start keeps 0.
    if (gSilent)
        gExitCode = kExitOtherInstallerOpen;
    return true;
}

void AppInstall_PrepareProcess()
{
    SysUtil_DetectWindowsVersion();
    SetErrorMode(SEM_FAILCRITICALERRORS);
    SysUtil_EnableAllPrivileges();
}

bool AppInstall_RunSilent()
{
    if (!gSilent)
        return false;
    // Without tables the run still installs; the language is then not written.
    MsgLangCreate_LoadTables();
    // On an unsupported system nothing is installed; the run still returns true and ends with
    // kExitUnsupportedSystem.
    if (!TclMsgDialog_IsSupportedWindows()) {
        gExitCode = kExitUnsupportedSystem;
        return true;
    }
    SetupStepResult result = 0;
    InstallProcess_RunSilent(&result);
    // The step result is kept unchanged as the process exit code.
    gExitCode = static_cast<int>(result);
    return true;
}

const std::string& AppInstall_GetCommandLine()
{
    return gCommandLine;
}

bool AppInstall_GetSilentFlag()
{
    return gSilent;
}

bool AppInstall_GetAlreadyRunning()
{
    return gAlreadyRunning;
}

int AppInstall_GetExitCode()
{
    return gExitCode;
}

std::wstring AppInstall_CommandTail(const wchar_t* commandLine)
{
    // For "\"C:\\a b\\setup.exe\" /silent" the closing quote is found and one blank is skipped,
    // giving "/silent"; for "setup.exe  /x" the scan stops at the first blank and gives " /x"; a
    // quote with no closing quote gives an empty tail.
    std::wstring line = commandLine ? commandLine : L"";
    size_t i = 0;
    if (!line.empty() && line[0] == L'"') {
        size_t close = line.find(L'"', 1);
        i = close == std::wstring::npos ? line.size() : close + 1;
    } else {
        while (i < line.size() && line[i] != L' ' && line[i] != L'\t')
            ++i;
    }
    // One separator only: what follows it is the program's arguments as given.
    if (i < line.size() && (line[i] == L' ' || line[i] == L'\t'))
        ++i;
    return line.substr(i);
}
