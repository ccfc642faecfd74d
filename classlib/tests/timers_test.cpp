/*
 * Tests that a TTimer runs a system timer only while it has a handler, is enabled and has a
 * nonzero interval, that its ticks reach any loop that dispatches messages, and that deleting its
 * owner stops it. Ticker counts handler calls so each step can compare counts before and after
 * pumping.
 */
#include "timers.h"
#include "uitestutil.h"

#include <gtest/gtest.h>

namespace {

struct Ticker {
    int Ticks = 0;
    void OnTimer(TObject*) { ++Ticks; }
};

TEST(Timers, RunsOnlyWithAHandlerAndStopsWhenItIsCleared)
{
    Ticker ticker;
    TTimer timer;
    timer.SetInterval(20);
    EXPECT_FALSE(timer.IsRunning()) << "no handler: no system timer";
    timer.SetOnTimer(MakeEvent<&Ticker::OnTimer>(&ticker));
    EXPECT_TRUE(timer.IsRunning());
    ASSERT_TRUE(PumpUntil([&] { return ticker.Ticks >= 2; }, 2000));

    // Clearing the handler kills the system timer, so the 150 ms pump below must leave the count
    // unchanged.
    timer.SetOnTimer(TNotifyEvent());
    EXPECT_FALSE(timer.IsRunning());
    int stopped = ticker.Ticks;
    Pump(150);
    EXPECT_EQ(stopped, ticker.Ticks);

    timer.SetOnTimer(MakeEvent<&Ticker::OnTimer>(&ticker));
    ASSERT_TRUE(PumpUntil([&] { return ticker.Ticks > stopped; }, 2000)) << "setting the handler restarts it";

    timer.SetEnabled(false);
    EXPECT_FALSE(timer.IsRunning());
    timer.SetEnabled(true);
    // SetEnabled(true) has just restarted the timer, so it is the zero interval alone that stops
    // it here.
    timer.SetInterval(0);
    EXPECT_FALSE(timer.IsRunning()) << "an interval of 0 runs nothing";
}

TEST(Timers, TicksArriveThroughAForeignMessageLoop)
{
    Ticker ticker;
    TTimer timer;
    timer.SetInterval(10);
    timer.SetOnTimer(MakeEvent<&Ticker::OnTimer>(&ticker));
    // A plain loop as a modal system box runs it, without the application object.
    DWORD start = GetTickCount();
    MSG msg;
    while (ticker.Ticks < 3 && GetTickCount() - start < 2000) {
        // The ticks arrive as WM_TIMER messages to the timer's own window, so plain dispatching
        // delivers them.
        if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
        else
            Sleep(2);
    }
    EXPECT_GE(ticker.Ticks, 3);
}

TEST(Timers, OwnerFreesTheTimer)
{
    auto* owner = new TComponent(nullptr);
    auto* timer = new TTimer(owner);
    Ticker ticker;
    timer->SetInterval(10);
    timer->SetOnTimer(MakeEvent<&Ticker::OnTimer>(&ticker));
    delete owner; // frees the timer and its window
    // At a 10 ms interval, 80 ms would bring several ticks if the timer had outlived its owner.
    Pump(80);
    EXPECT_EQ(0, ticker.Ticks);
}

} // namespace
