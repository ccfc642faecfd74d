#pragma once

#include <windows.h>

// A synchronous write to a terminal that stopped reading never returns, and
// the close, the suspend and the rebuild wait for the thread that made it.
// While a guard lives, its thread's write is watched: one still running after
// HidWriteWatch_LimitMs is cancelled (it then fails with
// ERROR_OPERATION_ABORTED), and again every watch period until the guard ends.
constexpr DWORD HidWriteWatch_LimitMs = 1000;

class HidWriteWatchGuard {
public:
    HidWriteWatchGuard();
    ~HidWriteWatchGuard();
    HidWriteWatchGuard(const HidWriteWatchGuard&) = delete;
    HidWriteWatchGuard& operator=(const HidWriteWatchGuard&) = delete;

private:
    HANDLE Thread = nullptr;
};
