#include "appuninstallutil.h"
#include "application.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, char*, int)
{
    AppUninstall_ParseCommandLine(AppUninstall_CommandTail(GetCommandLineA()).c_str());
    if (AppUninstall_GetExitFlag())
        return AppUninstall_GetExitCode();
    Application->Initialize();
    if (AppUninstall_RunSilent())
        return AppUninstall_GetExitCode();
    return 0;
}
