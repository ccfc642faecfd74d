#include "ledmonitor.h"

#include "ledstriputil.h"

#include <cstring>

clLedMonitor::clLedMonitor()
{
    InitLock();
}

clLedMonitor::~clLedMonitor()
{
    delete TopStrip;
    delete BottomStrip;
    delete LeftStrip;
    delete RightStrip;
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
