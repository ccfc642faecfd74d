/*
 * Binds the kit's message-form helpers to one file-wide MsgForm and hands them out as a
 * TclMsgDialogForm table. The dialog code then reaches this form's create, text, centre, show and
 * close steps through those pointers. Creation fills g_parts through kMakers, and every later call
 * works on that same instance.
 */
#include "mainmsgdialogutil.h"

#include "maincomponentutil.h"
#include "shapecontrol.h"
#include "winmsglistutil.h"

namespace {

constexpr int kErrorIcon = 21212;
constexpr int kOkText = 20004;

// Allocated with the program, never freed; the controls belong to the form.
MsgForm g_parts;

// Adapts the title bar maker to the TControl* return type that the maker table expects.
TControl* NewTitleBar(TWinControl* form)
{
    return MainComponent_NewDialogTitleBar(form);
}

const MsgFormMakers kMakers = { NewTitleBar, MainComponent_NewBoxButton };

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

// The dialog calls this table, so its entries must all act on g_parts.
const TclMsgDialogForm kFormUnit = {
    MainMsgDialog_CreateForm,
    IsComplete,
    MainMsgDialog_SetErrorText,
    Center,
    MainMsgDialog_ShowModal,
    MainMsgDialog_Close,
    IsClosing,
};

} // namespace

MsgForm* MainMsgDialog_Parts()
{
    return &g_parts;
}

bool MainMsgDialog_CreateForm(tclMsgDialog* dialog)
{
    return MsgForm_Create(&g_parts, kMakers, dialog);
}

void MainMsgDialog_ApplyLanguageFont()
{
    MsgForm_ApplyLanguageFont(g_parts);
}

void MainMsgDialog_WrapText()
{
    MsgForm_WrapText(g_parts);
}

int MainMsgDialog_ComputeWidth()
{
    return MsgForm_ComputeWidth(g_parts);
}

int MainMsgDialog_PlaceText()
{
    return MsgForm_PlaceText(g_parts);
}

void MainMsgDialog_Layout()
{
    MsgForm_Layout(g_parts);
}

// Takes any form, unlike PlaceButtonsOnForm, which always works on g_parts.
void MainMsgDialog_PlaceButtons(MsgForm* form)
{
    MsgForm_PlaceButtons(*form);
}

void MainMsgDialog_PlaceButtonsOnForm()
{
    MsgForm_PlaceButtons(g_parts);
}

void MainMsgDialog_LoadIcon()
{
    MsgForm_LoadIcon(g_parts, kErrorIcon);
}

void MainMsgDialog_SetErrorText(const wchar_t* text)
{
    // Each error text is shown with the error icon, and the button caption comes from the OK
    // message in the current language.
    MsgForm_SetText(g_parts, text, kErrorIcon, WinMsgList_GetText(kOkText), nullptr);
}

void MainMsgDialog_Close()
{
    MsgForm_Close(g_parts);
}

void MainMsgDialog_ShowModal()
{
    MsgForm_ShowModal(g_parts);
}

const TclMsgDialogForm* MainMsgDialog_FormUnit()
{
    return &kFormUnit;
}
