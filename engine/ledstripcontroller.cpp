#include "ledstripcontroller.h"

#include <cstring>

clLedStripController::clLedStripController()
{
    IrelTerminal_SettingsInit(Settings);
    InitializeCriticalSection(&LockSection);
}

clLedStripController::~clLedStripController()
{
    DeleteCriticalSection(&LockSection);
}

bool clLedStripController::IsClass(const char* name) const
{
    return name && std::strcmp(name, "clLedStripController") == 0;
}

bool clLedStripController::OwnsDevice(const clDevice*) const
{
    return false;
}

bool clLedStripController::ResetHeader(int)
{
    return false;
}

bool clLedStripController::Open()
{
    return false;
}

void clLedStripController::Close() { }

bool clLedStripController::SendColors(int, int, const LedColor*, int)
{
    return false;
}

bool clLedStripController::SendColorsReversed(int, int, const LedColor*, int)
{
    return false;
}

void clLedStripController::Lock()
{
    EnterCriticalSection(&LockSection);
}

void clLedStripController::Unlock()
{
    LeaveCriticalSection(&LockSection);
}

uint32_t clLedStripController::HeaderResets(int header) const
{
    if (header < 0 || header >= IrelTerminal_HeaderCount)
        return 0;
    return Resets[header].load();
}

void clLedStripController::CountHeaderReset(int header)
{
    if (header >= 0 && header < IrelTerminal_HeaderCount)
        ++Resets[header];
}
