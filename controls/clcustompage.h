#pragma once

#include "quonobject.h"

#include <cstdint>

// One page of a window: builds its controls once, then is shown, hidden,
// locked under modal pop-ups, re-texted and ticked by its page list.
class clCustomPage : public clQuonObject {
public:
    clCustomPage() = default;

    virtual bool Create() { return true; }
    virtual void Show() { }
    virtual void Hide() { }
    virtual void Lock() { }
    virtual void Unlock() { }
    virtual void UpdateTexts() { }
    virtual void Tick() { }

    // Wizard step of the page; 0 in the tray application.
    int32_t Step = 0;
};

// Owns its pages and keeps one of them, or none, active; the page operations
// reach the active page only.
class clCustomPageList : public clQuonObjectList {
public:
    clCustomPageList() = default;

    virtual void UpdateTexts();
    // Switches pages under the busy guard: a switch asked for from inside
    // another one is refused, except to the page that is active already.
    virtual bool SetActivePage(clCustomPage* page);
    virtual void Lock();
    virtual void Unlock();
    virtual void Tick();

    // Takes ownership, builds and hides the page; a page whose build failed
    // stays owned (and is not hidden).
    bool AddPage(clCustomPage* page);

    clCustomPage* ActivePage = nullptr;
    uint8_t Busy = 0;
};
