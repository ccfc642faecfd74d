#pragma once

#include "quonobject.h"

#include <windows.h>

#include <atomic>
#include <cstdint>

class clDxgiCaptureTargetLedThread;
class clDxgiOutput;
class clLedStrip;
class clLedStripController;

// Which part of its terminal's headers a monitor lights.
enum MonitorRole : int32_t {
    MonitorRole_None = 0,
    MonitorRole_Single = 1,
    MonitorRole_LeftOfTwo = 2,
    MonitorRole_RightOfTwo = 3,
    MonitorRole_LeftOfThree = 4,
    MonitorRole_MiddleOfThree = 5,
    MonitorRole_RightOfThree = 6,
};

// The lighting engine's view of one display output. The lock guards the four
// strips against the monitor's LED thread; a thread holding it may take the
// terminal's lock, never the reverse.
class clLedMonitor : public clQuonObject {
public:
    clLedMonitor();
    ~clLedMonitor() override;

    virtual bool IsClass(const char* name) const;
    void Lock();
    void Unlock();

    clDxgiOutput* Output = nullptr; // not owned
    // The output's desktop rectangle when the monitor was made.
    RECT DesktopRect = { 0, 0, 0, 0 };
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t PreviewWidth = 0;
    int32_t PreviewHeight = 0;
    clLedStripController* Terminal = nullptr; // not owned
    int32_t Role = MonitorRole_None;
    clLedStrip* TopStrip = nullptr; // the strips are owned
    clLedStrip* BottomStrip = nullptr;
    clLedStrip* LeftStrip = nullptr;
    clLedStrip* RightStrip = nullptr;
    int32_t Number = 0; // 1, 2, 3 ... from left to right
    // Written by the main thread, read by the LED thread for every box.
    std::atomic<int32_t> InsetTop { 0 };
    std::atomic<int32_t> InsetBottom { 0 };
    std::atomic<int32_t> InsetLeft { 0 };
    std::atomic<int32_t> InsetRight { 0 };
    clDxgiCaptureTargetLedThread* LedThread = nullptr; // owned, with its source thread
    // Set by the main thread when it builds strips: the LED thread fills them
    // from the picture it holds, so they light without waiting for the
    // picture to change (a terminal plugged in on a still desktop).
    std::atomic<bool> RefillRequested { false };

private:
    void InitLock();

    CRITICAL_SECTION LockSection;
};

class LedMonitorLock {
public:
    explicit LedMonitorLock(clLedMonitor& monitor)
        : Monitor(monitor)
    {
        Monitor.Lock();
    }
    ~LedMonitorLock() { Monitor.Unlock(); }
    LedMonitorLock(const LedMonitorLock&) = delete;
    LedMonitorLock& operator=(const LedMonitorLock&) = delete;

private:
    clLedMonitor& Monitor;
};
