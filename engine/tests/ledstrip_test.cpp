/*
 * Tests how LED strips are cut from a terminal's headers and built for each monitor role. A fake
 * controller with four headers, already started, records every run it is asked to send. Headers
 * are set up with an LED count, a direction and LEDs switched off in their map. Ranges (whole
 * header, halves, thirds) decide which slots a strip covers, and its position map lists the active
 * slots in screen order. LedStrip_BuildForRole picks ranges and edges from the monitor's role,
 * keeping, adding or dropping strips and sending dropped ones dark.
 */
#include "irelcomclient.h"
#include "ledmonitor.h"
#include "ledstripcontroller.h"
#include "ledstriputil.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

struct SentRun {
    int Header;
    int Start;
    std::vector<LedColor> Colors;
};

// Started with four headers, since strips are not made for a stopped terminal or a header outside
// HeaderCount.
class FakeTerminal : public clLedStripController {
public:
    FakeTerminal()
    {
        HeaderCount = 4;
        Settings.IsStart = true;
    }
    bool SendColors(int header, int start, const LedColor* colors, int count) override
    {
        // Copies the colours so a test can still check them after the strip is deleted; every send
        // succeeds.
        Sent.push_back({ header, start, std::vector<LedColor>(colors, colors + count) });
        return true;
    }
    std::vector<SentRun> Sent;
};

// Switches every LED of the map on, then the listed ones off.
void SetHeader(HeaderSettings& h, int count, std::initializer_list<int> off, bool reverse = false)
{
    h.LedCount = count;
    h.Reverse = reverse;
    IrelTerminal_LedMapSetAll(h);
    for (int led : off)
        IrelTerminal_LedMapClear(h, led);
}

std::vector<int> Positions(const clLedStrip& strip)
{
    // The first ActiveCount entries of the map: one slot index per active LED, in screen order.
    return std::vector<int>(strip.PositionMap, strip.PositionMap + strip.ActiveCount);
}

// LedCount 10, LED 3 off: the worked example.
class WorkedExample : public ::testing::Test {
protected:
    // Header 1 with LED 3 off leaves nine active LEDs.
    void SetUp() override { SetHeader(Terminal.Settings.Headers[1], 10, { 3 }); }
    HeaderRange Whole()
    {
        HeaderRange r;
        EXPECT_TRUE(LedStrip_RangeInit(r, &Terminal, 1));
        return r;
    }
    FakeTerminal Terminal;
};

TEST_F(WorkedExample, WholeHeaderPositionMap)
{
    for (bool reverse : { false, true }) {
        Terminal.Settings.Headers[1].Reverse = reverse;
        clLedStrip* strip = LedStrip_NewForHeader(&Terminal, 1);
        ASSERT_NE(strip, nullptr);
        EXPECT_EQ(strip->StartLed, 0);
        EXPECT_EQ(strip->SlotCount, 10);
        EXPECT_EQ(strip->Header, 1);
        // Slot i is LED StartLed + i. The map skips slot 3 and, reversed, lists the slots from 9
        // down.
        const std::vector<int> expected = reverse ? std::vector<int> { 9, 8, 7, 6, 5, 4, 2, 1, 0 }
                                                  : std::vector<int> { 0, 1, 2, 4, 5, 6, 7, 8, 9 };
        EXPECT_EQ(Positions(*strip), expected) << "reverse " << reverse;
        delete strip;
    }
}

TEST_F(WorkedExample, HalvesAndThirds)
{
    using Part = bool (*)(const HeaderRange&, HeaderRange&);
    const struct {
        const char* Name;
        Part Fn;
        int First, Last, Active;
    } cases[] = {
        { "first half", LedStrip_RangeFirstHalf, 0, 4, 4 },
        { "second half", LedStrip_RangeSecondHalf, 5, 9, 5 },
        { "first third", LedStrip_RangeFirstThird, 0, 2, 3 },
        { "middle third", LedStrip_RangeMiddleThird, 3, 6, 3 },
        { "last third", LedStrip_RangeLastThird, 7, 9, 3 },
    };
    const HeaderRange whole = Whole();
    // Nine active LEDs give a first half of 9 / 2 = 4 (LEDs 0, 1, 2, 4) ending at 4, so the dark
    // LED 3 falls inside it. The second half takes the other five. The thirds take three each, and
    // the middle one, 3..6, starts on the dark LED.
    EXPECT_EQ(whole.ActiveCount, 9);
    for (const auto& c : cases) {
        HeaderRange part;
        ASSERT_TRUE(c.Fn(whole, part)) << c.Name;
        EXPECT_EQ(part.First, c.First) << c.Name;
        EXPECT_EQ(part.Last, c.Last) << c.Name;
        EXPECT_EQ(part.Length, c.Last - c.First + 1) << c.Name;
        EXPECT_EQ(part.ActiveCount, c.Active) << c.Name;
    }
}

TEST_F(WorkedExample, LeftOfThreeTopStrip)
{
    Terminal.Settings.StripTop = 1;
    const struct {
        bool Reverse;
        int Start;
        std::vector<int> Slots;
    } cases[] = { { false, 0, { 0, 1, 2 } }, { true, 7, { 2, 1, 0 } } };
    for (const auto& c : cases) {
        Terminal.Settings.Headers[1].Reverse = c.Reverse;
        clLedMonitor monitor;
        monitor.Terminal = &Terminal;
        monitor.Role = MonitorRole_LeftOfThree;
        LedStrip_SetTopLeftThird(&monitor);
        ASSERT_NE(monitor.TopStrip, nullptr);
        EXPECT_EQ(monitor.TopStrip->StartLed, c.Start);
        EXPECT_EQ(monitor.TopStrip->SlotCount, 3);
        EXPECT_EQ(Positions(*monitor.TopStrip), c.Slots);
    }
}

TEST(StripRanges, SmallAndSparseHeaders)
{
    // Expected first/last/active for halves and thirds, or -1 for no range.
    const struct {
        int Count;
        std::initializer_list<int> Off;
        int Half1[3], Half2[3], Third1[3], Third2[3], Third3[3];
    } cases[] = {
        // One active LED: no halves, no thirds.
        { 1, {}, { -1 }, { -1 }, { -1 }, { -1 }, { -1 } },
        { 6, { 0, 1, 2, 3, 4 }, { -1 }, { -1 }, { -1 }, { -1 }, { -1 } },
        // Five active: halves 2 + 3, thirds 1 + 1 + 3.
        { 5, {}, { 0, 1, 2 }, { 2, 4, 3 }, { 0, 0, 1 }, { 1, 1, 1 }, { 2, 4, 3 } },
        // A dark LED right after the first half goes to the second half.
        { 5, { 2 }, { 0, 1, 2 }, { 2, 4, 2 }, { 0, 0, 1 }, { 1, 1, 1 }, { 2, 4, 2 } },
        // One right after the first third goes to the middle third.
        { 5, { 1 }, { 0, 2, 2 }, { 3, 4, 2 }, { 0, 0, 1 }, { 1, 2, 1 }, { 3, 4, 2 } },
        // Two active: halves only.
        { 2, {}, { 0, 0, 1 }, { 1, 1, 1 }, { -1 }, { -1 }, { -1 } },
    };
    using Part = bool (*)(const HeaderRange&, HeaderRange&);
    // Same order as the expected arrays in each case.
    const Part parts[] = { LedStrip_RangeFirstHalf, LedStrip_RangeSecondHalf, LedStrip_RangeFirstThird,
        LedStrip_RangeMiddleThird, LedStrip_RangeLastThird };
    int index = 0;
    for (const auto& c : cases) {
        FakeTerminal terminal;
        SetHeader(terminal.Settings.Headers[0], c.Count, c.Off);
        HeaderRange whole;
        ASSERT_TRUE(LedStrip_RangeInit(whole, &terminal, 0));
        const int* expected[] = { c.Half1, c.Half2, c.Third1, c.Third2, c.Third3 };
        for (int p = 0; p < 5; ++p) {
            HeaderRange part {};
            const bool ok = parts[p](whole, part);
            // ASSERT stops the test here, since a part that should exist but doesn't has no fields
            // worth checking.
            ASSERT_EQ(ok, expected[p][0] >= 0) << "case " << index << " part " << p;
            if (!ok)
                continue;
            EXPECT_EQ(part.First, expected[p][0]) << "case " << index << " part " << p;
            EXPECT_EQ(part.Last, expected[p][1]) << "case " << index << " part " << p;
            EXPECT_EQ(part.ActiveCount, expected[p][2]) << "case " << index << " part " << p;
        }
        ++index;
    }
}

TEST(StripRanges, NoLedsGiveNoRangeAndNoStrip)
{
    FakeTerminal terminal;
    SetHeader(terminal.Settings.Headers[2], 0, {});
    HeaderRange range;
    EXPECT_FALSE(LedStrip_RangeInit(range, &terminal, 2));
    // Even a failed init leaves First and Last at -1.
    EXPECT_EQ(range.First, -1);
    EXPECT_EQ(range.Last, -1);
    EXPECT_EQ(LedStrip_NewForHeader(&terminal, 2), nullptr);
    // Headers run 0..3 on this four-header terminal.
    EXPECT_EQ(LedStrip_NewForHeader(&terminal, 4), nullptr) << "header outside the terminal";
}

TEST(StripRanges, AllLedsOffGiveAStripWithoutPositionsThatSendsDark)
{
    FakeTerminal terminal;
    SetHeader(terminal.Settings.Headers[0], 4, { 0, 1, 2, 3 });
    clLedStrip* strip = LedStrip_NewForHeader(&terminal, 0);
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->ActiveCount, 0);
    // With no positions SetColor has nowhere to write, yet Send still sends all four slots, black.
    strip->SetColor(0, 0xFFFFFF);
    EXPECT_TRUE(strip->Send());
    ASSERT_EQ(terminal.Sent.size(), 1u);
    EXPECT_EQ(terminal.Sent[0].Colors, std::vector<LedColor>(4, 0));
    delete strip;
}

TEST(StripRanges, NoStripForATerminalThatIsNotStarted)
{
    FakeTerminal terminal;
    terminal.Settings.IsStart = false;
    EXPECT_EQ(LedStrip_NewForHeader(&terminal, 0), nullptr);
    EXPECT_EQ(LedStrip_NewTestStrip(&terminal, 0), nullptr);
}

// Checks every position of a strip against its range: positions name
// distinct slots inside the buffer, in screen order, only on active LEDs.
void ExpectSoundMap(const clLedStrip& strip, const HeaderRange& range, const char* what)
{
    ASSERT_EQ(strip.ActiveCount, range.ActiveCount) << what;
    std::vector<bool> used(static_cast<size_t>(strip.SlotCount), false);
    // 1000 exceeds any LED index these headers use (at most 89), so the first reversed LED always
    // passes.
    int previousLed = range.Settings->Reverse ? 1000 : -1;
    for (int p = 0; p < strip.ActiveCount; ++p) {
        const int slot = strip.PositionMap[p];
        ASSERT_LT(slot, strip.SlotCount) << what;
        EXPECT_FALSE(used[static_cast<size_t>(slot)]) << what << ": slot " << slot << " twice";
        used[static_cast<size_t>(slot)] = true;
        const int led = strip.StartLed + slot;
        EXPECT_TRUE(IrelTerminal_LedMapTest(*range.Settings, led)) << what << ": LED " << led << " is off";
        // LEDs must strictly rise, or strictly fall when reversed, which also rules out repeats.
        EXPECT_TRUE(range.Settings->Reverse ? led < previousLed : led > previousLed) << what;
        previousLed = led;
    }
}

TEST(StripRanges, GeneratedMapsProperties)
{
    // A fixed seed gives the same 400 headers every run, so a failing round can be reproduced.
    std::mt19937 random(20261215);
    for (int round = 0; round < 400; ++round) {
        FakeTerminal terminal;
        HeaderSettings& h = terminal.Settings.Headers[3];
        // Counts of 0..90 LEDs, either direction, and a density of 0 to 100 percent of bits set.
        h.LedCount = static_cast<int>(random() % 91);
        h.Reverse = random() % 2 == 0;
        const unsigned density = random() % 101;
        // Map bits are set or cleared over the whole map, also past LedCount. Only LEDs below
        // LedCount are counted as active, so bits past the count must not count.
        for (int led = 0; led < IrelTerminal_LedMapBits; ++led) {
            if (random() % 100 < density)
                IrelTerminal_LedMapSet(h, led);
            else
                IrelTerminal_LedMapClear(h, led);
        }
        int active = 0;
        for (int led = 0; led < h.LedCount; ++led)
            active += IrelTerminal_LedMapTest(h, led);

        HeaderRange whole;
        const bool hasWhole = LedStrip_RangeInit(whole, &terminal, 3);
        ASSERT_EQ(hasWhole, h.LedCount > 0);
        if (!hasWhole)
            continue;
        ASSERT_EQ(whole.ActiveCount, active);

        HeaderRange parts[5];
        const bool halves
            = LedStrip_RangeFirstHalf(whole, parts[0]) && LedStrip_RangeSecondHalf(whole, parts[1]);
        EXPECT_EQ(halves, active >= 2) << "round " << round;
        const bool thirds = LedStrip_RangeFirstThird(whole, parts[2])
            && LedStrip_RangeMiddleThird(whole, parts[3]) && LedStrip_RangeLastThird(whole, parts[4]);
        EXPECT_EQ(thirds, active >= 3) << "round " << round;

        // Each division covers the header from 0 to LedCount - 1, back to back.
        auto expectCover = [&](const HeaderRange* first, int n, const char* what) {
            EXPECT_EQ(first[0].First, 0) << what;
            int sum = 0;
            for (int k = 0; k < n; ++k) {
                if (k > 0) {
                    EXPECT_EQ(first[k].First, first[k - 1].Last + 1) << what << " round " << round;
                }
                EXPECT_LE(first[k].First, first[k].Last) << what;
                sum += first[k].ActiveCount;
            }
            EXPECT_EQ(first[n - 1].Last, h.LedCount - 1) << what;
            EXPECT_EQ(sum, active) << what;
        };
        if (halves) {
            expectCover(parts, 2, "halves");
            // The first half holds active / 2 and the middle third active / 3. For 7 active LEDs
            // that gives halves of 3 + 4 and a middle third of 2.
            EXPECT_EQ(parts[0].ActiveCount, active / 2);
        }
        if (thirds) {
            expectCover(parts + 2, 3, "thirds");
            EXPECT_EQ(parts[3].ActiveCount, active / 3);
        }

        const HeaderRange* ranges[] = { &whole, &parts[0], &parts[1], &parts[2], &parts[3], &parts[4] };
        const bool made[] = { true, halves, halves, thirds, thirds, thirds };
        for (int k = 0; k < 6; ++k) {
            if (!made[k])
                continue;
            clLedStrip* strip = LedStrip_NewForRange(*ranges[k]);
            ASSERT_NE(strip, nullptr);
            EXPECT_EQ(strip->StartLed, ranges[k]->First);
            EXPECT_EQ(strip->SlotCount, ranges[k]->Length);
            ExpectSoundMap(*strip, *ranges[k], "range strip");
            delete strip;
        }
        // The test strip spans 90 slots from LED 0 whatever LedCount is, yet maps only the
        // header's active LEDs, so its map is checked against the whole range.
        clLedStrip* test = LedStrip_NewTestStrip(&terminal, 3);
        ASSERT_NE(test, nullptr);
        EXPECT_EQ(test->SlotCount, 90);
        EXPECT_EQ(test->StartLed, 0);
        ExpectSoundMap(*test, whole, "test strip");
        delete test;
    }
}

TEST(StripRanges, TestStripOfAnEmptyHeader)
{
    FakeTerminal terminal;
    SetHeader(terminal.Settings.Headers[0], 0, {});
    clLedStrip* strip = LedStrip_NewTestStrip(&terminal, 0);
    ASSERT_NE(strip, nullptr);
    // An empty header still gets 90 slots, all sent black.
    EXPECT_EQ(strip->SlotCount, 90);
    EXPECT_EQ(strip->ActiveCount, 0);
    EXPECT_TRUE(strip->Send());
    ASSERT_EQ(terminal.Sent.size(), 1u);
    EXPECT_EQ(terminal.Sent[0].Colors, std::vector<LedColor>(90, 0));
    delete strip;
}

TEST(Strip, SetColorIgnoresPositionsWithoutAMapEntry)
{
    clLedStrip* fresh = LedStrip_New(4);
    ASSERT_NE(fresh, nullptr);
    // A bare strip has a four-slot buffer, no map and no controller; ActiveCount reads 15 even so.
    EXPECT_EQ(fresh->ActiveCount, 15);
    for (int position : { 0, 3, 14, -1 })
        fresh->SetColor(position, 0xFFFFFF); // no map yet: nothing to write
    EXPECT_EQ(std::vector<LedColor>(fresh->Colors, fresh->Colors + 4), std::vector<LedColor>(4, 0));
    EXPECT_FALSE(fresh->Send()) << "a strip without a controller sends nothing";
    delete fresh;

    FakeTerminal terminal;
    // Five LEDs with LED 1 off: positions 0..3 map to slots 0, 2, 3, 4, and positions outside 0..3
    // are ignored.
    SetHeader(terminal.Settings.Headers[0], 5, { 1 });
    clLedStrip* strip = LedStrip_NewForHeader(&terminal, 0);
    ASSERT_NE(strip, nullptr);
    for (int position : { -1, 4, 5, 200 })
        strip->SetColor(position, 0xFFFFFF);
    for (int position = 0; position < 4; ++position)
        strip->SetColor(position, 0x010101u * static_cast<unsigned>(position + 1));
    EXPECT_EQ(std::vector<LedColor>(strip->Colors, strip->Colors + 5),
        (std::vector<LedColor> { 0x010101, 0, 0x020202, 0x030303, 0x040404 }));
    delete strip;
}

TEST(Strip, AllocColorsReusesABufferThatIsLargeEnough)
{
    // ColorCapacity counts bytes. Shrinking SlotCount to 6 keeps the ten-slot buffer, while
    // growing to 30 reallocates to 30 x sizeof(LedColor).
    clLedStrip* strip = LedStrip_New(10);
    ASSERT_NE(strip, nullptr);
    LedColor* buffer = strip->Colors;
    strip->SlotCount = 6;
    ASSERT_TRUE(strip->AllocColors());
    EXPECT_EQ(strip->Colors, buffer);
    strip->SlotCount = 30;
    ASSERT_TRUE(strip->AllocColors());
    EXPECT_EQ(strip->ColorCapacity, 30 * sizeof(LedColor));
    delete strip;
}

class RoleBuilding : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Twelve LEDs on every header, none off, not reversed.
        for (HeaderSettings& h : Terminal.Settings.Headers)
            SetHeader(h, 12, {});
        Monitor.Terminal = &Terminal;
    }
    // LedStrip_Editing is a global, reset so later tests don't start in edit mode.
    void TearDown() override { LedStrip_Editing = false; }

    // Which edges have strips: top, bottom, left, right.
    std::vector<bool> Edges() const
    {
        return { Monitor.TopStrip != nullptr, Monitor.BottomStrip != nullptr, Monitor.LeftStrip != nullptr,
            Monitor.RightStrip != nullptr };
    }

    FakeTerminal Terminal;
    clLedMonitor Monitor;
};

TEST_F(RoleBuilding, EdgesAndRunsOfEachRole)
{
    // 12 LEDs: halves 0-5 and 6-11, thirds 0-3, 4-7, 8-11.
    const struct {
        int Role;
        std::vector<bool> Edges;
        int TopStart, TopSlots;
    } cases[] = {
        { 0, { false, false, false, false }, -1, 0 },
        { 1, { true, true, true, true }, 0, 12 },
        { 2, { true, true, true, false }, 0, 6 },
        { 3, { true, true, false, true }, 6, 6 },
        { 4, { true, true, true, false }, 0, 4 },
        { 5, { true, true, false, false }, 4, 4 },
        { 6, { true, true, false, true }, 8, 4 },
        { 7, { false, false, false, false }, -1, 0 },
    };
    // Role 1 takes whole headers on all four edges. Roles 2 and 3 take the first and second halves
    // with the left or right side, and roles 4, 5 and 6 take the thirds, only the outer ones with
    // a side. Roles 0 and 7 build nothing. The bottom strip always starts where the top one does.
    for (const auto& c : cases) {
        LedStrip_DropAll(&Monitor);
        Monitor.Role = c.Role;
        LedStrip_BuildForRole(&Monitor);
        EXPECT_EQ(Edges(), c.Edges) << "role " << c.Role;
        if (c.TopStart < 0)
            continue;
        EXPECT_EQ(Monitor.TopStrip->Header, Terminal.Settings.StripTop);
        EXPECT_EQ(Monitor.TopStrip->StartLed, c.TopStart) << "role " << c.Role;
        EXPECT_EQ(Monitor.TopStrip->SlotCount, c.TopSlots) << "role " << c.Role;
        EXPECT_EQ(Monitor.BottomStrip->Header, Terminal.Settings.StripBottom);
        EXPECT_EQ(Monitor.BottomStrip->StartLed, c.TopStart) << "role " << c.Role;
        for (const clLedStrip* side : { Monitor.LeftStrip, Monitor.RightStrip }) {
            if (side) {
                EXPECT_EQ(side->SlotCount, 12) << "sides are always whole";
            }
        }
    }
}

TEST_F(RoleBuilding, ReverseSwapsHalvesAndOuterThirds)
{
    // Reversed headers count from the far end. The first half therefore begins at LED 6 and the
    // first third at 8, while the middle third stays at 4.
    for (HeaderSettings& h : Terminal.Settings.Headers)
        h.Reverse = true;
    const struct {
        int Role;
        int TopStart;
    } cases[] = { { 2, 6 }, { 3, 0 }, { 4, 8 }, { 5, 4 }, { 6, 0 } };
    for (const auto& c : cases) {
        LedStrip_DropAll(&Monitor);
        Monitor.Role = c.Role;
        LedStrip_BuildForRole(&Monitor);
        ASSERT_NE(Monitor.TopStrip, nullptr) << "role " << c.Role;
        EXPECT_EQ(Monitor.TopStrip->StartLed, c.TopStart) << "role " << c.Role;
        ASSERT_NE(Monitor.BottomStrip, nullptr);
        EXPECT_EQ(Monitor.BottomStrip->StartLed, c.TopStart) << "role " << c.Role;
    }
}

TEST_F(RoleBuilding, ExistingStripsStayAndSidesAreDroppedDark)
{
    Monitor.Role = MonitorRole_Single;
    LedStrip_BuildForRole(&Monitor);
    clLedStrip* left = Monitor.LeftStrip;
    // Dropping only the top strip checks that a rebuild adds what is missing and leaves the rest
    // as they are.
    LedStrip_DropTop(&Monitor);
    Terminal.Sent.clear();
    LedStrip_BuildForRole(&Monitor);
    EXPECT_EQ(Monitor.LeftStrip, left) << "role 1 keeps a strip it has";
    EXPECT_NE(Monitor.TopStrip, nullptr) << "and adds the missing one";
    // Building the missing top strip sends nothing.
    EXPECT_TRUE(Terminal.Sent.empty());

    // The middle monitor has no sides. Both are dropped and each sent dark once, left before
    // right. The whole top strip from role 1 is kept, not cut to the middle third.
    Monitor.Role = MonitorRole_MiddleOfThree;
    LedStrip_BuildForRole(&Monitor);
    EXPECT_EQ(Monitor.LeftStrip, nullptr);
    EXPECT_EQ(Monitor.RightStrip, nullptr);
    ASSERT_EQ(Terminal.Sent.size(), 2u) << "each dropped side goes dark once";
    EXPECT_EQ(Terminal.Sent[0].Header, Terminal.Settings.StripLeft);
    EXPECT_EQ(Terminal.Sent[1].Header, Terminal.Settings.StripRight);
    for (const SentRun& run : Terminal.Sent) {
        EXPECT_EQ(run.Start, 0);
        EXPECT_EQ(run.Colors, std::vector<LedColor>(12, 0));
    }
    EXPECT_EQ(Monitor.TopStrip->SlotCount, 12) << "a strip already present stays until all are dropped";
}

TEST_F(RoleBuilding, EditModeAndStoppedTerminalDropEverythingDark)
{
    const struct {
        bool Editing;
        bool IsStart;
        bool NoTerminal;
    } cases[] = { { true, true, false }, { false, false, false }, { false, true, true } };
    // Edit mode, a stopped terminal and a monitor with no terminal.
    for (const auto& c : cases) {
        Terminal.Settings.IsStart = true;
        Monitor.Terminal = &Terminal;
        Monitor.Role = MonitorRole_Single;
        LedStrip_Editing = false;
        LedStrip_BuildForRole(&Monitor);
        // Fill the strips so that the drop is seen to blank them.
        for (clLedStrip* s : { Monitor.TopStrip, Monitor.BottomStrip, Monitor.LeftStrip, Monitor.RightStrip })
            for (int p = 0; p < s->ActiveCount; ++p)
                s->SetColor(p, 0xFFFFFF);
        Terminal.Sent.clear();
        LedStrip_Editing = c.Editing;
        Terminal.Settings.IsStart = c.IsStart;
        // Even with the monitor's terminal gone, the dark runs arrive at Terminal, so each strip
        // sends through the controller it was made with.
        if (c.NoTerminal)
            Monitor.Terminal = nullptr;
        LedStrip_BuildForRole(&Monitor);
        EXPECT_EQ(Edges(), std::vector<bool>(4, false));
        ASSERT_EQ(Terminal.Sent.size(), 4u);
        const int headers[] = { 1, 3, 0, 2 }; // top, bottom, left, right
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(Terminal.Sent[static_cast<size_t>(k)].Header, headers[k]);
            EXPECT_EQ(Terminal.Sent[static_cast<size_t>(k)].Colors, std::vector<LedColor>(12, 0));
        }
    }
}

TEST_F(RoleBuilding, NoStripWhileTheServiceHasTheTerminal)
{
    // While IrelCom_Linked is set, no constructor makes a strip and BuildForRole builds none.
    IrelCom_Linked = true;
    EXPECT_EQ(LedStrip_New(10), nullptr);
    EXPECT_EQ(LedStrip_NewForHeader(&Terminal, 0), nullptr);
    EXPECT_EQ(LedStrip_NewTestStrip(&Terminal, 0), nullptr);
    Monitor.Role = MonitorRole_Single;
    LedStrip_BuildForRole(&Monitor);
    // A global, cleared before the checks so the next build creates all four strips and later
    // tests start unlinked.
    IrelCom_Linked = false;
    EXPECT_EQ(Edges(), std::vector<bool>(4, false));
    LedStrip_BuildForRole(&Monitor);
    EXPECT_EQ(Edges(), std::vector<bool>(4, true)) << "strips follow once the service lets go";
}

TEST_F(RoleBuilding, HalvesThatCannotBeFormedLeaveTopAndBottomDark)
{
    // The top header has one LED, and the bottom has eight with only LED 7 on. Each has one active
    // LED, too few for halves (two) or thirds (three), so roles 2..6 get no top or bottom strip.
    SetHeader(Terminal.Settings.Headers[1], 1, {});
    SetHeader(Terminal.Settings.Headers[3], 8, { 0, 1, 2, 3, 4, 5, 6 });
    for (int role = 2; role <= 6; ++role) {
        LedStrip_DropAll(&Monitor);
        Monitor.Role = role;
        LedStrip_BuildForRole(&Monitor);
        EXPECT_EQ(Monitor.TopStrip, nullptr) << "role " << role;
        EXPECT_EQ(Monitor.BottomStrip, nullptr) << "role " << role;
    }
}

} // namespace
