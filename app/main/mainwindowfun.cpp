// The main window's showing and hiding, its size guard, and what the
// lighting engine tells it.
#include "mainuifun.h"

#include "application.h"
#include "clmainpagelist.h"
#include "clpagedisplay.h"
#include "clpagezeplogo.h"
#include "formmainutil.h"
#include "frameverifydirectionutil.h"
#include "frmmain.h"
#include "irelcomclient.h"
#include "irelterminallist.h"
#include "mainuihooks.h"
#include "pagedisplayeditorutil.h"
#include "pagedisplayutil.h"
#include "pagezeplogoutil.h"
#include "tclmsgdialog.h"
#include "terminalmenuutil.h"
#include "traypopmenuutil.h"
#include "winmsgdialogfun.h"

namespace {

constexpr int ClientWidth = FormMain_ClientWidth;
constexpr int ClientHeight = FormMain_ClientHeight;

bool WindowShown = true;

// What the window shows for a terminal that came or went, on the screen at
// once: a removal goes on to send the strips dark, and on a device that no
// longer answers each send waits for its write limit, so the message loop may
// come round seconds later.
void PaintNow()
{
    TFormMain* form = MainPageList ? MainPageList->Form : nullptr;
    if (form && form->HandleAllocated())
        RedrawWindow(form->GetHandle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

class clMainWindowHooks : public clMainUiHooks {
public:
    void OnServiceLinkChanged() override
    {
        TerminalMenu_Refresh();
        IrelTerminal_ApplyLinked();
        // Opening the released terminals reset their headers, the one under
        // edit too (or under the direction check, which shows its own pattern).
        if (!IrelCom_Linked)
            PageDisplay_RelightEditedHeader();
    }
    void OnTerminalArrived(clLedStripController* terminal) override
    {
        TerminalMenu_AddTerminal(terminal);
        MainUi_RefreshActivePage();
        PaintNow();
    }
    void OnTerminalRemoved(clLedStripController* terminal) override
    {
        FrameVerifyDirection_OnTerminalRemoved(terminal);
        TerminalMenu_RemoveTerminal(terminal);
        MainUi_RefreshActivePage();
        PaintNow();
    }
    // The removal's refresh above still saw the leaving terminal on its monitors.
    void OnTerminalDetached(clLedStripController*) override { MainUi_RefreshActivePage(); }
};

clMainWindowHooks Hooks;

} // namespace

void MainUi_ShowFromTray()
{
    WindowShown = true;
    TrayPopMenu_RestoreApplication();
}

void MainUi_HideToTray()
{
    WindowShown = false;
    Application->Minimize();
    // Off the taskbar too: only the notification area keeps the program.
    ShowWindow(Application->GetHandle(), SW_HIDE);
    Application->ProcessMessages();
}

void MainUi_Minimize()
{
    WindowShown = false;
    Application->Minimize();
    Application->ProcessMessages();
}

bool MainUi_ModalOpen()
{
    if (MainPageList && MainPageList->ModalDepth > 0)
        return true;
    const tclMsgDialog* box = WinMsgDialog_Dialog();
    if (box && box->Shown)
        return true;
    // Any other modal loop (a form's, the system's box) disables its owner.
    TForm* form = MainPageList ? MainPageList->Form : nullptr;
    if (form && form->HandleAllocated() && !IsWindowEnabled(form->GetHandle()))
        return true;
    const HWND application = Application->GetHandle();
    return application && !IsWindowEnabled(application);
}

void MainUi_PopupTrayMenu()
{
    TrayPopMenu_Popup();
}

bool MainUi_WindowShown()
{
    return WindowShown;
}

void MainUi_KeepSize()
{
    TFormMain* form = MainPageList ? MainPageList->Form : nullptr;
    if (!form)
        return;
    form->OnResize = TNotifyEvent();
    if (form->GetClientWidth() != ClientWidth)
        form->SetClientWidth(ClientWidth);
    if (form->GetClientHeight() != ClientHeight)
        form->SetClientHeight(ClientHeight);
    form->OnResize = MakeEvent<&clMainPageList::OnFormResize>(MainPageList);
}

void MainUi_RefreshActivePage()
{
    clCustomPage* page = MainPageList ? MainPageList->ActivePage : nullptr;
    if (!page)
        return;
    if (page == PageDisplay)
        PageDisplay_RefreshTerminal();
    else if (page == PageZepLogo)
        PageZepLogo_RefreshTerminal();
}

void MainUi_InstallHooks()
{
    MainUi_SetHooks(&Hooks);
}

void MainUi_RemoveHooks()
{
    MainUi_SetHooks(nullptr);
}
