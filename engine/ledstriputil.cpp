/*
 * Builds, fills and tears down the LED strips that light a monitor's edges. A HeaderRange names a
 * run of LEDs on one terminal header. The Range functions cut it into halves or thirds, counted in
 * active LEDs. LedStrip_NewForRange turns a range into a clLedStrip whose colour buffer has one
 * slot per LED and whose position map takes active LEDs, in screen order, to slots.
 * LedStrip_BuildForRole picks, by the monitor's role, which edge setters and drops run. Setters
 * install under the monitor lock and keep an existing strip, while drops blank the LEDs, send, and
 * delete.
 */
#include "ledstriputil.h"

#include "bitarrayutil.h"
#include "irelcomclient.h"
#include "ledmonitor.h"
#include "ledstripcontroller.h"

#include <algorithm>
#include <cstring>
#include <new>

bool LedStrip_Editing = false;

namespace {

// A test strip's buffer covers the largest possible header, whatever that header's LedCount is.
constexpr int TestStripSlots = IrelTerminal_MaxLedCount;

using StripEdge = clLedStrip* clLedMonitor::*;
using EdgeHeader = int32_t TerminalSettings::*;
using RangePart = bool (*)(const HeaderRange&, HeaderRange&);

// led counts from the header's LED 0, not from the range's First.
bool IsActive(const HeaderRange& range, int led)
{
    return IrelTerminal_LedMapTest(*range.Settings, led);
}

bool ValidHeader(const clLedStripController* terminal, int header)
{
    return terminal && header >= 0 && header < IrelTerminal_HeaderCount;
}

// The part after `before` up to the end of the range.
void RangeRest(const HeaderRange& range, const HeaderRange& before, int activeCount, HeaderRange& part)
{
    // Last and the other fields are kept from range, and the caller passes the active count rather
    // than having it recounted. Range 0..9 after before 0..4 gives 5..9, Length 5.
    part = range;
    part.First = before.Last + 1;
    part.Length = part.Last - part.First + 1;
    part.ActiveCount = activeCount;
}

bool RangeAll(const HeaderRange& range, HeaderRange& part)
{
    part = range;
    return true;
}

void Install(clLedMonitor* monitor, StripEdge edge, clLedStrip* strip)
{
    // A failed creation leaves the edge empty, so a later SetEdge can try again.
    if (!strip)
        return;
    // The pointer changes only under the monitor lock, so a reader holding that lock sees either
    // no strip or a finished one.
    LedMonitorLock lock(*monitor);
    monitor->*edge = strip;
}

// Builds the edge's strip from the part of the header that the terminal's
// settings name for that edge; an edge that has a strip keeps it.
void SetEdge(
    clLedMonitor* monitor, StripEdge edge, EdgeHeader edgeHeader, RangePart normal, RangePart reversed)
{
    // An edge that already has a strip is left alone, so giving it a different part needs a drop
    // first.
    if (!monitor || monitor->*edge || !monitor->Terminal)
        return;
    clLedStripController* terminal = monitor->Terminal;
    HeaderRange whole;
    if (!LedStrip_RangeInit(whole, terminal, terminal->Settings.*edgeHeader))
        return;
    HeaderRange part;
    // Either picker may fail, for example when there are too few active LEDs for a half or a
    // third, and the edge then stays empty.
    const RangePart pick = whole.Settings->Reverse ? reversed : normal;
    if (!pick(whole, part))
        return;
    Install(monitor, edge, LedStrip_NewForRange(part));
}

void SetTop(clLedMonitor* m, RangePart normal, RangePart reversed)
{
    SetEdge(m, &clLedMonitor::TopStrip, &TerminalSettings::StripTop, normal, reversed);
}

void SetBottom(clLedMonitor* m, RangePart normal, RangePart reversed)
{
    SetEdge(m, &clLedMonitor::BottomStrip, &TerminalSettings::StripBottom, normal, reversed);
}

const RangePart FirstHalf = LedStrip_RangeFirstHalf;
const RangePart SecondHalf = LedStrip_RangeSecondHalf;
const RangePart FirstThird = LedStrip_RangeFirstThird;
const RangePart MiddleThird = LedStrip_RangeMiddleThird;
const RangePart LastThird = LedStrip_RangeLastThird;

void Drop(clLedMonitor* monitor, StripEdge edge)
{
    if (!monitor)
        return;
    LedMonitorLock lock(*monitor);
    clLedStrip* strip = monitor->*edge;
    if (!strip)
        return;
    // The LEDs are set to black and sent before the strip is deleted, so a dropped edge goes dark
    // instead of keeping its last colours.
    strip->ClearColors();
    strip->Send();
    delete strip;
    monitor->*edge = nullptr;
}

} // namespace

clLedStrip::~clLedStrip()
{
    delete[] PositionMap;
    FreeColors();
}

bool clLedStrip::AllocColors()
{
    if (SlotCount < 0)
        return false;
    // ColorCapacity is the byte count for SlotCount colours, and a buffer that already holds that
    // many is kept.
    const uint32_t bytes = static_cast<uint32_t>(SlotCount) * sizeof(LedColor);
    if (Colors && ColorCapacity >= bytes)
        return true;
    FreeColors();
    // SlotCount 0 still allocates one element, but ColorCapacity stays 0 bytes, so ClearColors
    // writes nothing.
    Colors = new (std::nothrow) LedColor[SlotCount > 0 ? SlotCount : 1];
    if (!Colors)
        return false;
    ColorCapacity = bytes;
    return true;
}

void clLedStrip::FreeColors()
{
    delete[] Colors;
    Colors = nullptr;
    ColorCapacity = 0;
}

void clLedStrip::ClearColors()
{
    if (Colors)
        std::memset(Colors, 0, ColorCapacity);
}

void clLedStrip::SetColor(int position, LedColor color)
{
    // position counts active LEDs in screen order and PositionMap turns it into a slot, so an
    // inactive LED is never written.
    if (!PositionMap || !Colors || position < 0 || position >= ActiveCount)
        return;
    const int slot = PositionMap[position];
    if (slot < SlotCount)
        Colors[slot] = color;
}

bool clLedStrip::Send()
{
    // Without a controller, slots or a buffer, nothing is sent and Sent stays false, so
    // NeedsResend stays false as well.
    if (!Controller || SlotCount < 1 || !Colors)
        return false;
    // One lock round both, so that another thread's reset comes before or after them.
    LedStripControllerLock lock(*Controller);
    // The reset count taken here is what NeedsResend later compares with the header's current
    // count.
    Shown = Controller->SendColors(Header, StartLed, Colors, SlotCount);
    ShownAfterResets = Controller->HeaderResets(Header);
    Sent = true;
    return Shown;
}

bool clLedStrip::NeedsResend() const
{
    // A leaving terminal is not written to again; its strips go soon.
    if (!Sent || !Controller || Controller->Leaving())
        return false;
    return !Shown || ShownAfterResets != Controller->HeaderResets(Header);
}

clLedStrip* LedStrip_New(int slotCount)
{
    // While the lighting service has the terminal, nothing may be sent to it.
    if (IrelCom_Linked || slotCount < 0)
        return nullptr;
    clLedStrip* strip = new (std::nothrow) clLedStrip;
    if (!strip)
        return nullptr;
    // SlotCount is set before AllocColors, which sizes the buffer from it, and the new buffer is
    // then cleared to black.
    strip->SlotCount = slotCount;
    if (!strip->AllocColors()) {
        delete strip;
        return nullptr;
    }
    strip->ClearColors();
    return strip;
}

bool LedStrip_AssignRange(clLedStrip* strip, const HeaderRange& range)
{
    // Every slot the map names must lie inside the colour buffer.
    if (!strip || !range.Settings || range.Length < 0 || range.Length > strip->SlotCount)
        return false;
    // The map has one zeroed entry per LED of the range, and only the first ActiveCount entries
    // get filled.
    uint8_t* map = new (std::nothrow) uint8_t[range.Length > 0 ? range.Length : 1]();
    if (!map)
        return false;
    const bool reverse = range.Settings->Reverse;
    int positions = 0;
    for (int j = 0; j < range.Length; ++j) {
        // In reverse the walk starts at Last, so screen position 0 is the LED at the Last end.
        // LEDs 2 to 6 with LED 4 off map positions 0 to 3 to slots 4, 3, 1, 0, or to 0, 1, 3, 4
        // when not reversed.
        const int led = reverse ? range.Last - j : range.First + j;
        if (IsActive(range, led))
            map[positions++] = static_cast<uint8_t>(reverse ? range.Length - 1 - j : j);
    }
    // The strip changes only after the map is built, so a failed allocation leaves it as it was.
    delete[] strip->PositionMap;
    strip->PositionMap = map;
    strip->Controller = range.Controller;
    strip->Header = range.Header;
    strip->StartLed = range.First;
    strip->ActiveCount = positions;
    return true;
}

clLedStrip* LedStrip_NewForRange(const HeaderRange& range)
{
    // Strips are made only for a terminal that has IsStart set and is not leaving.
    if (!range.Controller || !range.Controller->Settings.IsStart || range.Controller->Leaving())
        return nullptr;
    clLedStrip* strip = LedStrip_New(range.Length);
    if (!strip)
        return nullptr;
    if (!LedStrip_AssignRange(strip, range)) {
        delete strip;
        return nullptr;
    }
    return strip;
}

clLedStrip* LedStrip_NewForHeader(clLedStripController* terminal, int header)
{
    HeaderRange range;
    if (!LedStrip_RangeInit(range, terminal, header))
        return nullptr;
    return LedStrip_NewForRange(range);
}

clLedStrip* LedStrip_NewTestStrip(clLedStripController* terminal, int header)
{
    // ValidHeader must come first, because RangeWhole reads the header's settings without any
    // check.
    if (!ValidHeader(terminal, header) || !terminal->Settings.IsStart || terminal->Leaving())
        return nullptr;
    HeaderRange range;
    // Unlike RangeInit, a header with LedCount 0 still gives a strip here; its map is then empty
    // and SetColor writes nothing.
    LedStrip_RangeWhole(range, terminal, header);
    clLedStrip* strip = LedStrip_New(TestStripSlots);
    if (!strip)
        return nullptr;
    if (!LedStrip_AssignRange(strip, range)) {
        delete strip;
        return nullptr;
    }
    return strip;
}

void LedStrip_RangeWhole(HeaderRange& range, clLedStripController* terminal, int header)
{
    // Callers check the terminal and header first. ActiveCount counts the map bits 0 to count - 1.
    const HeaderSettings& settings = terminal->Settings.Headers[header];
    // Only the bits below LedCount belong to the header.
    const int count = std::clamp<int32_t>(settings.LedCount, 0, IrelTerminal_MaxLedCount);
    range.Controller = terminal;
    range.Header = header;
    range.Settings = &settings;
    range.First = 0;
    range.Last = count - 1;
    range.Length = count;
    range.ActiveCount
        = static_cast<int32_t>(BitArray_CountSet(settings.LedMap, 0, static_cast<uint64_t>(count)));
}

bool LedStrip_RangeInit(HeaderRange& range, clLedStripController* terminal, int header)
{
    if (ValidHeader(terminal, header)) {
        LedStrip_RangeWhole(range, terminal, header);
        if (range.Length > 0)
            return true;
    }
    // A failed range has no Settings and First and Last of -1, so FindActive and AssignRange
    // reject it.
    range = HeaderRange { terminal, header, nullptr, -1, -1, 0, 0 };
    return false;
}

bool LedStrip_RangeFindActive(const HeaderRange& range, int offset, int n, HeaderRange& part)
{
    if (n < 1 || offset < 0 || !range.Settings)
        return false;
    const int first = range.First + offset;
    int seen = 0;
    // The part starts at First + offset and ends at the n-th active LED found. Map bits 1, 0, 1, 1
    // with n 2 give LEDs 0 to 2, Length 3. If fewer than n active LEDs remain, the result is
    // false.
    for (int led = first; led <= range.Last; ++led) {
        if (!IsActive(range, led) || ++seen < n)
            continue;
        part = range;
        part.First = first;
        part.Last = led;
        part.Length = led - first + 1;
        part.ActiveCount = n;
        return true;
    }
    return false;
}

bool LedStrip_RangeFirstActive(const HeaderRange& range, int n, HeaderRange& part)
{
    return LedStrip_RangeFindActive(range, 0, n, part);
}

bool LedStrip_RangeFirstHalf(const HeaderRange& range, HeaderRange& part)
{
    // ActiveCount 7 gives a first half of 3 active LEDs and a second half of 4. ActiveCount 1
    // gives n 0 and no half at all, so the edge stays empty.
    const int n = range.ActiveCount / 2;
    return n > 0 && LedStrip_RangeFirstActive(range, n, part);
}

bool LedStrip_RangeSecondHalf(const HeaderRange& range, HeaderRange& part)
{
    HeaderRange first;
    if (!LedStrip_RangeFirstHalf(range, first))
        return false;
    RangeRest(range, first, range.ActiveCount - first.ActiveCount, part);
    return true;
}

bool LedStrip_RangeFirstThird(const HeaderRange& range, HeaderRange& part)
{
    // ActiveCount 10 gives thirds of 3, 3 and 4 active LEDs, and fewer than 3 active LEDs give
    // none.
    const int n = range.ActiveCount / 3;
    return n > 0 && LedStrip_RangeFirstActive(range, n, part);
}

bool LedStrip_RangeMiddleThird(const HeaderRange& range, HeaderRange& part)
{
    HeaderRange first;
    if (!LedStrip_RangeFirstThird(range, first))
        return false;
    // Offset first.Length starts the search right after the first third, because that third begins
    // at range.First.
    return LedStrip_RangeFindActive(range, first.Length, first.ActiveCount, part);
}

bool LedStrip_RangeLastThird(const HeaderRange& range, HeaderRange& part)
{
    HeaderRange middle;
    if (!LedStrip_RangeMiddleThird(range, middle))
        return false;
    // The last third takes every active LED that is left, so any remainder of the division lands
    // there.
    RangeRest(range, middle, range.ActiveCount - 2 * middle.ActiveCount, part);
    return true;
}

void LedStrip_SetLeftWhole(clLedMonitor* m)
{
    SetEdge(m, &clLedMonitor::LeftStrip, &TerminalSettings::StripLeft, RangeAll, RangeAll);
}

void LedStrip_SetRightWhole(clLedMonitor* m)
{
    SetEdge(m, &clLedMonitor::RightStrip, &TerminalSettings::StripRight, RangeAll, RangeAll);
}

void LedStrip_SetTopWhole(clLedMonitor* m)
{
    SetTop(m, RangeAll, RangeAll);
}
void LedStrip_SetBottomWhole(clLedMonitor* m)
{
    SetBottom(m, RangeAll, RangeAll);
}

// Reverse puts LED 0 at the right end, so the left and right parts swap.
void LedStrip_SetTopLeftHalf(clLedMonitor* m)
{
    SetTop(m, FirstHalf, SecondHalf);
}
void LedStrip_SetBottomLeftHalf(clLedMonitor* m)
{
    SetBottom(m, FirstHalf, SecondHalf);
}
void LedStrip_SetTopRightHalf(clLedMonitor* m)
{
    SetTop(m, SecondHalf, FirstHalf);
}
void LedStrip_SetBottomRightHalf(clLedMonitor* m)
{
    SetBottom(m, SecondHalf, FirstHalf);
}
void LedStrip_SetTopLeftThird(clLedMonitor* m)
{
    SetTop(m, FirstThird, LastThird);
}
void LedStrip_SetBottomLeftThird(clLedMonitor* m)
{
    SetBottom(m, FirstThird, LastThird);
}
void LedStrip_SetTopMiddleThird(clLedMonitor* m)
{
    SetTop(m, MiddleThird, MiddleThird);
}
void LedStrip_SetBottomMiddleThird(clLedMonitor* m)
{
    SetBottom(m, MiddleThird, MiddleThird);
}
void LedStrip_SetTopRightThird(clLedMonitor* m)
{
    SetTop(m, LastThird, FirstThird);
}
void LedStrip_SetBottomRightThird(clLedMonitor* m)
{
    SetBottom(m, LastThird, FirstThird);
}

void LedStrip_DropTop(clLedMonitor* m)
{
    Drop(m, &clLedMonitor::TopStrip);
}
void LedStrip_DropBottom(clLedMonitor* m)
{
    Drop(m, &clLedMonitor::BottomStrip);
}
void LedStrip_DropLeft(clLedMonitor* m)
{
    Drop(m, &clLedMonitor::LeftStrip);
}
void LedStrip_DropRight(clLedMonitor* m)
{
    Drop(m, &clLedMonitor::RightStrip);
}

void LedStrip_DropAll(clLedMonitor* m)
{
    LedStrip_DropTop(m);
    LedStrip_DropBottom(m);
    LedStrip_DropLeft(m);
    LedStrip_DropRight(m);
}

void LedStrip_BuildForRole(clLedMonitor* m)
{
    using Step = void (*)(clLedMonitor*);
    // Left, right, top, bottom for each role 1 to 6.
    static const Step steps[6][4] = {
        { LedStrip_SetLeftWhole, LedStrip_SetRightWhole, LedStrip_SetTopWhole, LedStrip_SetBottomWhole },
        { LedStrip_SetLeftWhole, LedStrip_DropRight, LedStrip_SetTopLeftHalf, LedStrip_SetBottomLeftHalf },
        { LedStrip_DropLeft, LedStrip_SetRightWhole, LedStrip_SetTopRightHalf, LedStrip_SetBottomRightHalf },
        { LedStrip_SetLeftWhole, LedStrip_DropRight, LedStrip_SetTopLeftThird, LedStrip_SetBottomLeftThird },
        { LedStrip_DropLeft, LedStrip_DropRight, LedStrip_SetTopMiddleThird, LedStrip_SetBottomMiddleThird },
        { LedStrip_DropLeft, LedStrip_SetRightWhole, LedStrip_SetTopRightThird,
            LedStrip_SetBottomRightThird },
    };
    if (!m)
        return;
    // Out of edit mode the picture lights the terminal, not a test pattern.
    if (!LedStrip_Editing && m->Terminal)
        m->Terminal->DropPattern();
    // Role indexes the table as Role - 1, so only values from MonitorRole_Single to
    // MonitorRole_RightOfThree may reach it.
    const bool hasRole = m->Role >= MonitorRole_Single && m->Role <= MonitorRole_RightOfThree;
    const bool driven = m->Terminal && m->Terminal->Settings.IsStart && !m->Terminal->Leaving();
    // In edit mode, without a driving terminal, or without a role, all four edges are dropped, and
    // their LEDs are blanked as well.
    if (LedStrip_Editing || !driven || !hasRole) {
        LedStrip_DropAll(m);
        return;
    }
    // Edges the role does not light are dropped, so strips left from an earlier role do not stay
    // lit.
    for (Step step : steps[m->Role - 1])
        step(m);
    // This is set only after the steps have run; the drop path above returns without setting it.
    m->RefillRequested = true;
}
