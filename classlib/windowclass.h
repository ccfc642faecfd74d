#pragma once

#include <windows.h>

// Registers a window class of this module once; true when it exists.
bool EnsureWindowClass(const wchar_t* name, WNDPROC proc, HICON icon = nullptr);
