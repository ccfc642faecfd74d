#pragma once

#include <windows.h>

// The Display page's own work. Main thread only.
bool PageDisplay_Create();

// Ctrl+PrintScreen anywhere on the desktop asks for the Auto aspect ratio:
// a low-level keyboard hook notes the request, the main timer serves it.
bool PageDisplay_InstallHook();
LRESULT CALLBACK PageDisplay_KeyboardHookProc(int code, WPARAM wParam, LPARAM lParam);
// The hook's decision for one key event; true when it makes a request.
bool PageDisplay_OnKeyEvent(DWORD vkCode, bool released);
void PageDisplay_PollAutoRequest();
// Requests served so far by the main timer.
unsigned PageDisplay_AutoRequestsServed();
