/*
 * Exercises the thread helper's life cycle through ProbeThread, whose start, update and stop steps
 * count their calls and, when a test asks, set Error or throw. Each test starts a probe, then
 * waits either for a first update or for the thread handle to be signalled. It then checks the
 * counters, the Handle, Error, Finished and StopRequest fields and the code Stop returns. One test
 * swaps DxgiThreadCreateFn so that creation fails, and another pumps messages on a thread of its
 * own.
 */
#include "capture_fixture.h"
#include "dxgithreadutil.h"

#include <atomic>
#include <stdexcept>

namespace {

// A thread whose steps do what the test asks.
class ProbeThread : public clDxgiCustomThread {
public:
    // Every probe needs its wake event; the first test checks that WakeEvent is set.
    ProbeThread() { EXPECT_TRUE(DxgiThreadCreateEvent(this)); }
    void OnThreadStart() override
    {
        ++starts;
        // The tests show that an error left here skips every update, still runs the stop step and
        // becomes Stop's result.
        if (startError)
            Error = startError;
    }
    void OnThreadUpdate() override
    {
        ++updates;
        if (throwInUpdate)
            throw std::runtime_error("step failed");
        if (updateError)
            Error = updateError;
        DxgiThreadPace(this);
    }
    void OnThreadStop() override { ++stops; }

    HRESULT startError = 0, updateError = 0;
    bool throwInUpdate = false;
    // Atomic because the probe's thread increments them while the test thread reads them in
    // WaitFor predicates and assertions.
    std::atomic<int> starts { 0 }, updates { 0 }, stops { 0 };
};

// False at once for a null handle; otherwise true only if the thread ends within five seconds.
bool Ended(const clDxgiCustomThread& t)
{
    return t.Handle && WaitForSingleObject(t.Handle, 5000) == WAIT_OBJECT_0;
}

TEST(DxgiThread, ConstructedThreadIsIdleAndStopReturnsAtOnce)
{
    ProbeThread t;
    EXPECT_EQ(t.Handle, nullptr);
    // Both flags at 1 mark an idle object, so Stop has no thread to wait for and returns 0 at
    // once.
    EXPECT_EQ(t.StopRequest, 1);
    EXPECT_EQ(t.Finished, 1);
    EXPECT_EQ(t.Error, 0);
    EXPECT_NE(t.WakeEvent, nullptr);
    EXPECT_EQ(t.Stop(), 0u);
    EXPECT_FALSE(DxgiThreadEndedWithError(&t));
    EXPECT_FALSE(DxgiThreadEndedWithError(nullptr));
}

TEST(DxgiThread, SecondStartWhileRunningDoesNothing)
{
    ProbeThread t;
    ASSERT_EQ(t.Start(), 0u);
    HANDLE first = t.Handle;
    EXPECT_EQ(t.Start(), 0u);
    EXPECT_EQ(t.Handle, first);
    ASSERT_TRUE(WaitFor([&] { return t.updates > 0; }, 5000));
    EXPECT_EQ(t.Stop(), 0u);
    EXPECT_EQ(t.starts, 1);
    EXPECT_EQ(t.stops, 1);
    EXPECT_EQ(t.Handle, nullptr);
}

TEST(DxgiThread, StartErrorSkipsTheStepsAndStaysEndedUntilStop)
{
    ProbeThread t;
    t.startError = E_ACCESSDENIED;
    ASSERT_EQ(t.Start(), 0u);
    ASSERT_TRUE(Ended(t));
    EXPECT_EQ(t.updates, 0);
    EXPECT_EQ(t.stops, 1) << "the stop step runs after a failed start";
    EXPECT_TRUE(DxgiThreadEndedWithError(&t));
    // A start on a thread that ended by itself but was never stopped does nothing; only Stop
    // collects the code and lets the next Start create a thread.
    EXPECT_EQ(t.Start(), 0u) << "an ended thread keeps its handle";
    EXPECT_EQ(t.starts, 1);
    EXPECT_EQ(t.Stop(), DWORD(E_ACCESSDENIED));
    EXPECT_FALSE(DxgiThreadEndedWithError(&t)) << "a stopped thread did not end by itself";

    // Cleared so that the second run reaches its update step.
    t.startError = 0;
    ASSERT_EQ(t.Start(), 0u);
    ASSERT_TRUE(WaitFor([&] { return t.updates > 0; }, 5000));
    EXPECT_EQ(t.starts, 2);
    EXPECT_EQ(t.Stop(), 0u);
}

TEST(DxgiThread, ErrorInAStepEndsTheLoop)
{
    ProbeThread t;
    t.updateError = DXGI_ERROR_ACCESS_LOST;
    ASSERT_EQ(t.Start(), 0u);
    ASSERT_TRUE(Ended(t));
    EXPECT_EQ(t.updates, 1);
    EXPECT_TRUE(DxgiThreadEndedWithError(&t));
    EXPECT_EQ(t.Stop(), DWORD(DXGI_ERROR_ACCESS_LOST));
}

TEST(DxgiThread, ExceptionInAStepEndsWithCodeOneAndCountsAsEnded)
{
    ProbeThread t;
    t.throwInUpdate = true;
    ASSERT_EQ(t.Start(), 0u);
    ASSERT_TRUE(Ended(t));
    EXPECT_EQ(t.Finished, 0);
    EXPECT_EQ(t.stops, 1) << "the stop step runs also after an exception";
    EXPECT_TRUE(DxgiThreadEndedWithError(&t)) << "so that a target restarts such a source";
    EXPECT_EQ(t.Stop(), 1u);
}

// Every stop of a thread that is just ending gives its real exit code, and the
// object can be deleted at once.
TEST(DxgiThread, StopRacingAnEndingThreadGivesTheExitCode)
{
    for (int i = 0; i < 200; ++i) {
        auto* t = new ProbeThread;
        t->startError = E_FAIL;
        ASSERT_EQ(t->Start(), 0u);
        // Odd rounds yield with Sleep(0), so that Stop lands both before and after the thread's
        // own exit.
        if (i % 2)
            Sleep(0);
        ASSERT_EQ(t->Stop(), DWORD(E_FAIL)) << "round " << i;
        delete t;
    }
}

// Has CreateThread's signature so it fits DxgiThreadCreateFn, and fails every call with
// ERROR_NOT_ENOUGH_MEMORY as the last error.
HANDLE WINAPI FailingCreateThread(
    LPSECURITY_ATTRIBUTES, SIZE_T, LPTHREAD_START_ROUTINE, LPVOID, DWORD, LPDWORD)
{
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
}

TEST(DxgiThread, FailedCreateIsLoggedAndLeavesTheThreadIdle)
{
    std::shared_ptr<LogRecord> log = InstallRecordingLog();
    ProbeThread t;
    DxgiThreadCreateFn = FailingCreateThread;
    DWORD code = t.Start();
    // Restored before any ASSERT can leave the test early, so later starts create real threads.
    DxgiThreadCreateFn = CreateThread;
    EXPECT_EQ(code, DWORD(ERROR_NOT_ENOUGH_MEMORY));
    std::vector<LogEntry> entries = log->Copy();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].message, "DxgiThreadStart - CreateThread fail");
    EXPECT_EQ(entries[0].hr, HRESULT(ERROR_NOT_ENOUGH_MEMORY));
    EXPECT_EQ(t.Handle, nullptr);
    EXPECT_EQ(t.Finished, 1) << "a periodic start must try again";
    EXPECT_EQ(t.StopRequest, 1);
    EXPECT_EQ(t.Stop(), 0u);
    ASSERT_EQ(t.Start(), 0u) << "the next start creates the thread";
    ASSERT_TRUE(WaitFor([&] { return t.updates > 0; }, 5000));
    EXPECT_EQ(t.Stop(), 0u);
    // The test frees the sink it installed and unsets it.
    delete Dxgi_LogSink();
    Dxgi_SetLogSink(nullptr);
}

// What a pump on a thread of its own saw: first with an empty queue, then with
// one posted message.
struct PumpSeen {
    // Each starting value is the opposite of what the test expects, so a field the worker never
    // writes fails its check.
    bool emptyPumped = true;
    uint8_t emptyMarked = 1;
    bool postedPumped = false;
    uint8_t postedMarked = 0;
};

DWORD WINAPI PumpOnOwnThread(LPVOID parameter)
{
    auto* seen = static_cast<PumpSeen*>(parameter);
    ProbeThread t;
    seen->emptyPumped = DxgiThreadPumpMessage(&t);
    seen->emptyMarked = t.MessageHandled;
    // Posting to the current thread's own id puts WM_USER in this thread's queue for the second
    // pump.
    PostThreadMessageA(GetCurrentThreadId(), WM_USER, 0, 0);
    seen->postedPumped = DxgiThreadPumpMessage(&t);
    seen->postedMarked = t.MessageHandled;
    return 0;
}

// On a thread that owns no window, as the capture threads do: the test
// program's main thread owns top-level windows, whose queue may hold a message
// posted to every window of the desktop (the terminal simulator's device
// broadcast, from any program running beside this one).
TEST(DxgiThread, PumpedMessageMarksTheStep)
{
    PumpSeen seen;
    HANDLE worker = CreateThread(nullptr, 0, PumpOnOwnThread, &seen, 0, nullptr);
    ASSERT_NE(worker, nullptr) << GetLastError();
    EXPECT_EQ(WaitForSingleObject(worker, 10000), WAIT_OBJECT_0);
    CloseHandle(worker);
    EXPECT_FALSE(seen.emptyPumped);
    EXPECT_EQ(seen.emptyMarked, 0);
    EXPECT_TRUE(seen.postedPumped);
    EXPECT_EQ(seen.postedMarked, 1);
}

} // namespace
