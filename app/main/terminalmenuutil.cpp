/*
 * Keeps a row of eight terminal tabs and the global CurrentTerminal in step with the connected
 * terminals. Each tab button holds its terminal in its Terminal field, and a tab with none is
 * free. The ButtonGroup Tabs holds the buttons and the selected index, which is -1 for none.
 * Adding or removing a terminal writes that field and then calls TerminalMenu_Refresh. Refresh
 * chooses a tab through TerminalMenu_Select, hides or shows the tabs, lays them out and updates
 * the message frame. Until TerminalMenu_Create runs, Tabs is empty and every lookup here finds
 * nothing.
 */
#include "terminalmenuutil.h"

#include "buttonsutil.h"
#include "clmainpagelist.h"
#include "editmodefun.h"
#include "frmmain.h"
#include "irelcomclient.h"
#include "ledstriputil.h"
#include "maintextutil.h"
#include "mainuifun.h"
#include "strutil.h"
#include "tclframemessage.h"
#include "tclterminalbutton.h"

#include <new>

// Null while no tab is chosen; in this file only TerminalMenu_Select writes it.
clLedStripController* CurrentTerminal = nullptr;

namespace {

constexpr int32_t TabCount = 8;
constexpr int TabLeft = 24;
constexpr int TabTop = 117;
constexpr int TabWidth = 120;
constexpr int TabHeight = 24;
constexpr int TabFontHeight = -13;
constexpr int32_t TabText = 20041;
constexpr int32_t MsgNoTerminal = 20055;
constexpr int32_t MsgTerminalLinked = 20056;
constexpr int32_t None = -1;

ButtonGroup Tabs;

// Null both for an index out of range and for a tab without a terminal.
clLedStripController* TerminalOfTab(int32_t index)
{
    TclTerminalButton* tab = TerminalMenu_Tab(index);
    return tab ? tab->Terminal : nullptr;
}

// Callers pass the tab's number counted from 1, so tab index 0 shows the number 1.
std::wstring TabCaption(int32_t number)
{
    return SysUtil_FormatTextW(MainText_Get(TabText).c_str(), number);
}

} // namespace

TclTerminalButton* TerminalMenu_NewButton(TWinControl* owner)
{
    auto* tab = new (std::nothrow) TclTerminalButton(owner);
    if (!tab)
        return nullptr;
    // A button whose parts cannot be made is deleted here, so the caller gets null and owns
    // nothing.
    if (!tab->CreateParts()) {
        delete tab;
        return nullptr;
    }
    tab->SetParent(owner);
    tab->SetVisible(false);
    tab->SetWidth(TabWidth);
    tab->SetHeight(TabHeight);
    tab->SetTop(TabTop);
    tab->SetFontHeight(TabFontHeight);
    // Clicks go to the page list's handler, not straight to TerminalMenu_OnClick.
    tab->SetOnClick(MakeEvent<&clMainPageList::OnTerminalMenuClick>(MainPageList));
    tab->SetCaptionMinWidth(TabWidth);
    tab->SetEnabled(true);
    tab->BringPartsToFront();
    return tab;
}

bool TerminalMenu_Create()
{
    // Buttons_InitGroup sets Selected to 0. It is put back to -1 so that no tab counts as chosen
    // before a terminal arrives.
    if (!Buttons_InitGroup(Tabs, TabCount))
        return false;
    Tabs.Selected = None;
    // A failure partway returns false and keeps the tabs already made in the group.
    for (int32_t i = 0; i < Tabs.Count; ++i) {
        TclTerminalButton* tab = TerminalMenu_NewButton(MainPageList->Form);
        if (!tab)
            return false;
        Tabs.Controls[size_t(i)] = tab;
    }
    // Only the first tab gets a fixed left; TerminalMenu_Layout places the others after it.
    Tabs.Controls[0]->SetLeft(TabLeft);
    return true;
}

void TerminalMenu_UpdateTexts()
{
    for (int32_t i = 0; i < Tabs.Count; ++i) {
        TclTerminalButton* tab = TerminalMenu_Tab(i);
        if (!tab)
            continue;
        MainText_ApplyFont(tab);
        tab->SetCaption(TabCaption(i + 1));
    }
    TerminalMenu_Layout();
}

void TerminalMenu_Layout()
{
    TclTerminalButton* first = TerminalMenu_Tab(0);
    if (!first)
        return;
    // Hidden tabs take no room, because x moves on only by the width of visible tabs. Example: tab
    // 0 at 24 and 120 wide, tab 1 hidden, tab 2 visible; tabs 1 and 2 both get left 144.
    int x = first->GetLeft();
    for (int32_t i = 0; i < Tabs.Count; ++i) {
        TclTerminalButton* tab = TerminalMenu_Tab(i);
        if (!tab)
            continue;
        if (i > 0)
            tab->SetLeft(x);
        if (tab->GetVisible())
            x += tab->GetWidth();
    }
}

void TerminalMenu_Select(int32_t index)
{
    clLedStripController* terminal = TerminalOfTab(index);
    // Both the index and the terminal must match, so a tab that now holds a different terminal
    // still redraws the page.
    const bool unchanged = index == Tabs.Selected && terminal == CurrentTerminal;
    // Buttons_Select disables the chosen tab and enables the others; with -1, every tab is
    // enabled.
    Buttons_Select(Tabs, index);
    CurrentTerminal = terminal;
    // Every text of the lighting service refreshes the tabs: redrawing the
    // page for the same terminal would drop what the user is editing on it.
    if (!unchanged)
        MainUi_RefreshActivePage();
}

void TerminalMenu_OnClick(TObject* sender)
{
    const int32_t index = Buttons_IndexOf(sender, Tabs);
    if (index == None)
        return;
    TerminalMenu_Select(index);
}

int32_t TerminalMenu_CountTerminals()
{
    int32_t n = 0;
    for (int32_t i = 0; i < Tabs.Count; ++i)
        if (TerminalOfTab(i))
            ++n;
    return n;
}

// Skips slots whose button was never made, because TerminalMenu_AddTerminal writes into the tab
// this returns.
int32_t TerminalMenu_FirstFreeTab()
{
    for (int32_t i = 0; i < Tabs.Count; ++i)
        if (TerminalMenu_Tab(i) && !TerminalOfTab(i))
            return i;
    return None;
}

int32_t TerminalMenu_FirstUsedTab()
{
    for (int32_t i = 0; i < Tabs.Count; ++i)
        if (TerminalOfTab(i))
            return i;
    return None;
}

int32_t TerminalMenu_FindTerminal(const clLedStripController* terminal)
{
    if (!terminal)
        return None;
    for (int32_t i = 0; i < Tabs.Count; ++i)
        if (TerminalOfTab(i) == terminal)
            return i;
    return None;
}

void TerminalMenu_ShowUsedTabs()
{
    for (int32_t i = 0; i < Tabs.Count; ++i)
        if (TclTerminalButton* tab = TerminalMenu_Tab(i))
            tab->SetVisible(tab->Terminal != nullptr);
}

void TerminalMenu_Refresh()
{
    const int32_t n = TerminalMenu_CountTerminals();
    if (n == 0) {
        // Only an open edit ends: ending none rebuilds every monitor's strips
        // (start, service texts, suspend all come here without a terminal).
        if (LedStrip_Editing)
            MainUi_EndEdit();
        TerminalMenu_Select(None);
        Buttons_SetVisible(Tabs, false);
        TclFrameMessage_ShowId(MsgNoTerminal);
        return;
    }
    // A single terminal is chosen at once and needs no tabs, so the row stays hidden.
    if (n == 1) {
        TerminalMenu_Select(TerminalMenu_FirstUsedTab());
        Buttons_SetVisible(Tabs, false);
    } else {
        // A choice already made is kept, so adding another terminal does not move the page away
        // from the one on screen.
        if (Tabs.Selected == None)
            TerminalMenu_Select(TerminalMenu_FirstUsedTab());
        TerminalMenu_ShowUsedTabs();
        TerminalMenu_Layout();
    }
    // Straight from one message to the other: the page list stays locked once.
    if (IrelCom_Linked)
        TclFrameMessage_ShowId(MsgTerminalLinked);
    else
        TclFrameMessage_Hide();
}

void TerminalMenu_AddTerminal(clLedStripController* terminal)
{
    const int32_t tab = TerminalMenu_FirstFreeTab();
    // When all eight tabs are taken, or the terminal is null, nothing changes.
    if (tab == None || !terminal)
        return;
    TerminalMenu_Tab(tab)->Terminal = terminal;
    TerminalMenu_Refresh();
}

void TerminalMenu_RemoveTerminal(clLedStripController* terminal)
{
    const int32_t tab = TerminalMenu_FindTerminal(terminal);
    if (tab == None)
        return;
    TerminalMenu_Tab(tab)->Terminal = nullptr;
    // Clearing Selected makes Refresh pick the first used tab again when two or more terminals
    // remain.
    if (tab == Tabs.Selected)
        Tabs.Selected = None;
    TerminalMenu_Refresh();
}

TclTerminalButton* TerminalMenu_Tab(int32_t index)
{
    // Buttons_Get gives null for any index out of range, -1 included.
    return static_cast<TclTerminalButton*>(Buttons_Get(Tabs, index));
}

int32_t TerminalMenu_Selected()
{
    return Tabs.Selected;
}
