#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

// The program's entry: the command line kept, the single-instance test, the
// "/boot" switch and the application title. Set before the application object
// exists, never changed afterwards.

// The title of the application window: the key of the single-instance test
// and of the setup programs' closing request. The trailing blank belongs to it.
constexpr wchar_t AppMain_Title[] = L"RIMO ";
constexpr wchar_t AppMain_ApplicationClass[] = L"TApplication";
// The session's claim of the one running copy, taken before the window check.
constexpr wchar_t AppMain_InstanceLockName[]
    = L"Local\\QUON.RIMO.Instance.35b3b89b-2def-4021-affc-5eec5b9fdb31";
// A running copy that does not answer the restore request within this time is
// taken as hung: the new copy ends all the same.
constexpr UINT AppMain_RestoreTimeoutMs = 5000;

void AppMain_Start(const wchar_t* commandLine);
// True when another copy runs or is starting: it has been sent the restore
// request (once its start has finished, waited for up to 15 s).
bool AppMain_ActivatePrevInstance();
void AppMain_RestoreWindow(HWND window);
void AppMain_CheckBootSwitch();
// What a copy started meanwhile reads off the application window: the start
// has finished (a restore request is honoured from now on), or the program is
// closing (it is no longer the copy that runs).
void AppMain_MarkStarted();
void AppMain_MarkClosing();
// The "/boot" rule on a whole ANSI command line.
bool AppMain_IsBootSwitch(const std::string& commandLine);
// The message's text with the title in place of its "%s"; empty when the id
// has no text in any table.
std::wstring AppMain_FormatMsgWithTitle(int32_t id);

const std::string& AppMain_StoredCommandLine();
bool AppMain_AlreadyRunning();
bool AppMain_StartHidden();

// A window of the program could not be created: the system's reason shown
// when there is one (a box without owner, if even that can be shown).
void AppMain_ShowWindowError(DWORD error);

// The whole program: start, main form, message loop. 0, or 1 when the
// application window or the main window could not be created.
int AppMain_Run(const wchar_t* commandLine);
