#pragma once

#include "msgformutil.h"
#include "tclmsgdialog.h"

// The tray application's message form: the kit's message form with the main
// window's title bar and box buttons, showing errors with one OK button.
// Register MainMsgDialog_FormUnit() with WinMsgDialog_SetForm before
// WinMsgDialog_Create.

MsgForm* MainMsgDialog_Parts();
bool MainMsgDialog_CreateForm(tclMsgDialog* dialog);
void MainMsgDialog_ApplyLanguageFont();
void MainMsgDialog_WrapText();
int MainMsgDialog_ComputeWidth();
int MainMsgDialog_PlaceText();
void MainMsgDialog_Layout();
void MainMsgDialog_PlaceButtons(MsgForm* form);
void MainMsgDialog_PlaceButtonsOnForm();
void MainMsgDialog_LoadIcon();
void MainMsgDialog_SetErrorText(const wchar_t* text);
void MainMsgDialog_Close();
void MainMsgDialog_ShowModal();
const TclMsgDialogForm* MainMsgDialog_FormUnit();
