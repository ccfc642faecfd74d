/*
 * Builds the notification-area icon and its pop-up menu of Show, a separator and Quit, with each
 * click going to a clMainPageList handler. The menu and items live in one file-level record, with
 * the main form as the menu's owner. TrayPopMenu_CreateMenu fills the record.
 * TrayPopMenu_UpdateTexts sets the captions, and makes the menu again when its reading order
 * differs from the form's. TrayPopMenu_Popup opens the menu at the mouse. The icon reports to the
 * main form's window through TrayPopMenu_IconMessage.
 */
#include "traypopmenuutil.h"

#include "application.h"
#include "appmainutil.h"
#include "clmainpagelist.h"
#include "frmmain.h"
#include "menus.h"
#include "screen.h"
#include "trayiconutil.h"

#include <new>

namespace {

constexpr int32_t MsgShow = 20020;
constexpr int32_t MsgQuit = 20021;

struct TrayMenuRecord {
    TPopupMenu* Menu = nullptr;
    TMenuItem* Show = nullptr;
    TMenuItem* Separator = nullptr;
    TMenuItem* Quit = nullptr;
};

TrayMenuRecord Tray;

// Appends to Tray.Menu, so the menu must exist already. Returns null when the item cannot be made,
// and then nothing is added.
TMenuItem* AddItem(const wchar_t* caption, TNotifyEvent click)
{
    TMenuItem* item = new (std::nothrow) TMenuItem(Tray.Menu);
    if (!item)
        return nullptr;
    item->SetCaption(caption);
    item->OnClick = click;
    Tray.Menu->GetItems()->Add(item);
    return item;
}

} // namespace

void TrayPopMenu_ClearGlobals()
{
    // Only forgets the pointers; freeing the menu is left to the caller or the menu's owner.
    Tray = TrayMenuRecord();
}

bool TrayPopMenu_CreateMenu()
{
    TFormMain* form = MainPageList->Form;
    Tray.Menu = new (std::nothrow) TPopupMenu(form);
    if (!Tray.Menu)
        return false;
    Tray.Menu->SetAutoHotkeys(maAutomatic);
    // With automatic pop-up off, the menu opens only through TrayPopMenu_Popup.
    Tray.Menu->SetAutoPopup(false);
    Tray.Menu->SetParentBiDiMode(false);
    // The menu copies the form's reading order, which TrayPopMenu_UpdateTexts later compares
    // against.
    Tray.Menu->SetBiDiMode(form->GetBiDiMode());
    Tray.Show = AddItem(L"", MakeEvent<&clMainPageList::OnTrayShowClick>(MainPageList));
    Tray.Separator = AddItem(L"-", TNotifyEvent());
    Tray.Quit = AddItem(L"", MakeEvent<&clMainPageList::OnTrayQuitClick>(MainPageList));
    // If any item fails, the whole menu is deleted and the record emptied, so a null Tray.Menu
    // always means there is no menu.
    if (!Tray.Show || !Tray.Separator || !Tray.Quit) {
        delete Tray.Menu;
        TrayPopMenu_ClearGlobals();
        return false;
    }
    return true;
}

void TrayPopMenu_UpdateTexts()
{
    if (!Tray.Menu)
        return;
    // The form is always left to right by now; a menu of another reading
    // order is made again.
    if (Tray.Menu->GetBiDiMode() != MainPageList->Form->GetBiDiMode()) {
        delete Tray.Menu;
        TrayPopMenu_ClearGlobals();
        // If the new menu cannot be made, no menu is left and no captions are set.
        if (!TrayPopMenu_CreateMenu())
            return;
    }
    Tray.Show->SetCaption(AppMain_FormatMsgWithTitle(MsgShow));
    Tray.Quit->SetCaption(AppMain_FormatMsgWithTitle(MsgQuit));
}

void TrayPopMenu_Popup()
{
    if (!Tray.Menu)
        return;
    // Stays at 0,0 if GetCursorPos fails.
    POINT cursor = { 0, 0 };
    GetCursorPos(&cursor);
    // Foreground first, or the menu stays open when the user clicks elsewhere.
    TForm* active = Screen->GetActiveForm();
    if (active && active->HandleAllocated())
        SetForegroundWindow(active->GetHandle());
    Tray.Menu->Popup(cursor.x, cursor.y);
}

UINT TrayPopMenu_CallbackMessage()
{
    return TrayPopMenu_IconMessage;
}

bool TrayPopMenu_CreateTrayIcon()
{
    // The icon takes the application's icon and title. Right and left clicks go to the page list,
    // and messages go to the main form's window.
    TclTrayIcon* icon = TrayIcon_AddIcon(TrayPopMenu_CallbackMessage());
    if (!icon)
        return false;
    icon->SetIcon(Application->GetIcon());
    icon->SetTip(Application->GetTitle().c_str());
    icon->AddFunction(kTrayRightClick, MakeEvent<&clMainPageList::OnTrayRightClick>(MainPageList));
    icon->AddFunction(kTrayLeftClick, MakeEvent<&clMainPageList::OnTrayLeftClick>(MainPageList));
    TrayIcon_SetWindow(MainPageList->Form->GetHandle());
    icon->Show();
    return true;
}

// Brings the application back from a minimized or hidden taskbar state, then handles the pending
// messages at once.
void TrayPopMenu_RestoreApplication()
{
    Application->Restore();
    SetForegroundWindow(Application->GetHandle());
    Application->ProcessMessages();
}
