#include "application.h"
#include "appuninstallutil.h"
#include "frmuninstall.h"
#include "syslibtable.h"

namespace {

void RunWizard()
{
    Application->Initialize();
    TFormUninstall* form = nullptr;
    Application->CreateForm(form);
    Application->Run();
    // Freed once the loop has ended, never inside a pump.
    delete form;
}

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, char*, int)
{
    SysLib_RestrictDllSearch();
    AppUninstall_ParseCommandLine(AppUninstall_CommandTail(GetCommandLineA()).c_str());
    if (AppUninstall_GetExitFlag())
        return AppUninstall_GetExitCode();
    try {
        RunWizard();
    } catch (...) {
        Application->HandleException();
    }
    // The wizard ends with 0; a silent run with its result.
    return AppUninstall_GetExitCode();
}
