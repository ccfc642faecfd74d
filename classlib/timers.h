#pragma once

#include "components.h"
#include "events.h"

#include <windows.h>

// A system timer on a hidden window of its own, so that its ticks arrive
// through any message loop, modal ones included. The system timer runs only
// while the timer is enabled and has an interval and a handler.
class TTimer : public TComponent {
public:
    explicit TTimer(TComponent* owner = nullptr);
    ~TTimer() override;

    bool GetEnabled() const { return FEnabled; }
    void SetEnabled(bool enabled);
    unsigned GetInterval() const { return FInterval; }
    void SetInterval(unsigned interval);
    TNotifyEvent GetOnTimer() const { return FOnTimer; }
    void SetOnTimer(TNotifyEvent handler);
    // True while the system timer is set.
    bool IsRunning() const { return FRunning; }

private:
    friend LRESULT CALLBACK TimerWindowProc(HWND, UINT, WPARAM, LPARAM);
    void UpdateTimer();
    void Tick();

    HWND FWindow = nullptr;
    bool FEnabled = true;
    unsigned FInterval = 1000;
    TNotifyEvent FOnTimer;
    bool FRunning = false;
};
