#include "appinstallutil.h"
#include "application.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, wchar_t*, int)
{
    AppInstall_ParseCommandLine(AppInstall_CommandTail(GetCommandLineW()).c_str());
    if (AppInstall_GetAlreadyRunning())
        return AppInstall_GetExitCode();
    Application->Initialize();
    AppInstall_PrepareProcess();
    if (AppInstall_RunSilent())
        return AppInstall_GetExitCode();
    return 0;
}
