#include "appinstallutil.h"
#include "application.h"
#include "forminstall.h"
#include "syslibtable.h"

namespace {

int RunInstaller()
{
    AppInstall_ParseCommandLine(AppInstall_CommandTail(GetCommandLineW()).c_str());
    if (AppInstall_GetAlreadyRunning())
        return AppInstall_GetExitCode();
    Application->Initialize();
    AppInstall_PrepareProcess();
    if (AppInstall_RunSilent())
        return AppInstall_GetExitCode();
    // The wizard: its form builds the pages, or terminates the application
    // when it cannot (the loop then ends at once). The wizard exits with 0.
    TFormInstall* form = nullptr;
    Application->CreateForm(form);
    Application->Run();
    return 0;
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, wchar_t*, int)
{
    SysLib_RestrictDllSearch();
    try {
        return RunInstaller();
    } catch (...) {
        // Shown as the application object shows what reaches its loop.
        Application->HandleException();
    }
    // A silent run cut short says so; the wizard ends with 0 as always.
    return AppInstall_GetSilentFlag() ? kExitUnexpectedError : 0;
}
