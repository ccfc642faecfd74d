#pragma once

#include <windows.h>

#include <string>

// The installer's command line: "/silent" (any letter case, alone but for
// blanks around it) installs without the wizard; a second installer hands over to
// the first one's window and ends.

constexpr wchar_t kInstallTitle[] = L"RIMO Install";
// Exit codes of a silent start that installed nothing; otherwise a silent
// start ends with the run's result and the wizard with 0.
constexpr int kExitOtherInstallerOpen = ERROR_ALREADY_EXISTS;
constexpr int kExitUnsupportedSystem = ERROR_OLD_WIN_VERSION;
// A silent start cut short by an exception (shown as the application shows it).
constexpr int kExitUnexpectedError = ERROR_INTERNAL_ERROR;

void AppInstall_ParseCommandLine(const wchar_t* arguments);
void AppInstall_CheckSilentSwitch();
bool AppInstall_ActivateRunningInstaller();
// What the page list does before anything else: the Windows version, no
// critical-error boxes, every privilege of the token.
void AppInstall_PrepareProcess();
// Silent flag clear: false. Else installs when the system is supported,
// keeps the outcome as the exit code and returns true.
bool AppInstall_RunSilent();

const std::string& AppInstall_GetCommandLine();
bool AppInstall_GetSilentFlag();
bool AppInstall_GetAlreadyRunning();
int AppInstall_GetExitCode();

// The whole arguments equal "/silent", letter case ignored.
bool AppInstall_IsSilentSwitch(const std::string& arguments);
// UTF-16 to the system code page; empty for null.
std::string AppInstall_ToSystemCodePage(const wchar_t* text);
// The arguments after the program's path in a command line, for the entry point.
std::wstring AppInstall_CommandTail(const wchar_t* commandLine);
