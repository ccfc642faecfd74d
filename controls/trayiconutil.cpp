/*
 * Keeps notification-area icons for a window and routes their mouse callbacks to handlers. Each
 * TclTrayIcon holds the record it passes to Shell_NotifyIconW and a list of handlers keyed by
 * event id. A TclTrayIconList holds one window's icons and hands every window message to each of
 * them. Shown tracks whether the shell has the icon and AddRequested whether the program wants it,
 * so setters send NIM_MODIFY only to a shown icon and a recreated taskbar gets requested icons
 * back. The free functions keep one process-wide list, made on first use.
 */
#include "trayiconutil.h"

#include <cstring>
#include <new>

#if RIMO_32BIT
static_assert(sizeof(NOTIFYICONDATAW) == 956, "the full shell record of the 32-bit system");
#endif

TclTrayIcon::TclTrayIcon()
{
    std::memset(&IconData, 0, sizeof(IconData));
    IconData.cbSize = sizeof(IconData);
}

TclTrayIcon::~TclTrayIcon()
{
    DeleteIcon();
}

void TclTrayIcon::SetCallbackMessage(UINT message)
{
    // The callback message doubles as the icon id, so icons of one window added with different
    // messages stay apart in the shell, which tells icons by window and id.
    IconData.uID = message;
    IconData.uCallbackMessage = message;
    IconData.uFlags |= NIF_MESSAGE;
}

bool TclTrayIcon::AddIcon()
{
    // Set before the add, so that a failed add still leaves the request for
    // ReAddAfterTaskbarCreated to repeat.
    AddRequested = 1;
    if (Shown)
        return true;
    if (!Shell_NotifyIconW(NIM_ADD, &IconData))
        return false;
    Shown = 1;
    return true;
}

bool TclTrayIcon::DeleteIcon()
{
    AddRequested = 0;
    if (Shown) {
        Shell_NotifyIconW(NIM_DELETE, &IconData);
        Shown = 0;
    }
    return true;
}

bool TclTrayIcon::ModifyIcon()
{
    // An icon that is not shown is not sent to the shell; its changes stay in the record for the
    // next add.
    return Shown && Shell_NotifyIconW(NIM_MODIFY, &IconData);
}

void TclTrayIcon::SetIcon(HICON icon)
{
    if (icon == IconData.hIcon)
        return;
    IconData.hIcon = icon;
    // Without a handle the flag is dropped and the icon removed, which also clears AddRequested,
    // so a new taskbar does not bring it back.
    if (!icon) {
        IconData.uFlags &= ~NIF_ICON;
        DeleteIcon();
        return;
    }
    IconData.uFlags |= NIF_ICON;
    if (Shown)
        ModifyIcon();
}

void TclTrayIcon::SetTip(const wchar_t* text)
{
    size_t length = text ? wcslen(text) : 0;
    // For a 70-character text the length becomes 63, or 62 when the 63rd unit is a high surrogate;
    // the terminator then goes at that index.
    if (length > kTrayTipMaxChars) {
        length = kTrayTipMaxChars;
        // Never keep half of a surrogate pair.
        if (IS_HIGH_SURROGATE(text[length - 1]))
            --length;
    }
    static_assert(
        kTrayTipMaxChars < sizeof(IconData.szTip) / sizeof(IconData.szTip[0]), "tip and its null fit");
    if (length)
        std::memcpy(IconData.szTip, text, length * sizeof(wchar_t));
    IconData.szTip[length] = L'\0';
    IconData.uFlags |= NIF_TIP;
    if (Shown)
        ModifyIcon();
}

void TclTrayIcon::AddFunction(int32_t eventId, TTrayIconEvent event)
{
    auto* function = new (std::nothrow) TclTrayIconFunction;
    if (!function)
        return;
    function->EventId = eventId;
    function->OnEvent = event;
    Append(function);
    function->Owner = this;
}

TclTrayIconFunction* TclTrayIcon::FindFunction(int32_t eventId) const
{
    // Handlers are searched in the order they were appended, so of two handlers for one event id
    // only the first is ever called.
    for (auto* f = static_cast<TclTrayIconFunction*>(First()); f; f = f->GetNext()) {
        if (f->EventId == eventId)
            return f;
    }
    return nullptr;
}

bool TclTrayIcon::CallFunction(int32_t eventId)
{
    TclTrayIconFunction* function = FindFunction(eventId);
    if (!function || !function->OnEvent.IsSet())
        return false;
    function->OnEvent(this);
    return true;
}

void TclTrayIcon::ProcessMessage(UINT message, WPARAM, LPARAM lParam)
{
    if (message == IconData.uCallbackMessage) {
        ProcessMouseMessage(static_cast<UINT>(lParam));
        return;
    }
    UINT taskbarCreated = TrayIcon_TaskbarCreatedMessage();
    if (taskbarCreated && message == taskbarCreated)
        ReAddAfterTaskbarCreated();
}

void TclTrayIcon::ProcessMouseMessage(UINT mouseMessage)
{
    switch (mouseMessage) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        // A down only records which button went down.
        LastMouseMessage = mouseMessage;
        return;
    // Trace: WM_LBUTTONDOWN (0x201) then WM_LBUTTONUP (0x202) gives 0x202 - 1 == 0x201 and fires
    // kTrayLeftClick; a left down followed by a right up (0x205) fires nothing.
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
        // Each button's up follows its down by one message number.
        if (LastMouseMessage == mouseMessage - 1)
            CallFunction(mouseMessage == WM_LBUTTONUP ? kTrayLeftClick
                    : mouseMessage == WM_RBUTTONUP    ? kTrayRightClick
                                                      : kTrayMiddleClick);
        return;
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK: {
        int32_t event = mouseMessage == WM_LBUTTONDBLCLK ? kTrayLeftDoubleClick
            : mouseMessage == WM_RBUTTONDBLCLK           ? kTrayRightDoubleClick
                                                         : kTrayMiddleDoubleClick;
        // A handled double click becomes the last message, so the left up that follows 0x203 finds
        // 0x201 unmatched and fires no click; an unhandled one leaves the earlier down in place
        // and the up still counts as a click.
        if (CallFunction(event))
            LastMouseMessage = mouseMessage;
        return;
    }
    default:
        return;
    }
}

// A restarted shell has forgotten every icon, and an add that failed while
// the shell was starting (at logon) gets its second chance here.
void TclTrayIcon::ReAddAfterTaskbarCreated()
{
    if (!AddRequested)
        return;
    // Cleared so that AddIcon really sends NIM_ADD instead of returning at once.
    Shown = 0;
    if (AddIcon())
        return;
    // The message also comes while the taskbar keeps its icons; an add of an
    // icon it holds fails, and the icon must still be deleted at the end.
    if (Shell_NotifyIconW(NIM_MODIFY, &IconData))
        Shown = 1;
}

TclTrayIcon* TclTrayIconList::AddIcon(UINT message)
{
    auto* icon = new (std::nothrow) TclTrayIcon;
    if (!icon)
        return nullptr;
    Append(icon);
    icon->Owner = this;
    icon->SetCallbackMessage(message);
    icon->IconData.hWnd = Window;
    return icon;
}

void TclTrayIconList::SetWindow(HWND window)
{
    Window = window;
    for (auto* icon = static_cast<TclTrayIcon*>(First()); icon; icon = icon->GetNext())
        icon->IconData.hWnd = window;
}

void TclTrayIconList::ProcessMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    for (auto* icon = static_cast<TclTrayIcon*>(First()); icon; icon = icon->GetNext())
        icon->ProcessMessage(message, wParam, lParam);
}

UINT TrayIcon_TaskbarCreatedMessage()
{
    static const UINT message = RegisterWindowMessageW(L"TaskbarCreated");
    return message;
}

namespace {
TclTrayIconList* g_trayIcons = nullptr;
}

bool TrayIcon_CreateList()
{
    if (!g_trayIcons)
        g_trayIcons = new (std::nothrow) TclTrayIconList;
    return g_trayIcons != nullptr;
}

TclTrayIcon* TrayIcon_AddIcon(UINT message)
{
    if (!TrayIcon_CreateList())
        return nullptr;
    return g_trayIcons->AddIcon(message);
}

void TrayIcon_SetWindow(HWND window)
{
    if (TrayIcon_CreateList())
        g_trayIcons->SetWindow(window);
}

void TrayIcon_ProcessMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (g_trayIcons)
        g_trayIcons->ProcessMessage(message, wParam, lParam);
}

void TrayIcon_FreeList()
{
    delete g_trayIcons;
    // Cleared so that a later TrayIcon_CreateList makes a new list and TrayIcon_ProcessMessage
    // does nothing meanwhile.
    g_trayIcons = nullptr;
}
