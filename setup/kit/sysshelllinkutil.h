#pragma once

#include <windows.h>

// Saves a shell link at the path: target, working folder, arguments (null
// for none), show command 0 and the target's first icon. S_OK or the first
// failing HRESULT of creating or saving the link.
HRESULT SysUtil_CreateShellLink(
    const wchar_t* linkPath, const char* target, const char* workingFolder, const char* arguments);
