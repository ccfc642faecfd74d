/*
 * Checks LED monitors and the kernel's monitor list. It covers building a monitor from an output
 * rectangle, insets from aspect ratios and black bars, numbering from left to right, and
 * arrangements that give monitors roles and strips. It also checks attaching and reattaching
 * terminals, edit mode dropping strips, and the walk guard that defers list changes until a walk
 * ends. The EngineLists fixture supplies AddMonitor, AddTerminal and the event Log.
 */
#include "dxgikernelfun.h"
#include "dxgistandin.h"
#include "recordingterminal.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace {

TEST(LedMonitor, MadeForAnOutputWithArea)
{
    // Width and height come from the rectangle's edges, and the preview is 102 pixels high with a
    // width scaled to match. For example, 1920*102/1080 = 181.3 → 181, and 1080*102/1920 = 57.4 →
    // 57. A zero width or height gives no monitor.
    struct Case {
        RECT rect;
        bool made;
        int32_t width, height, previewWidth;
    } cases[] = {
        { { 0, 0, 1920, 1080 }, true, 1920, 1080, 181 }, { { -1280, 0, 0, 1024 }, true, 1280, 1024, 127 },
        { { 1920, -840, 3000, 1080 }, true, 1080, 1920, 57 }, { { 100, 0, 100, 1080 }, false, 0, 0, 0 },
        { { 0, 500, 1920, 500 }, false, 0, 0, 0 }, // height 0 would divide by zero in the preview
    };
    for (const Case& c : cases) {
        clLedMonitor* m = LedMonitor_NewForRect(nullptr, c.rect);
        ASSERT_EQ(m != nullptr, c.made) << c.rect.left << "," << c.rect.top << "," << c.rect.right;
        if (!m)
            continue;
        EXPECT_EQ(m->Width, c.width);
        EXPECT_EQ(m->Height, c.height);
        EXPECT_EQ(m->PreviewWidth, c.previewWidth);
        EXPECT_EQ(m->PreviewHeight, 102);
        EXPECT_EQ(m->Number, 0);
        EXPECT_EQ(m->Role, 0);
        EXPECT_EQ(LedMonitor_Insets(m).Top, 0);
        EXPECT_TRUE(m->IsClass("clLedMonitor"));
        delete m;
    }
}

TEST(LedMonitor, InsetsFromAspectAndBars)
{
    clLedMonitor* m = LedMonitor_NewForRect(nullptr, { 0, 0, 1920, 1080 });
    ASSERT_NE(m, nullptr);
    // On 1920x1080, a 4:3 picture is 1080*4/3 = 1440 wide, leaving 480 split as 240 on each side.
    LedMonitor_SetAspectInsets(m, 4, 3);
    EXPECT_EQ(m->InsetLeft, 240);
    EXPECT_EQ(m->InsetRight, 240);
    EXPECT_EQ(m->InsetTop, 0);
    // 64:27 is wider than the screen, so a pillarbox cannot fit and fails. The letterbox succeeds
    // with a height of 1920*27/64 = 810, leaving 270 split as 135 top and bottom.
    EXPECT_FALSE(LedMonitor_PillarboxInsets(m, 64, 27));
    EXPECT_EQ(m->InsetLeft, 240) << "a fit that fails leaves the insets";
    EXPECT_TRUE(LedMonitor_LetterboxInsets(m, 64, 27));
    EXPECT_EQ(m->InsetTop, 135);
    EXPECT_EQ(m->InsetLeft, 0);
    LedMonitor_SetAspectInsets(m, 0, 0);
    EXPECT_EQ(m->InsetTop, 0);

    // Only the top 132 rows are black, yet detection gives the same inset at the bottom as well.
    std::vector<uint32_t> snapshot(1920 * 1080, 0x404040);
    std::fill(snapshot.begin(), snapshot.begin() + 1920 * 132, 0);
    LedMonitor_DetectBlackBars(m, snapshot.data());
    EXPECT_EQ(m->InsetTop, 132);
    EXPECT_EQ(m->InsetBottom, 132);
    LedMonitor_ClearInsets(m);
    EXPECT_EQ(m->InsetBottom, 0);
    delete m;
}

using LedMonitors = EngineLists;

// Numbers start at 1 in order of left edge: -1280, then 0, then the second monitor at 0, then
// 1920. Equal edges keep list order, and an unused number finds nothing.
TEST_F(LedMonitors, NumberedFromLeftToRight)
{
    clLedMonitor* a = AddMonitor(1920);
    clLedMonitor* b = AddMonitor(0);
    clLedMonitor* c = AddMonitor(-1280, 1280, 1024);
    clLedMonitor* twin = AddMonitor(0);
    LedStripKernel_NumberMonitors();
    EXPECT_EQ(c->Number, 1);
    EXPECT_EQ(b->Number, 2);
    EXPECT_EQ(twin->Number, 3) << "a duplicated display follows in list order";
    EXPECT_EQ(a->Number, 4);
    EXPECT_EQ(LedStripKernel_FindMonitor(2), b);
    EXPECT_EQ(LedStripKernel_FindMonitor(5), nullptr);
}

struct Lit {
    bool left, right, top, bottom;
};

Lit StripsOf(const clLedMonitor* m)
{
    return { m->LeftStrip != nullptr, m->RightStrip != nullptr, m->TopStrip != nullptr,
        m->BottomStrip != nullptr };
}

TEST_F(LedMonitors, ArrangementsGiveRolesAndStrips)
{
    struct Case {
        int monitors;
        int arrangement;
        int32_t roles[3];
    } cases[] = {
        { 1, 1, { 1 } },
        { 1, 4, { 2 } },
        { 2, 4, { 2, 3 } },
        { 3, 5, { 0, 2, 3 } },
        { 3, 6, { 4, 5, 6 } },
        { 2, 3, { 0, 0 } },
        { 3, 0, { 0, 0, 0 } },
    };
    for (const Case& c : cases) {
        // Each case starts from empty monitor and terminal lists so that roles from the previous
        // case cannot carry over.
        LedStripKernel_ClearMonitors();
        IrelTerminal_DestroyList();
        ASSERT_TRUE(IrelTerminal_CreateList());
        std::vector<clLedMonitor*> ms;
        for (int i = 0; i < c.monitors; ++i)
            ms.push_back(AddMonitor(1920 * i));
        LedStripKernel_NumberMonitors();
        RecordingTerminal* t = AddTerminal("A", c.arrangement);
        LedStripKernel_AttachTerminal(t);
        for (int i = 0; i < c.monitors; ++i) {
            const clLedMonitor* m = ms[i];
            EXPECT_EQ(m->Role, c.roles[i]) << "arrangement " << c.arrangement << " monitor " << i + 1;
            EXPECT_EQ(m->Terminal, c.roles[i] ? t : nullptr);
            const Lit lit = StripsOf(m);
            const int role = c.roles[i];
            EXPECT_EQ(lit.left, role == 1 || role == 2 || role == 4) << "role " << role;
            EXPECT_EQ(lit.right, role == 1 || role == 3 || role == 6) << "role " << role;
            EXPECT_EQ(lit.top, role != 0) << "role " << role;
            EXPECT_EQ(lit.bottom, role != 0) << "role " << role;
        }
    }
}

TEST_F(LedMonitors, LeftOfTwoAloneLightsOnlyItsHalf)
{
    clLedMonitor* m = AddMonitor(0);
    LedStripKernel_NumberMonitors();
    // Arrangement 4 on a single monitor gives it the left-of-two role. Its top strip takes LEDs 0
    // to 6, which is 15/2 truncated, and it has no right strip.
    RecordingTerminal* t = AddTerminal("A", 4);
    LedStripKernel_AttachTerminal(t);
    ASSERT_NE(m->TopStrip, nullptr);
    EXPECT_EQ(m->TopStrip->StartLed, 0);
    EXPECT_EQ(m->TopStrip->SlotCount, 7) << "the first half of 15 LEDs";
    EXPECT_EQ(m->RightStrip, nullptr);
}

TEST_F(LedMonitors, FirstTerminalInTheListKeepsTheMonitor)
{
    clLedMonitor* m = AddMonitor(0);
    LedStripKernel_NumberMonitors();
    RecordingTerminal* first = AddTerminal("A", 1);
    RecordingTerminal* second = AddTerminal("B", 1);
    // Attaching hands a monitor to the first terminal in the list. A reattach only takes monitors
    // that have no terminal, and removing a terminal frees its monitor.
    LedMonitor_AttachTerminals(m);
    EXPECT_EQ(m->Terminal, first);
    LedStripKernel_ReattachTerminal(second);
    EXPECT_EQ(m->Terminal, first) << "the monitor is not free";
    IrelTerminal_Remove(first);
    EXPECT_EQ(m->Terminal, nullptr);
    LedStripKernel_ReattachTerminal(second);
    EXPECT_EQ(m->Terminal, second) << "a reattach takes the free monitor";
}

TEST_F(LedMonitors, NewArrangementDetachesDarkThenAttaches)
{
    clLedMonitor* one = AddMonitor(0);
    clLedMonitor* two = AddMonitor(1920);
    LedStripKernel_NumberMonitors();
    RecordingTerminal* t = AddTerminal("A", 1);
    LedStripKernel_AttachTerminal(t);
    Log.clear();
    // Moving the terminal to monitor 2 must send exactly the old monitor's four strips dark and
    // build monitor 2's strips without logging any sends.
    IrelTerminal_SetMonitor(t, 2);
    EXPECT_EQ(one->Terminal, nullptr);
    EXPECT_EQ(StripsOf(one).top, false);
    EXPECT_EQ(two->Terminal, t);
    EXPECT_EQ(two->Role, 1);
    ASSERT_EQ(Log.size(), 4u) << "the old monitor's four strips sent dark, nothing else";
    for (const std::string& e : Log)
        EXPECT_NE(e.find("dark"), std::string::npos) << e;
}

TEST_F(LedMonitors, EditModeDropsEveryStripDarkOnce)
{
    RecordingTerminal* t = HalvesOnTwoMonitors();
    LedStrip_Editing = true;
    // With two half-monitors there are six strips, and each is sent dark exactly once. Terminals
    // and roles stay in place.
    LedStripKernel_DropAllStrips();
    // Left of two: left, top, bottom; right of two: right, top, bottom.
    EXPECT_EQ(CountEvents(Log, "A send"), 6);
    EXPECT_EQ(Log.size(), 6u);
    for (clLedMonitor* m = LedStripKernel_FirstMonitor(); m; m = LedStripKernel_NextMonitor(m)) {
        const Lit lit = StripsOf(m);
        EXPECT_FALSE(lit.left || lit.right || lit.top || lit.bottom);
        EXPECT_EQ(m->Terminal, t) << "edit mode keeps terminals and roles";
    }
    // While editing is on, a reattach restores no strips.
    LedStripKernel_ReattachTerminal(t);
    EXPECT_FALSE(StripsOf(LedStripKernel_FirstMonitor()).top) << "no strips are built in edit mode";
}

// Windows the nudge creates, and whether the monitor had its strips then.
clLedMonitor* Watched = nullptr;
int WindowsCreated = 0;
int CreatedWithoutStrips = 0;
// A CBT hook on the current thread counts windows being created and whether Watched had no top
// strip at that moment.
LRESULT CALLBACK WatchNudge(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_CREATEWND) {
        ++WindowsCreated;
        CreatedWithoutStrips += Watched->TopStrip == nullptr;
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST_F(LedMonitors, LeavingEditModeBuildsTheStripsBeforeTheNudge)
{
    Watched = AddMonitor(0);
    LedStripKernel_NumberMonitors();
    LedStripKernel_AttachTerminal(AddTerminal("A", 1));
    LedStrip_Editing = true;
    LedStripKernel_DropAllStrips();
    LedStrip_Editing = false;
    ASSERT_EQ(Watched->TopStrip, nullptr);
    // The hook is installed only around the nudge, so other window creation in the test run is not
    // counted.
    HHOOK hook = SetWindowsHookExW(WH_CBT, WatchNudge, nullptr, GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    LedStripKernel_NudgeMonitors();
    UnhookWindowsHookEx(hook);
    EXPECT_GE(WindowsCreated, 1) << "the nudge shows a form";
    EXPECT_EQ(CreatedWithoutStrips, 0) << "the frame the nudge brings must find the strips";
    EXPECT_NE(Watched->TopStrip, nullptr);
    EXPECT_NE(Watched->RightStrip, nullptr);
}

// The walk guard: an operation that would change the list while a walk is
// under way waits for the walk to end, and operations keep their order.
EventLog* DeferredLog = nullptr;
// Deferred operations that log their order, so the test can see whether they ran and in what
// sequence.
void RecordClear()
{
    DeferredLog->push_back("clear");
    LedStripKernel_ClearMonitors();
}
void RecordSecond()
{
    DeferredLog->push_back("second");
}

TEST_F(LedMonitors, ListChangesWaitForTheWalk)
{
    DeferredLog = &Log;
    AddMonitor(0);
    AddMonitor(1920);
    int visited = 0;
    {
        // While this object lives, LedStripKernel_Walking is true. When it goes out of scope, the
        // queued operations run in the order they were queued.
        LedStripKernelWalk walk;
        for (clLedMonitor* m = LedStripKernel_FirstMonitor(); m; m = LedStripKernel_NextMonitor(m)) {
            ++visited;
            // What a suspend handled inside a message pump would do.
            LedStripKernel_ClearMonitors();
            EXPECT_TRUE(LedStripKernel_DeferWhileWalking(RecordClear));
            EXPECT_TRUE(LedStripKernel_DeferWhileWalking(RecordSecond));
            EXPECT_NE(LedStripKernel_FirstMonitor(), nullptr);
        }
        EXPECT_TRUE(LedStripKernel_Walking());
    }
    EXPECT_EQ(visited, 2);
    EXPECT_FALSE(LedStripKernel_Walking());
    EXPECT_EQ(LedStripKernel_FirstMonitor(), nullptr) << "the deferred clear ran when the walk ended";
    // Two iterations each queued clear then second, and the queue ran in that order.
    EXPECT_EQ(Log, (EventLog { "clear", "second", "clear", "second" }));
    EXPECT_FALSE(LedStripKernel_DeferWhileWalking(RecordSecond)) << "outside a walk nothing is queued";
    DeferredLog = nullptr;
}

TEST_F(LedMonitors, AStartDuringAWalkIsNotReportedBeforeItRan)
{
    StandinDxgi standin;
    ASSERT_TRUE(standin.Ok()) << "the DXGI stand-in is not loaded";
    AddMonitor(0);
    {
        LedStripKernelWalk walk;
        // During a walk, Init reports false and creates no outputs yet. The start runs when the
        // walk ends, and the monitors are then rebuilt from the outputs.
        EXPECT_FALSE(LedStripKernel_Init()) << "nothing has started yet";
        EXPECT_EQ(DxgiOutputFirst(), nullptr);
    }
    EXPECT_NE(DxgiOutputFirst(), nullptr) << "the start ran when the walk ended";
    ASSERT_NE(LedStripKernel_FirstMonitor(), nullptr);
    EXPECT_EQ(LedStripKernel_FirstMonitor()->Output, DxgiOutputFirst())
        << "monitors rebuilt from the outputs";
    // Outside a walk, Init returns its own result, which is true here because the outputs are
    // available.
    EXPECT_TRUE(LedStripKernel_Init()) << "outside a walk the result is the start's own";
    DxgiKernel_Free();
}

} // namespace
