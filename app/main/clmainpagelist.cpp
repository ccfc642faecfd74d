/*
 * Keeps the process's one page list and hands each of its lifecycle calls and main-window events
 * on to free functions. Construction runs the process setup and destruction the UI shutdown. Lock
 * and Unlock keep a count of nested modal pop-ups, so only the outermost pair dims the window. The
 * form-close handler marks the application window as closing before anything else is stopped.
 */
#include "clmainpagelist.h"

#include "appmainutil.h"
#include "editmodefun.h"
#include "formmainutil.h"
#include "frmmain.h"
#include "mainpopupmaskutil.h"
#include "mainuifun.h"
#include "menubuttonsutil.h"
#include "panelwaitingutil.h"
#include "terminalmenuutil.h"

// Set and cleared by TFormMain: made in its constructor, deleted and nulled in FormDestroy.
clMainPageList* MainPageList = nullptr;

clCustomPageList* MainUi_Pages()
{
    return MainPageList;
}

TForm* MainUi_Form()
{
    return MainPageList ? MainPageList->Form : nullptr;
}

// Runs before TFormMain stores Form, so the setup steps (random seed, error mode, privileges,
// folders) must not touch the form.
clMainPageList::clMainPageList()
{
    MainUi_ProcessSetup();
}

clMainPageList::~clMainPageList()
{
    MainUi_Shutdown();
}

void clMainPageList::UpdateTexts()
{
    MainUi_ApplyLanguage();
    clCustomPageList::UpdateTexts();
}

bool clMainPageList::SetActivePage(clCustomPage* page)
{
    return clCustomPageList::SetActivePage(page);
}

void clMainPageList::Lock()
{
    // Only the outermost lock dims. With two pop-ups open, the first makes the depth 1 and shows
    // the mask; the second makes it 2 and returns at once.
    if (++ModalDepth > 1)
        return;
    MainPopupMask_Show();
    FormMain_OnLock();
    clCustomPageList::Lock();
}

void clMainPageList::Unlock()
{
    // Held at 0: an unlock without its lock must not make the next lock a
    // deeper level that leaves the window undimmed.
    ModalDepth = ModalDepth > 0 ? ModalDepth - 1 : 0;
    if (ModalDepth > 0)
        return;
    // The reverse order of Lock: base unlock, form hook, then the mask hidden last.
    clCustomPageList::Unlock();
    FormMain_OnUnlock();
    MainPopupMask_Hide();
}

bool clMainPageList::Create()
{
    return MainUi_CreateWindow();
}

bool clMainPageList::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    return MainUi_HandleMessage(message, wParam, lParam, result);
}

void clMainPageList::OnMainTimer(TObject*)
{
    MainUi_TimerTick();
}
void clMainPageList::OnDeviceTimer(TObject*)
{
    MainUi_DeviceTick();
}
void clMainPageList::OnFormActivate(TObject*)
{
    MainUi_StartSequence();
}
void clMainPageList::OnFormResize(TObject*)
{
    MainUi_KeepSize();
}
void clMainPageList::OnFormClose(TObject*, TCloseAction&)
{
    // Marked first, so that a copy started from now on skips this window (FindCopyWindow ignores
    // windows marked closing) and waits to take over instead of restoring it.
    AppMain_MarkClosing();
    MainUi_StopLedOutput();
}
void clMainPageList::OnTrayQuitClick(TObject*)
{
    MainUi_Quit();
}
void clMainPageList::OnTrayShowClick(TObject*)
{
    MainUi_ShowFromTray();
}
void clMainPageList::OnTrayLeftClick(TclTrayIcon*)
{
    MainUi_ShowFromTray();
}
void clMainPageList::OnTrayRightClick(TclTrayIcon*)
{
    MainUi_PopupTrayMenu();
}
void clMainPageList::OnWaitingTimer(TObject*)
{
    PanelWaiting_OnTimer();
}
void clMainPageList::OnCloseButtonClick(TObject*)
{
    // The close button hides to the tray; quitting goes through the tray menu.
    MainUi_HideToTray();
}
void clMainPageList::OnMinimizeButtonClick(TObject*)
{
    MainUi_Minimize();
}
void clMainPageList::OnSettingsButtonClick(TObject*)
{
    MainUi_OpenSettings();
}
void clMainPageList::OnPageMenuClick(TObject* sender)
{
    MenuButtons_OnClick(sender);
}
void clMainPageList::OnTerminalMenuClick(TObject* sender)
{
    TerminalMenu_OnClick(sender);
}

void clMainPageList::OnResetButtonClick(TObject*)
{
    MainUi_Reset();
}

void clMainPageList::OnSaveButtonClick(TObject*)
{
    MainUi_Save();
}
