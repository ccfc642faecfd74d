#pragma once

#include "events.h"
#include "quonobject.h"

#include <windows.h>

#include <shellapi.h>

#include <cstdint>

class TclTrayIcon;

using TTrayIconEvent = TClosure<TclTrayIcon*>;

// Click events of an icon, as the callback's mouse message gives them.
enum : int32_t {
    kTrayLeftClick = 1,
    kTrayLeftDoubleClick = 2,
    kTrayRightClick = 3,
    kTrayRightDoubleClick = 4,
    kTrayMiddleClick = 5,
    kTrayMiddleDoubleClick = 6,
};

// One handler of an icon's event.
class TclTrayIconFunction : public clQuonObject {
public:
    TclTrayIconFunction* GetNext() const { return static_cast<TclTrayIconFunction*>(Next); }

    TTrayIconEvent OnEvent;
    int32_t EventId = 0;
};

// One notification-area icon with its shell record; owns its handlers.
class TclTrayIcon : public clQuonObjectList {
public:
    TclTrayIcon();
    ~TclTrayIcon() override;

    TclTrayIcon* GetNext() const { return static_cast<TclTrayIcon*>(Next); }

    void SetCallbackMessage(UINT message);
    bool AddIcon();
    bool Show() { return AddIcon(); }
    bool DeleteIcon();
    bool ModifyIcon();
    // A null handle takes the icon out of the notification area.
    void SetIcon(HICON icon);
    // Texts longer than the tip holds are cut; an empty text clears the tip.
    void SetTip(const wchar_t* text);

    void AddFunction(int32_t eventId, TTrayIconEvent event);
    TclTrayIconFunction* FindFunction(int32_t eventId) const;
    bool CallFunction(int32_t eventId);
    void ProcessMessage(UINT message, WPARAM wParam, LPARAM lParam);

    uint8_t Shown = 0;
    uint32_t LastMouseMessage = 0;
    NOTIFYICONDATAW IconData;
    int32_t Reserved = 0;
    // The program asked for the icon and has not deleted it since: a new
    // taskbar gets it again, also when the first add failed.
    uint8_t AddRequested = 0;

private:
    void ProcessMouseMessage(UINT mouseMessage);
    void ReAddAfterTaskbarCreated();
};

// The icons of one window.
class TclTrayIconList : public clQuonObjectList {
public:
    TclTrayIcon* AddIcon(UINT message);
    void SetWindow(HWND window);
    void ProcessMessage(UINT message, WPARAM wParam, LPARAM lParam);

    HWND Window = nullptr;
};

// Longest tip the icon shows, in characters.
constexpr size_t kTrayTipMaxChars = 63;

// The registered message that the shell broadcasts when the taskbar is (re)created.
UINT TrayIcon_TaskbarCreatedMessage();

// The program's one list of icons, made on first use.
bool TrayIcon_CreateList();
TclTrayIcon* TrayIcon_AddIcon(UINT message);
void TrayIcon_SetWindow(HWND window);
void TrayIcon_ProcessMessage(UINT message, WPARAM wParam, LPARAM lParam);
void TrayIcon_FreeList();
