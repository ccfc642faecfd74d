#pragma once

#include "mainwindowcalls.h"

#include <cstdint>

class TObject;
class TWinControl;
class TclTerminalButton;
class clLedStripController;

// The terminal tabs under the page tabs: one per connected terminal (at most
// eight), shown only when there are several; the chosen tab's terminal is
// the one the pages show and edit (CurrentTerminal). Main thread only.

TclTerminalButton* TerminalMenu_NewButton(TWinControl* owner);
bool TerminalMenu_Create();
void TerminalMenu_UpdateTexts();
void TerminalMenu_Layout();
// -1 for none. Choosing the tab and terminal already chosen leaves the page
// as it is, so that the user's selection on it survives.
void TerminalMenu_Select(int32_t index);
void TerminalMenu_OnClick(TObject* sender);
int32_t TerminalMenu_CountTerminals();
int32_t TerminalMenu_FirstFreeTab();
int32_t TerminalMenu_FirstUsedTab();
int32_t TerminalMenu_FindTerminal(const clLedStripController* terminal);
void TerminalMenu_ShowUsedTabs();
// Tabs, choice and message frame made to match the terminals and the service link.
void TerminalMenu_Refresh();
void TerminalMenu_AddTerminal(clLedStripController* terminal);
void TerminalMenu_RemoveTerminal(clLedStripController* terminal);

TclTerminalButton* TerminalMenu_Tab(int32_t index);
int32_t TerminalMenu_Selected();
