/*
 * Sets up the monitor's critical section on construction. On destruction, it stops the LED thread
 * first, then deletes the owned strips, and removes the lock last.
 */
#include "ledmonitor.h"

#include "dxgicapturetargetledthread.h"
#include "ledstriputil.h"

#include <cstring>

clLedMonitor::clLedMonitor()
{
    InitLock();
}

clLedMonitor::~clLedMonitor()
{
    // A running thread still fills this monitor's strips: stop it first.
    DxgiCaptureTargetLedThread_DeletePair(LedThread);
    LedThread = nullptr;
    delete TopStrip;
    delete BottomStrip;
    delete LeftStrip;
    delete RightStrip;
    // Removed only after the thread is gone, since the thread takes this lock.
    DeleteCriticalSection(&LockSection);
}

bool clLedMonitor::IsClass(const char* name) const
{
    return name && std::strcmp(name, "clLedMonitor") == 0;
}

void clLedMonitor::InitLock()
{
    InitializeCriticalSection(&LockSection);
}

void clLedMonitor::Lock()
{
    EnterCriticalSection(&LockSection);
}

void clLedMonitor::Unlock()
{
    LeaveCriticalSection(&LockSection);
}
