#pragma once

#include <windows.h>

#include <string>

// The uninstaller's command line: "/Close" (exactly, the whole line) waits
// until the uninstaller that wrote the batch file has ended; "/silent" (any
// letter case, the whole line) removes the product without the wizard.

constexpr char kUninstallTitle[] = "RIMO Uninstall";
// How long "/Close" waits for the first copy, and the pause between looks.
constexpr DWORD kCloseWaitLimitMs = 60000;
constexpr DWORD kCloseWaitPollMs = 100;
// Exit code of a copy that handed over to an uninstaller already open: the
// uninstallation did not run here.
constexpr int kExitOtherUninstallerOpen = ERROR_SINGLE_INSTANCE_APP;

void AppUninstall_ParseCommandLine(const char* commandLine);
bool AppUninstall_CheckCloseSwitch();
void AppUninstall_CheckSilentSwitch();
bool AppUninstall_ActivateRunningUninstaller();
// Silent flag clear: false. Else loads the language tables, runs the
// removal and then the batch that removes this uninstaller and its folder,
// at once or, when the driver needs a restart, at the next start; true. The
// exit code: the removal's error, else the batch's, else a link the settings
// steps refused (kPinnedFolderLinkRefused or ERROR_TOO_MANY_LINKS), else 0,
// or ERROR_SUCCESS_REBOOT_REQUIRED (3010) with a restart pending.
bool AppUninstall_RunSilent();
// The batch after a successful removal; the exit code as above.
int AppUninstall_RemoveUninstaller(bool restart);

bool AppUninstall_GetExitFlag();
bool AppUninstall_GetSilentFlag();
int AppUninstall_GetExitCode();

// True when a process other than this one runs the image (a full path; compared without letter case).
bool AppUninstall_IsImageRunning(const std::wstring& image);
// Waits, looking every pollMs, until no window of the first copy and no
// other process of this program's image is left; false when limitMs passed first.
bool AppUninstall_WaitForFirstCopy(DWORD limitMs, DWORD pollMs);

// The command-line tail after the program's path, for the entry point.
std::string AppUninstall_CommandTail(const char* commandLine);
