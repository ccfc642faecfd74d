// The claim of the one running copy, against another copy played by a thread
// of the test: it holds the session's lock (or an object squatting on its
// name), shows a window of the copy's title and goes through its start.
#include "appinstanceutil.h"
#include "appmainutil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace {

constexpr wchar_t kLockName[] = L"Local\\AppInstanceTest.Lock";
constexpr wchar_t kWindowClass[] = L"AppInstanceTestCopy";
constexpr AppInstanceKey kKey = { kLockName, kWindowClass, AppMain_Title };
// What the other copy does some time after the new one has begun to look.
constexpr DWORD kLaterMs = 300;
// How long a dead copy's window outlives its thread when it lives on another.
constexpr DWORD kLingerMs = 400;

enum class Holds { Nothing, Mutex, Event };
enum class Later { Nothing, FinishesStart, Dies };
enum class Verdict { RunsWithLock, RunsWithoutLock, RestoresCopy };

// A thread that runs the steps given to it in order and handles the messages
// sent to its windows between them; a step may end it.
class Worker {
public:
    ~Worker()
    {
        Stop();
        CloseHandle(Wake);
    }
    void Post(std::function<void()> step)
    {
        std::lock_guard<std::mutex> guard(Mutex);
        Steps.push_back(std::move(step));
        SetEvent(Wake);
    }
    void Do(std::function<void()> step)
    {
        HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        Post([&] {
            step();
            SetEvent(done);
        });
        WaitForSingleObject(done, INFINITE);
        CloseHandle(done);
    }
    void Stop()
    {
        Post([this] { EndHere(); });
        if (Thread.joinable())
            Thread.join();
    }
    // Called on the worker's own thread: it ends once the current step returns.
    void EndHere() { Ending = true; }

private:
    void Serve()
    {
        while (!Ending) {
            MsgWaitForMultipleObjects(1, &Wake, FALSE, INFINITE, QS_ALLINPUT);
            MSG msg;
            while (!Ending && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageW(&msg);
            RunSteps();
        }
    }
    void RunSteps()
    {
        while (!Ending) {
            std::function<void()> step;
            {
                std::lock_guard<std::mutex> guard(Mutex);
                if (Steps.empty()) {
                    ResetEvent(Wake);
                    return;
                }
                step = std::move(Steps.front());
                Steps.pop_front();
            }
            step();
        }
    }

    std::mutex Mutex;
    std::deque<std::function<void()>> Steps;
    HANDLE Wake = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    bool Ending = false;
    std::thread Thread { [this] { Serve(); } };
};

// What the other copy does when it is asked to restore its window.
enum class WhenAsked { Answers, Dies, BeginsToClose };

// Another copy on a thread of its own; a copy that dies ends its thread
// holding the mutex, which abandons it. Its window may live on a second
// thread, so that it outlives the copy's claim for a moment, as a crashed
// process's window can.
class OtherCopy {
public:
    OtherCopy(Holds holds, bool window, AppInstanceState state, bool windowApart = false)
    {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = WindowProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = kWindowClass;
        RegisterClassW(&wc);
        if (windowApart)
            Apart = std::make_unique<Worker>();
        Main.Do([=] {
            if (holds == Holds::Mutex)
                Object = CreateMutexW(nullptr, TRUE, kLockName);
            else if (holds == Holds::Event)
                Object = CreateEventW(nullptr, TRUE, FALSE, kLockName);
        });
        if (!window)
            return;
        WindowSide().Do([=] {
            Window = CreateWindowExW(0, kWindowClass, AppMain_Title, WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                GetModuleHandleW(nullptr), nullptr);
            SetWindowLongPtrW(Window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
            AppInstance_MarkState(Window, state);
        });
    }
    ~OtherCopy()
    {
        Die();
        if (Object)
            CloseHandle(Object);
    }

    void After(DWORD ms, Later later)
    {
        if (later == Later::FinishesStart)
            WindowSide().Post([=] {
                Sleep(ms);
                AppInstance_MarkState(Window, AppInstanceState::Started);
            });
        if (later != Later::Dies)
            return;
        Main.Post([=] {
            Sleep(ms);
            End();
        });
        if (Apart)
            Apart->Post([=] {
                Sleep(ms + kLingerMs);
                DestroyWindow(Window);
            });
    }
    void Die()
    {
        Main.Post([this] { End(); });
        Main.Stop();
        if (Apart)
            Apart->Do([this] { DestroyWindow(Window); });
    }
    HWND Window = nullptr;
    WhenAsked Asked = WhenAsked::Answers;
    std::atomic<bool> GotRequest { false };

private:
    Worker& WindowSide() { return Apart ? *Apart : Main; }
    // On the main thread: the window goes with it, unless it lives apart.
    void End()
    {
        if (!Apart)
            DestroyWindow(Window);
        Main.EndHere();
    }
    void Answer()
    {
        GotRequest = true;
        if (Asked == WhenAsked::Dies) {
            End();
            return;
        }
        if (Asked != WhenAsked::BeginsToClose)
            return;
        // As a copy that ends: marked first, its claim given up a moment later.
        AppInstance_MarkState(Window, AppInstanceState::Closing);
        Main.Post([this] {
            Sleep(200);
            ReleaseMutex(Object);
        });
    }
    static LRESULT CALLBACK WindowProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam)
    {
        auto* copy = reinterpret_cast<OtherCopy*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (msg != WM_SYSCOMMAND || (wParam & 0xFFF0) != SC_RESTORE || !copy)
            return DefWindowProcW(window, msg, wParam, lParam);
        copy->Answer();
        return 0;
    }

    Worker Main;
    std::unique_ptr<Worker> Apart;
    HANDLE Object = nullptr;
};

struct InstanceCase {
    const char* What;
    Holds OtherHolds;
    bool OtherWindow;
    AppInstanceState OtherState;
    Later OtherLater;
    DWORD BoundMs;
    Verdict Expected;
    DWORD LaterMs = kLaterMs;
    bool WindowApart = false;
};

constexpr DWORD kLong = AppInstance_WaitBoundMs;
constexpr DWORD kShort = 500;
using S = AppInstanceState;

const InstanceCase kCases[] = {
    { "no other copy", Holds::Nothing, false, S::Starting, Later::Nothing, kLong, Verdict::RunsWithLock },
    { "a copy that runs", Holds::Mutex, true, S::Started, Later::Nothing, kLong, Verdict::RestoresCopy },
    { "a copy still starting finishes", Holds::Mutex, true, S::Starting, Later::FinishesStart, kLong,
        Verdict::RestoresCopy },
    { "the lock held by a program with no window", Holds::Mutex, false, S::Starting, Later::Nothing, kShort,
        Verdict::RunsWithoutLock },
    { "a copy dies in its start", Holds::Mutex, true, S::Starting, Later::Dies, kLong,
        Verdict::RunsWithLock },
    { "a copy closing ends", Holds::Mutex, true, S::Closing, Later::Dies, kLong, Verdict::RunsWithLock },
    { "a copy whose start never finishes", Holds::Mutex, true, S::Starting, Later::Nothing, kShort,
        Verdict::RestoresCopy },
    { "an event squats on the name", Holds::Event, false, S::Starting, Later::Nothing, kLong,
        Verdict::RunsWithoutLock },
    { "an event squats on the name, a copy runs", Holds::Event, true, S::Started, Later::Nothing, kLong,
        Verdict::RestoresCopy },
    { "a copy that takes no lock runs", Holds::Nothing, true, S::Started, Later::Nothing, kLong,
        Verdict::RestoresCopy },
    // A crash: the claim is abandoned while the dead copy's window is still found.
    { "a copy dies at once, its window left", Holds::Mutex, true, S::Starting, Later::Dies, kLong,
        Verdict::RunsWithLock, 0, true },
    { "a copy dies 100 ms into the wait, its window left", Holds::Mutex, true, S::Starting, Later::Dies,
        kLong, Verdict::RunsWithLock, 100, true },
    { "a copy dies 700 ms into the wait, its window left", Holds::Mutex, true, S::Starting, Later::Dies,
        kLong, Verdict::RunsWithLock, 700, true },
    { "a copy dies 2 s into the wait, its window left", Holds::Mutex, true, S::Starting, Later::Dies, kLong,
        Verdict::RunsWithLock, 2000, true },
};

TEST(AppInstance, ANewCopyRunsOnlyWhenNoOtherCopyRunsOrStarts)
{
    for (const InstanceCase& c : kCases) {
        SCOPED_TRACE(c.What);
        AppInstance_ReleaseLock();
        OtherCopy other(c.OtherHolds, c.OtherWindow, c.OtherState, c.WindowApart);
        const HWND window = other.Window;
        other.After(c.LaterMs, c.OtherLater);
        const HWND found = AppInstance_TakeLockOrFindRunningCopy(kKey, c.BoundMs);
        switch (c.Expected) {
        case Verdict::RunsWithLock:
            EXPECT_EQ(found, nullptr) << "this copy runs";
            EXPECT_TRUE(AppInstance_OwnsLock()) << "and holds the lock";
            break;
        case Verdict::RunsWithoutLock:
            EXPECT_EQ(found, nullptr) << "this copy runs";
            EXPECT_FALSE(AppInstance_OwnsLock()) << "without the lock someone else holds";
            break;
        case Verdict::RestoresCopy:
            EXPECT_EQ(found, window) << "the other copy's window is restored";
            EXPECT_FALSE(AppInstance_OwnsLock() && c.OtherHolds == Holds::Mutex)
                << "the lock stays the other's";
            if (c.OtherLater == Later::FinishesStart) {
                EXPECT_EQ(AppInstance_State(found), S::Started) << "only once its start has finished";
            }
            break;
        }
        other.Die();
        AppInstance_ReleaseLock();
    }
}

// The running copy is found and asked to restore its window; what became of
// it when the request has been handled decides whether this copy ends.
TEST(AppInstance, ACopyThatIsGoneWhenAskedLeavesTheNewOneRunning)
{
    const struct {
        const char* What;
        WhenAsked Asked;
        bool NewOneEnds;
    } cases[] = {
        { "it answers", WhenAsked::Answers, true },
        { "it dies as it is asked", WhenAsked::Dies, false },
        { "it begins to close as it is asked", WhenAsked::BeginsToClose, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        AppInstance_ReleaseLock();
        OtherCopy other(Holds::Mutex, true, S::Started);
        other.Asked = c.Asked;
        const HWND window = other.Window;
        const HWND running = AppInstance_HandOver(kKey, kLong, AppMain_RestoreWindow);
        EXPECT_TRUE(other.GotRequest) << "the copy that ran was asked first";
        if (c.NewOneEnds) {
            EXPECT_EQ(running, window) << "the copy that runs is the other";
            EXPECT_FALSE(AppInstance_OwnsLock());
        } else {
            EXPECT_EQ(running, nullptr) << "this copy runs in its place";
            EXPECT_TRUE(AppInstance_OwnsLock()) << "with the lock";
        }
        other.Die();
        AppInstance_ReleaseLock();
    }
}

} // namespace
