/*
 * Base terminal controller, whose device methods do nothing and report failure, together with a
 * re-entrant critical-section lock, per-header reset counters and a held test pattern. ShowPattern
 * takes ownership of the strips, sends each, marks the pattern held and resends what was lost; the
 * pattern then either stays for later ResendPattern calls or is dropped at once.
 */
#include "ledstripcontroller.h"

#include "ledstriputil.h"

#include <cstring>
#include <utility>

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
    // Base versions: no device is owned and each device call returns false.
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
    // Headers out of range read as 0 resets instead of indexing outside Resets.
    if (header < 0 || header >= IrelTerminal_HeaderCount)
        return 0;
    return Resets[header].load();
}

void clLedStripController::CountHeaderReset(int header)
{
    // Out-of-range headers are ignored; the counter is atomic, so readers need no lock.
    if (header >= 0 && header < IrelTerminal_HeaderCount)
        ++Resets[header];
}

void clLedStripController::ShowPattern(
    std::unique_ptr<clLedStrip> (&strips)[IrelTerminal_HeaderCount], bool hold)
{
    LedStripControllerLock lock(*this);
    for (int header = 0; header < IrelTerminal_HeaderCount; ++header) {
        // Replaces any pattern held before; the moved-from entries in strips are left null.
        Pattern[header] = std::move(strips[header]);
        if (Pattern[header])
            Pattern[header]->Send();
    }
    // Set before ResendPattern, whose early return would otherwise skip this first resend.
    PatternHeld = true;
    ResendPattern();
    if (!hold)
        DropPattern();
}

bool clLedStripController::ResendPattern()
{
    // The LED threads ask on every update: most often nothing is held.
    if (!PatternHeld)
        return true;
    // PatternHeld is atomic and checked above without the lock; only the strips are read under it.
    LedStripControllerLock lock(*this);
    for (std::unique_ptr<clLedStrip>& strip : Pattern)
        if (strip && strip->NeedsResend() && !strip->Send())
            return false;
    return true;
}

void clLedStripController::DropPattern()
{
    LedStripControllerLock lock(*this);
    PatternHeld = false;
    // Cleared before the strips are freed, so a caller that checks the flag without the lock skips
    // the pattern from here on.
    for (std::unique_ptr<clLedStrip>& strip : Pattern)
        strip.reset();
}
