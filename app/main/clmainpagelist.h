#pragma once

#include "clcustompage.h"
#include "events.h"

#include <windows.h>

#include <cstdint>

class TFormMain;
class TclTrayIcon;

// The main window's page list: its two pages, the modal pop-up count with the
// dimming mask, the window-message entry and the handlers of every event of
// the main window (their closures carry the list as data).
class clMainPageList : public clCustomPageList {
public:
    clMainPageList();
    ~clMainPageList() override;

    void UpdateTexts() override;
    bool SetActivePage(clCustomPage* page) override;
    void Lock() override;
    void Unlock() override;
    virtual bool Create();
    // Never asks for its result to be used: the class library's stands.
    virtual bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

    void OnMainTimer(TObject* sender);
    void OnDeviceTimer(TObject* sender);
    void OnFormActivate(TObject* sender);
    void OnFormResize(TObject* sender);
    void OnFormClose(TObject* sender, TCloseAction& action);
    void OnTrayQuitClick(TObject* sender);
    void OnTrayShowClick(TObject* sender);
    void OnTrayLeftClick(TclTrayIcon* sender);
    void OnTrayRightClick(TclTrayIcon* sender);
    void OnWaitingTimer(TObject* sender);
    void OnResetButtonClick(TObject* sender);
    void OnSaveButtonClick(TObject* sender);
    void OnCloseButtonClick(TObject* sender);
    void OnMinimizeButtonClick(TObject* sender);
    void OnSettingsButtonClick(TObject* sender);
    void OnPageMenuClick(TObject* sender);
    void OnTerminalMenuClick(TObject* sender);

    int32_t ModalDepth = 0;
    TFormMain* Form = nullptr;
};

// The one page list of the process; null before the main form makes it and
// after the form is destroyed.
extern clMainPageList* MainPageList;
