#pragma once

#include "irelterminalsettings.h"
#include "quonobject.h"
#include "terminalreportutil.h"

#include <windows.h>

#include <string>

class clDevice;

// Base of the terminal controllers: the terminal's name (its device path and
// settings section), its settings record and the lock that keeps the report
// sequences of different threads apart.
class clLedStripController : public clQuonObject {
public:
    clLedStripController();
    ~clLedStripController() override;

    virtual bool IsClass(const char* name) const;
    virtual bool OwnsDevice(const clDevice* device) const;
    virtual bool ResetHeader(int header);
    virtual bool Open();
    virtual void Close();
    virtual bool SendColors(int header, int start, const LedColor* colors, int count);
    virtual bool SendColorsReversed(int header, int start, const LedColor* colors, int count);
    void ResetAllHeaders();

    // Re-entrant: Open resets the headers while it holds the lock.
    void Lock();
    void Unlock();

    int32_t HeaderCount = 0;
    std::string Name;
    TerminalSettings Settings;

private:
    CRITICAL_SECTION LockSection;
};

class LedStripControllerLock {
public:
    explicit LedStripControllerLock(clLedStripController& controller)
        : Controller(controller)
    {
        Controller.Lock();
    }
    ~LedStripControllerLock() { Controller.Unlock(); }
    LedStripControllerLock(const LedStripControllerLock&) = delete;
    LedStripControllerLock& operator=(const LedStripControllerLock&) = delete;

private:
    clLedStripController& Controller;
};
