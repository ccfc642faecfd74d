#include "tclmsgdialog.h"

#include "application.h"
#include "syslibutil.h"

void tclMsgDialog::OnOkClick()
{
    Result = 1;
    Close();
}

void tclMsgDialog::OnCancelClick()
{
    Result = 0;
    Close();
}

void tclMsgDialog::OkClickThunk(void* dialog, TObject*)
{
    static_cast<tclMsgDialog*>(dialog)->OnOkClick();
}

void tclMsgDialog::CancelClickThunk(void* dialog, TObject*)
{
    static_cast<tclMsgDialog*>(dialog)->OnCancelClick();
}

void tclMsgDialog::ShowModal()
{
    const uint32_t showing = ++FShowings;
    if (Shown)
        ShowInOpenBox();
    else
        RunBox();
    // A later text took the box before this one was answered.
    if (showing != FShowings)
        Result = 0;
}

void tclMsgDialog::RunBox()
{
    Shown = 1;
    FForm->ShowModal();
    EndUnanswered();
}

// The form's modal loop is running further out and would end at once if the
// form were shown again; the open box takes the new text, and this call
// waits in a loop of its own until the box closes or its form is asked to
// (Alt+F4 ends only the form's modal loop, which waits for this one).
void tclMsgDialog::ShowInOpenBox()
{
    FForm->Center();
    TApplication* application = Application;
    while (Shown && !FForm->IsClosing() && !application->GetTerminated()) {
        try {
            application->HandleMessage();
        } catch (...) {
            application->HandleException();
        }
    }
    EndUnanswered();
}

// Closed without its buttons (Alt+F4, the program ending): as Cancel.
void tclMsgDialog::EndUnanswered()
{
    if (!Shown)
        return;
    Result = 0;
    Shown = 0;
}

void tclMsgDialog::Close()
{
    FForm->Close();
    Shown = 0;
}

bool TclMsgDialog_IsSupportedVersionType(WindowsVersionType type)
{
    return type >= kWin8 && type <= kWinServer2016;
}

bool TclMsgDialog_IsSupportedOn(WinArchitecture architecture, WindowsVersionType type)
{
    switch (architecture) {
    case kArchX86:
    case kArchX64:
        return TclMsgDialog_IsSupportedVersionType(type);
    default:
        return false;
    }
}

bool TclMsgDialog_IsSupportedBuildNumbers(uint32_t major, uint32_t minor)
{
    return major < 10 || (major == 10 && minor == 0);
}

bool TclMsgDialog_IsSupportedVersion()
{
    return TclMsgDialog_IsSupportedVersionType(SysUtil_GetWindowsVersionType());
}

bool TclMsgDialog_IsSupportedX86()
{
    return TclMsgDialog_IsSupportedVersion();
}

bool TclMsgDialog_IsSupportedX64()
{
    return TclMsgDialog_IsSupportedVersion();
}

bool TclMsgDialog_IsSupportedWindows()
{
    return TclMsgDialog_IsSupportedOn(SysUtil_GetArchitecture(), SysUtil_GetWindowsVersionType());
}

bool TclMsgDialog_IsSupportedBuild()
{
    DWORD major = 0;
    DWORD minor = 0;
    DWORD build = 0;
    SysUtil_GetNtVersionNumbers(&major, &minor, &build);
    return TclMsgDialog_IsSupportedBuildNumbers(major, minor);
}
