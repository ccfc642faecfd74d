#pragma once

#include <windows.h>

// A synchronous write to a terminal that stopped reading never returns, and
// the close, the suspend and the rebuild wait for the thread that made it.
// While a guard lives, its thread's write is watched: one still running after
// its limit is cancelled (it then fails with ERROR_OPERATION_ABORTED), and
// again every watch period (100 ms) until the guard ends.
constexpr DWORD HidWriteWatch_LimitMs = 1000;
// For a device whose last write was cancelled: the reports that follow (a
// header's run, the dark of the close) must not cost a second each.
constexpr DWORD HidWriteWatch_StuckLimitMs = 100;

class HidWriteWatchGuard {
public:
    explicit HidWriteWatchGuard(DWORD limitMs = HidWriteWatch_LimitMs);
    ~HidWriteWatchGuard();
    HidWriteWatchGuard(const HidWriteWatchGuard&) = delete;
    HidWriteWatchGuard& operator=(const HidWriteWatchGuard&) = delete;

private:
    HANDLE Thread = nullptr;
};
