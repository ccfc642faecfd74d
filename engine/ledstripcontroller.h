#pragma once

#include "irelterminalsettings.h"
#include "quonobject.h"
#include "terminalreportutil.h"

#include <windows.h>

#include <atomic>
#include <memory>
#include <string>

class clDevice;
class clLedStrip;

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

    // The terminal is on its way out of the list (unplugged, or removed with
    // the whole list): from now on it opens no device, and no strip, test
    // pattern or logo is made for it. Sends on a handle still open go on, so
    // that its strips can be sent dark. Never undone.
    void Leave() { LeaveRequested = true; }
    virtual bool Leaving() const { return LeaveRequested; }

    // Re-entrant: Open resets the headers while it holds the lock.
    void Lock();
    void Unlock();

    // How often the header was reset: a reset darkens it, so colours sent
    // before the last one no longer show. Read under the lock together with
    // a send, any time without it.
    uint32_t HeaderResets(int header) const;

    // A test pattern, one strip per header (null where none was made): each
    // sent, and those the terminal lost on the way once more. When held, the
    // LED threads send again what the terminal loses of it later (edit mode,
    // where no frame lights the terminal); a pattern held before goes.
    void ShowPattern(std::unique_ptr<clLedStrip> (&strips)[IrelTerminal_HeaderCount], bool hold);
    // The held strips the terminal no longer shows (a failed write, a header
    // reset since) sent again, until one fails: a terminal that still fails
    // gets one try per pass. False when a send failed.
    bool ResendPattern();
    void DropPattern();

    int32_t HeaderCount = 0;
    std::string Name;
    TerminalSettings Settings;

protected:
    // By ResetHeader, under the lock, whenever the header's mode commands go out.
    void CountHeaderReset(int header);

private:
    CRITICAL_SECTION LockSection;
    std::atomic<uint32_t> Resets[IrelTerminal_HeaderCount] = {};
    std::unique_ptr<clLedStrip> Pattern[IrelTerminal_HeaderCount]; // under the lock
    std::atomic<bool> PatternHeld { false }; // read without the lock
    std::atomic<bool> LeaveRequested { false };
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
