#include "winmsgdialogfun.h"

#include "application.h"
#include "childformmaskutil.h"

#include <new>

namespace {
const TclMsgDialogForm* g_form = nullptr;
// Made once and kept for the program's life, like its form.
tclMsgDialog* g_dialog = nullptr;

void ShowSystemError(const wchar_t* text)
{
    TApplication* application = Application;
    MessageBoxW(application->GetHandle(), text, application->GetTitle().c_str(), MB_ICONERROR);
}
} // namespace

void WinMsgDialog_SetForm(const TclMsgDialogForm* form)
{
    g_form = form;
}

bool WinMsgDialog_Create()
{
    if (g_dialog || !g_form)
        return false;
    g_dialog = new (std::nothrow) tclMsgDialog(g_form);
    if (!g_dialog)
        return false;
    g_dialog->Result = 0;
    return g_form->CreateForm(g_dialog);
}

tclMsgDialog* WinMsgDialog_Dialog()
{
    return g_dialog;
}

bool WinMsgDialog_IsReady()
{
    return g_dialog && g_dialog->Form()->IsComplete();
}

void WinMsgDialog_CancelOpen()
{
    if (g_dialog && g_dialog->Shown)
        g_dialog->OnCancelClick();
}

void WinMsgDialog_ShowError(const wchar_t* text)
{
    if (!text)
        return;
    if (!WinMsgDialog_IsReady()) {
        ShowSystemError(text);
        return;
    }
    // An open box is not closed first: its modal loop is still running, so it
    // takes the new text in place (tclMsgDialog::ShowModal).
    ChildFormMask_SetVisible(true);
    g_form->SetErrorText(text);
    g_dialog->ShowModal();
    ChildFormMask_SetVisible(false);
}
