/*
 * Builds the setup programs' message box from the kit's MsgForm helpers, keeping its controls in
 * one file-level MsgForm that every wrapper here forwards to. kMakers gives MsgForm_Create the
 * setup top bar and dialog buttons. kFormUnit bundles the create, text, centre, show, close and
 * state hooks that the dialog calls once the unit is registered. Questions reuse the same form:
 * the text and both buttons are set, the result is preset to 0, and after the modal run it is
 * compared with 1. Before that form is ready, or under another form unit, the system message box
 * asks instead.
 */
#include "setupmsgdialogutil.h"

#include "application.h"
#include "childformmaskutil.h"
#include "setupcomponentutil.h"
#include "syserrortextutil.h"
#include "winmsgdialogfun.h"
#include "winmsglistutil.h"

namespace {

// Ids of the button captions in the language tables, read through WinMsgList_GetText.
constexpr int kYesText = 20002;
constexpr int kNoText = 20003;
constexpr int kOkText = 20004;
// The dialog result that counts as Yes; any other value after the modal run reads as No.
constexpr uint8_t kYesResult = 1;

// Allocated with the program, never freed; the controls belong to the form.
MsgForm g_parts;

// Adapts the setup top bar creator, which gives a TShape, to the TControl slot of MsgFormMakers.
TControl* NewTopBar(TWinControl* form)
{
    return SetupComponent_CreateTopBar(form);
}

const MsgFormMakers kMakers = { NewTopBar, SetupComponent_CreateMsgDialogButton };

bool IsComplete()
{
    return MsgForm_IsComplete(g_parts);
}

void Center()
{
    MsgForm_Center(g_parts);
}

bool IsClosing()
{
    return MsgForm_IsClosing(g_parts);
}

// Filled by aggregate initialization, so the order must follow the member order of
// TclMsgDialogForm.
const TclMsgDialogForm kFormUnit = {
    SetupMsgDialog_CreateForm,
    IsComplete,
    SetupMsgDialog_SetErrorText,
    Center,
    SetupMsgDialog_ShowModal,
    SetupMsgDialog_Close,
    IsClosing,
};

// MB_DEFBUTTON2 makes No the default button, so pressing Enter answers No.
bool AskSystemBox(const wchar_t* text)
{
    TApplication* application = Application;
    return MessageBoxW(application->GetHandle(), text, application->GetTitle().c_str(),
               MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2)
        == IDYES;
}

} // namespace

MsgForm* SetupMsgDialog_Parts()
{
    return &g_parts;
}

bool SetupMsgDialog_CreateForm(tclMsgDialog* dialog)
{
    return MsgForm_Create(&g_parts, kMakers, dialog);
}

void SetupMsgDialog_ApplyLanguageFont()
{
    MsgForm_ApplyLanguageFont(g_parts);
}

void SetupMsgDialog_WrapText()
{
    MsgForm_WrapText(g_parts);
}

int SetupMsgDialog_ComputeWidth()
{
    return MsgForm_ComputeWidth(g_parts);
}

int SetupMsgDialog_PlaceText()
{
    return MsgForm_PlaceText(g_parts);
}

void SetupMsgDialog_Layout()
{
    MsgForm_Layout(g_parts);
}

void SetupMsgDialog_PlaceButtons(MsgForm* form)
{
    MsgForm_PlaceButtons(*form);
}

void SetupMsgDialog_PlaceButtonsOnForm()
{
    MsgForm_PlaceButtons(g_parts);
}

void SetupMsgDialog_LoadIcon()
{
    MsgForm_LoadIcon(g_parts, kSetupErrorIcon);
}

void SetupMsgDialog_SetErrorText(const wchar_t* text)
{
    // Errors get the error icon and only an OK caption; the null second caption leaves a single
    // button.
    MsgForm_SetText(g_parts, text, kSetupErrorIcon, WinMsgList_GetText(kOkText), nullptr);
}

void SetupMsgDialog_SetQuestionText(const wchar_t* text)
{
    const wchar_t* no = WinMsgList_GetText(kNoText);
    // Without a table text the second button still has to show.
    MsgForm_SetText(g_parts, text, kSetupQuestionIcon, WinMsgList_GetText(kYesText), no ? no : L"");
    // The OK button is enabled on every question.
    g_parts.OkButton->SetEnabled(true);
    // Presets the answer to 0, so only a press that sets the result to 1 counts as Yes.
    if (tclMsgDialog* dialog = WinMsgDialog_Dialog())
        dialog->Result = 0;
}

void SetupMsgDialog_Close()
{
    MsgForm_Close(g_parts);
}

void SetupMsgDialog_ShowModal()
{
    MsgForm_ShowModal(g_parts);
}

const TclMsgDialogForm* SetupMsgDialog_FormUnit()
{
    return &kFormUnit;
}

bool WinMsgDialog_AskYesNo(const wchar_t* text)
{
    if (!text)
        return false;
    tclMsgDialog* dialog = WinMsgDialog_Dialog();
    // The question hooks below write only g_parts, so any other registered form unit, or a dialog
    // that is not ready, gets the system box.
    if (!WinMsgDialog_IsReady() || dialog->Form() != &kFormUnit)
        return AskSystemBox(text);
    // As with errors, an open box takes the question in place and the call
    // that opened it ends as cancelled (tclMsgDialog::ShowModal).
    ChildFormMask_SetVisible(true);
    SetupMsgDialog_SetQuestionText(text);
    // Blocks until the form closes and the result is set.
    dialog->ShowModal();
    bool yes = dialog->Result == kYesResult;
    // The mask is hidden again whatever the answer.
    ChildFormMask_SetVisible(false);
    return yes;
}

void WinMsgDialog_ShowSystemError(DWORD error)
{
    std::wstring text = SysUtil_GetSystemErrorTextLang(0, error, nullptr);
    // An empty text skips the box, so an error number without a system text shows nothing.
    if (!text.empty())
        WinMsgDialog_ShowError(text.c_str());
}

bool WinMsgList_HasSeveralLanguages()
{
    clQuonObjectList* tables = WinMsgList_Tables();
    clQuonObject* first = tables ? tables->First() : nullptr;
    // True only when the table list exists and its first table has a successor, that is, two or
    // more tables.
    return first && first->Next;
}
