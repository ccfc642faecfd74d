#pragma once

#include "irelterminalsettings.h"
#include "terminalreportutil.h"

#include <cstdint>

class clLedMonitor;
class clLedStripController;

// The run of LEDs of one header that one screen edge lights: slot k is LED
// start + k; the position map takes screen positions (the active LEDs, in
// screen order) to slots.
class clLedStrip {
public:
    clLedStrip() = default;
    virtual ~clLedStrip();
    clLedStrip(const clLedStrip&) = delete;
    clLedStrip& operator=(const clLedStrip&) = delete;

    bool AllocColors();
    void FreeColors();
    void ClearColors();
    // Positions without a map entry are ignored.
    void SetColor(int position, LedColor color);
    bool Send();
    // Sent once, and the terminal no longer shows what went last: that send
    // failed, or the header has been reset since (a reopen after a failed
    // write). Read under the lock of the monitor that owns the strip, or of
    // the terminal that holds it as its test pattern.
    bool NeedsResend() const;

    clLedStripController* Controller = nullptr; // not owned
    int32_t Header = 0;
    int32_t StartLed = 0;
    int32_t SlotCount = 0;
    uint32_t ColorCapacity = 0; // bytes
    LedColor* Colors = nullptr;
    uint8_t* PositionMap = nullptr;
    int32_t ActiveCount = 15;

private:
    bool Sent = false;
    bool Shown = false;
    uint32_t ShownAfterResets = 0; // the header's reset count at that send
};

// A run of LEDs on one header; an LED is active when its map bit is set.
struct HeaderRange {
    clLedStripController* Controller;
    int32_t Header;
    const HeaderSettings* Settings;
    int32_t First;
    int32_t Last;
    int32_t Length;
    int32_t ActiveCount;
};

// The main window is in edit mode: no strips are built.
extern bool LedStrip_Editing;

clLedStrip* LedStrip_New(int slotCount);
bool LedStrip_AssignRange(clLedStrip* strip, const HeaderRange& range);
clLedStrip* LedStrip_NewForRange(const HeaderRange& range);
clLedStrip* LedStrip_NewForHeader(clLedStripController* terminal, int header);
clLedStrip* LedStrip_NewTestStrip(clLedStripController* terminal, int header);

void LedStrip_RangeWhole(HeaderRange& range, clLedStripController* terminal, int header);
bool LedStrip_RangeInit(HeaderRange& range, clLedStripController* terminal, int header);
bool LedStrip_RangeFindActive(const HeaderRange& range, int offset, int n, HeaderRange& part);
bool LedStrip_RangeFirstActive(const HeaderRange& range, int n, HeaderRange& part);
bool LedStrip_RangeFirstHalf(const HeaderRange& range, HeaderRange& part);
bool LedStrip_RangeSecondHalf(const HeaderRange& range, HeaderRange& part);
bool LedStrip_RangeFirstThird(const HeaderRange& range, HeaderRange& part);
bool LedStrip_RangeMiddleThird(const HeaderRange& range, HeaderRange& part);
bool LedStrip_RangeLastThird(const HeaderRange& range, HeaderRange& part);

void LedStrip_SetLeftWhole(clLedMonitor* monitor);
void LedStrip_SetRightWhole(clLedMonitor* monitor);
void LedStrip_SetTopWhole(clLedMonitor* monitor);
void LedStrip_SetBottomWhole(clLedMonitor* monitor);
void LedStrip_SetTopLeftHalf(clLedMonitor* monitor);
void LedStrip_SetBottomLeftHalf(clLedMonitor* monitor);
void LedStrip_SetTopRightHalf(clLedMonitor* monitor);
void LedStrip_SetBottomRightHalf(clLedMonitor* monitor);
void LedStrip_SetTopLeftThird(clLedMonitor* monitor);
void LedStrip_SetBottomLeftThird(clLedMonitor* monitor);
void LedStrip_SetTopMiddleThird(clLedMonitor* monitor);
void LedStrip_SetBottomMiddleThird(clLedMonitor* monitor);
void LedStrip_SetTopRightThird(clLedMonitor* monitor);
void LedStrip_SetBottomRightThird(clLedMonitor* monitor);

void LedStrip_DropTop(clLedMonitor* monitor);
void LedStrip_DropBottom(clLedMonitor* monitor);
void LedStrip_DropLeft(clLedMonitor* monitor);
void LedStrip_DropRight(clLedMonitor* monitor);
void LedStrip_DropAll(clLedMonitor* monitor);

void LedStrip_BuildForRole(clLedMonitor* monitor);
