#pragma once

#include "tclmsgdialog.h"

// The program's message box, shared by the three programs. Each program
// registers its form unit before WinMsgDialog_Create; until the box exists
// (or when its form could not be built) errors go to the system's box.

void WinMsgDialog_SetForm(const TclMsgDialogForm* form);
// False when the dialog exists already, when no form unit is registered or
// when the form cannot be built.
bool WinMsgDialog_Create();
// Closes an open box as Cancel.
void WinMsgDialog_CancelOpen();
void WinMsgDialog_ShowError(const wchar_t* text);
// The dialog, or null before WinMsgDialog_Create has made it.
tclMsgDialog* WinMsgDialog_Dialog();
// True when the dialog exists and its form was built completely.
bool WinMsgDialog_IsReady();
