/*
 * Runs the hint pop-up with two timers. The mouse routing reports the control under the mouse. The
 * show timer waits HintPause before ShowHint sizes the pop-up and places it under the cursor, and
 * the hide timer takes it down after HintHidePause. The pop-up window finds its manager through
 * GWLP_USERDATA and paints the stored text. HintManager hands out one shared instance.
 */
#include "hints.h"

#include "wincontrol.h"
#include "windowclass.h"

namespace {
constexpr int kPadding = 3;
}

LRESULT CALLBACK HintWindowProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // USERDATA is 0 before EnsureWindow sets it and after the destructor clears it, so painting is
    // skipped then.
    auto* manager = reinterpret_cast<THintManager*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        if (manager)
            manager->Paint(dc);
        EndPaint(window, &ps);
        return 0;
    }
    // Erasing is skipped because Paint fills the whole client area.
    case WM_ERASEBKGND:
        return 1;
    // HTTRANSPARENT passes mouse messages to the window beneath, and MA_NOACTIVATE keeps a click
    // from activating the pop-up.
    case WM_NCHITTEST:
        return HTTRANSPARENT;
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    default:
        return DefWindowProcW(window, msg, wParam, lParam);
    }
}

THintManager::THintManager()
    : FShowTimer(nullptr)
    , FHideTimer(nullptr)
{
    FShowTimer.SetEnabled(false);
    FHideTimer.SetEnabled(false);
    FShowTimer.SetOnTimer(MakeEvent<&THintManager::OnShowTimer>(this));
    FHideTimer.SetOnTimer(MakeEvent<&THintManager::OnHideTimer>(this));
    FFont.SetColor(clInfoText);
}

THintManager::~THintManager()
{
    if (FWindow) {
        SetWindowLongPtrW(FWindow, GWLP_USERDATA, 0);
        DestroyWindow(FWindow);
    }
}

THintManager* HintManager()
{
    // Never destroyed, like the screen: mouse routing may reach it during the exit.
    static auto* manager = new THintManager();
    return manager;
}

void THintManager::MouseControlChanged(TControl* control)
{
    // Staying over the same control while a hint is pending or shown changes nothing, so the pause
    // is not restarted.
    if (control == FControl && (FShowing || FShowTimer.GetEnabled()))
        return;
    HideHint();
    FControl = nullptr;
    if (!control || !control->GetShowHint() || control->GetHint().empty())
        return;
    FControl = control;
    FShowTimer.SetInterval(HintPause);
    FShowTimer.SetEnabled(true);
}

void THintManager::MousePressed()
{
    HideHint();
    FControl = nullptr;
}

void THintManager::OnShowTimer(TObject*)
{
    FShowTimer.SetEnabled(false);
    // The control may have been destroyed, left or hidden during the pause, so it is checked again
    // before showing.
    if (TControl::IsAlive(FControl) && MouseControl() == FControl && FControl->IsShowing())
        ShowHint();
}

void THintManager::OnHideTimer(TObject*)
{
    HideHint();
}

bool THintManager::EnsureWindow()
{
    if (FWindow)
        return true;
    if (!EnsureWindowClass(L"THintWindow", HintWindowProc))
        return false;
    FWindow = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, L"THintWindow", L"",
        WS_POPUP | WS_BORDER, 0, 0, 0, 0, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (FWindow)
        SetWindowLongPtrW(FWindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    return FWindow != nullptr;
}

// The face and character set of the form the control lies on: the programs set
// them there for the language's texts, and the default face lacks the glyphs
// of some languages.
void THintManager::TakeFormFace()
{
    const TControl* form = FControl;
    // Climbs to the topmost parent, which is taken as the form.
    while (form->GetParent())
        form = form->GetParent();
    FFont.SetName(form->GetFont()->GetName());
    FFont.SetCharset(form->GetFont()->GetCharset());
}

void THintManager::ShowHint()
{
    if (!EnsureWindow())
        return;
    FText = FControl->GetHint();
    TakeFormFace();
    HDC dc = GetDC(FWindow);
    HGDIOBJ old = SelectObject(dc, FFont.Handle());
    // DT_CALCRECT with DT_WORDBREAK wraps the text at 300 pixels and returns its height in bottom.
    RECT text = { 0, 0, 300, 0 };
    DrawTextW(
        dc, FText.c_str(), static_cast<int>(FText.size()), &text, DT_CALCRECT | DT_NOPREFIX | DT_WORDBREAK);
    SelectObject(dc, old);
    ReleaseDC(FWindow, dc);
    POINT cursor;
    GetCursorPos(&cursor);
    // Example: text measuring 120 x 13 gives a 128 x 21 window, with 3 pixels of padding per side
    // plus 1 for each border line.
    int width = text.right + 2 * kPadding + 2;
    int height = text.bottom + 2 * kPadding + 2;
    // Placed three quarters of a cursor height below the hot spot.
    int top = cursor.y + GetSystemMetrics(SM_CYCURSOR) * 3 / 4;
    SetWindowPos(FWindow, HWND_TOPMOST, cursor.x, top, width, height, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    InvalidateRect(FWindow, nullptr, FALSE);
    FShowing = true;
    FHideTimer.SetInterval(HintHidePause);
    FHideTimer.SetEnabled(true);
}

void THintManager::HideHint()
{
    // Both timers are stopped even when nothing is shown, which also cancels a pending show.
    FShowTimer.SetEnabled(false);
    FHideTimer.SetEnabled(false);
    if (!FShowing)
        return;
    FShowing = false;
    if (FWindow)
        ShowWindow(FWindow, SW_HIDE);
}

void THintManager::Paint(HDC dc)
{
    RECT r;
    GetClientRect(FWindow, &r);
    HBRUSH background = CreateSolidBrush(ColorToRGB(clInfoBk));
    FillRect(dc, &r, background);
    DeleteObject(background);
    HGDIOBJ old = SelectObject(dc, FFont.Handle());
    SetTextColor(dc, ColorToRGB(FFont.GetColor()));
    SetBkMode(dc, TRANSPARENT);
    InflateRect(&r, -kPadding, -kPadding);
    DrawTextW(dc, FText.c_str(), static_cast<int>(FText.size()), &r, DT_NOPREFIX | DT_WORDBREAK);
    SelectObject(dc, old);
}
