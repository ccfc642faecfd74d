/*
 * Drives a TTimer through a hidden message-only window whose WM_TIMER messages call the handler.
 * Each setter stores its value and calls UpdateTimer, which kills any running system timer and
 * starts a new one only when the timer is enabled, has a nonzero interval and has a handler. The
 * window is made on the first start and holds the object's pointer in its user data, which
 * TimerWindowProc reads; the destructor clears that pointer before destroying the window.
 */
#include "timers.h"

#include "windowclass.h"

namespace {
constexpr UINT_PTR kTimerId = 1;
}

LRESULT CALLBACK TimerWindowProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto* timer = reinterpret_cast<TTimer*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // A zero user-data pointer, before it is set or after the destructor clears it, sends the
    // message to the default procedure.
    if (msg == WM_TIMER && timer && wParam == kTimerId) {
        try {
            timer->Tick();
        } catch (...) {
            // The exception is kept from escaping the window procedure into the system's dispatch.
            HandleLibraryException();
        }
        return 0;
    }
    return DefWindowProcW(window, msg, wParam, lParam);
}

TTimer::TTimer(TComponent* owner)
    : TComponent(owner)
{
}

TTimer::~TTimer()
{
    if (!FWindow)
        return;
    KillTimer(FWindow, kTimerId);
    // Cleared first so that messages arriving while the window is destroyed never reach the object
    // being freed.
    SetWindowLongPtrW(FWindow, GWLP_USERDATA, 0);
    DestroyWindow(FWindow);
}

void TTimer::SetEnabled(bool enabled)
{
    if (enabled == FEnabled)
        return;
    FEnabled = enabled;
    UpdateTimer();
}

void TTimer::SetInterval(unsigned interval)
{
    if (interval == FInterval)
        return;
    FInterval = interval;
    UpdateTimer();
}

void TTimer::SetOnTimer(TNotifyEvent handler)
{
    // Unlike the other setters, this one has no equality check, so setting the same handler again
    // restarts the interval.
    FOnTimer = handler;
    UpdateTimer();
}

void TTimer::UpdateTimer()
{
    if (FWindow && FRunning)
        KillTimer(FWindow, kTimerId);
    FRunning = false;
    if (!FEnabled || FInterval == 0 || !FOnTimer)
        return;
    if (!FWindow) {
        if (!EnsureWindowClass(L"TTimerWindow", TimerWindowProc))
            return;
        FWindow = CreateWindowExW(0, L"TTimerWindow", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
            GetModuleHandleW(nullptr), nullptr);
        if (!FWindow)
            return;
        SetWindowLongPtrW(FWindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    // FRunning stays false if SetTimer fails, so the next update skips KillTimer.
    FRunning = SetTimer(FWindow, kTimerId, FInterval, nullptr) != 0;
}

void TTimer::Tick()
{
    // A WM_TIMER already queued before the timer was disabled or its handler cleared is dropped
    // here.
    if (FEnabled && FOnTimer)
        FOnTimer(this);
}
