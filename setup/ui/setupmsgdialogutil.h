#pragma once

#include "msgformutil.h"
#include "tclmsgdialog.h"

#include <windows.h>

// The setup programs' message form: the kit's message form with the setup
// top bar and dialog buttons, for errors (OK) and yes/no questions.
// Register SetupMsgDialog_FormUnit() with WinMsgDialog_SetForm before
// WinMsgDialog_Create.

constexpr int kSetupErrorIcon = 21212;
constexpr int kSetupQuestionIcon = 21213;

MsgForm* SetupMsgDialog_Parts();
bool SetupMsgDialog_CreateForm(tclMsgDialog* dialog);
void SetupMsgDialog_ApplyLanguageFont();
void SetupMsgDialog_WrapText();
int SetupMsgDialog_ComputeWidth();
int SetupMsgDialog_PlaceText();
void SetupMsgDialog_Layout();
void SetupMsgDialog_PlaceButtons(MsgForm* form);
void SetupMsgDialog_PlaceButtonsOnForm();
void SetupMsgDialog_LoadIcon();
void SetupMsgDialog_SetErrorText(const wchar_t* text);
// Yes and No, with the answer preset to No.
void SetupMsgDialog_SetQuestionText(const wchar_t* text);
void SetupMsgDialog_Close();
void SetupMsgDialog_ShowModal();
const TclMsgDialogForm* SetupMsgDialog_FormUnit();

// True only when Yes was pressed; before the box exists, the system's box
// asks with No as the default button. A null text asks nothing.
bool WinMsgDialog_AskYesNo(const wchar_t* text);
// The system's text of the error in the user's language; a number without a
// text shows nothing.
void WinMsgDialog_ShowSystemError(DWORD error);
// More than one language table is loaded.
bool WinMsgList_HasSeveralLanguages();
