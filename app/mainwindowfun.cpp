// The main window's showing and hiding, its size guard, and what the
// lighting engine tells it.
#include "mainuifun.h"

#include "application.h"
#include "clmainpagelist.h"
#include "formmainutil.h"
#include "frameverifydirectionutil.h"
#include "frmmain.h"
#include "irelterminallist.h"
#include "mainuihooks.h"
#include "traypopmenuutil.h"

namespace {

constexpr int ClientWidth = FormMain_ClientWidth;
constexpr int ClientHeight = FormMain_ClientHeight;

// Starts true. The tray and minimize calls clear it, and only MainUi_ShowFromTray sets it again.
bool WindowShown = true;

// Passes the lighting engine's link change and terminal removal on to the terminal list and the
// direction check. It takes effect through MainUi_SetHooks in the install and remove calls below.
class clMainWindowHooks : public clMainUiHooks {
public:
    void OnServiceLinkChanged() override
    {
        IrelTerminal_ApplyLinked();
    }
    void OnTerminalRemoved(clLedStripController* terminal) override
    {
        FrameVerifyDirection_OnTerminalRemoved(terminal);
    }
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
    // Unlike MainUi_HideToTray, this keeps the taskbar button.
    WindowShown = false;
    Application->Minimize();
    Application->ProcessMessages();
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
    // The resize handler is detached while the size is set back, so these setters do not trigger
    // it. It is attached again at the end.
    form->OnResize = TNotifyEvent();
    if (form->GetClientWidth() != ClientWidth)
        form->SetClientWidth(ClientWidth);
    if (form->GetClientHeight() != ClientHeight)
        form->SetClientHeight(ClientHeight);
    form->OnResize = MakeEvent<&clMainPageList::OnFormResize>(MainPageList);
}

void MainUi_InstallHooks()
{
    MainUi_SetHooks(&Hooks);
}

void MainUi_RemoveHooks()
{
    MainUi_SetHooks(nullptr);
}
