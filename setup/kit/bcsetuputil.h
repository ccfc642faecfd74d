#pragma once

#include <windows.h>

// Window title of the tray application's class-library application window
// (with its trailing blank).
constexpr char kSetupAppTitle[] = "RIMO ";
// How long one WM_CLOSE may take to be delivered to a window that does not answer.
constexpr UINT kSetupCloseSendTimeoutMs = 2000;

// The running application window with the title, or null.
HWND BcSetup_FindAppWindow(const char* title);
// Restores the running application window with the title when it is
// minimised and brings it to the front; false when there is none.
bool BcSetup_ActivateAppWindow(const char* title);
// Sends WM_CLOSE to the running application window with the title and
// gives it about one second; true when no such window exists.
bool BcSetup_CloseAppWindow(const char* title);
