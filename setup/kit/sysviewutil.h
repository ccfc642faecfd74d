#pragma once

#include <windows.h>

// The shipped setup programs are 32-bit. On 64-bit Windows such a program
// sees the 32-bit registry view, "Program Files (x86)" and, for the native
// system folder, the Sysnative alias. The x86_64 test flavour asks for the
// same things explicitly here, so it writes and reads the layout the product
// really produces; the i686 build gets them by default.

// The flag of the registry view a 32-bit program gets by default.
REGSAM SysView_RegDefaultView();
// CSIDL of the Program Files folder a 32-bit program gets.
int SysView_ProgramFilesCsidl();
// True when this process runs under WOW64, the only case with a Sysnative alias.
bool SysView_IsWow64Process();
