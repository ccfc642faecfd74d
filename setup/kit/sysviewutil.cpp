/*
 * Gives a 64-bit build the registry view and Program Files CSIDL a 32-bit program gets, and
 * reports WOW64 only for 32-bit processes.
 */
#include "sysviewutil.h"

#include "setuplibutil.h"

#include <shlobj.h>

namespace {

constexpr bool kIs64BitProcess = sizeof(void*) == 8;

} // namespace

REGSAM SysView_RegDefaultView()
{
    return kIs64BitProcess ? KEY_WOW64_32KEY : 0;
}

int SysView_ProgramFilesCsidl()
{
    return kIs64BitProcess ? CSIDL_PROGRAM_FILESX86 : CSIDL_PROGRAM_FILES;
}

bool SysView_IsWow64Process()
{
    if (kIs64BitProcess)
        return false;
    BOOL wow64 = FALSE;
    return SysUtil_IsWow64Process(GetCurrentProcess(), &wow64) && wow64;
}
