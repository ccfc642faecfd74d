// The claim of the one running copy, against another copy played by a thread
// of the test: it holds the session's lock (or an object squatting on its
// name), shows a window of the copy's title and goes through its start.
#include "appinstanceutil.h"
#include "appmainutil.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace {

constexpr wchar_t kLockName[] = L"Local\\AppInstanceTest.Lock";
constexpr wchar_t kWindowClass[] = L"AppInstanceTestCopy";
constexpr AppInstanceKey kKey = {kLockName, kWindowClass, AppMain_Title};
// What the other copy does some time after the new one has begun to look.
constexpr DWORD kLaterMs = 300;

enum class Holds { Nothing, Mutex, Event };
enum class Later { Nothing, FinishesStart, Dies };
enum class Verdict { RunsWithLock, RunsWithoutLock, RestoresCopy };

// Another copy on a thread of its own; a copy that dies ends its thread
// holding the mutex, which abandons it.
class OtherCopy {
public:
    OtherCopy(Holds holds, bool window, AppInstanceState state)
    {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = kWindowClass;
        RegisterClassW(&wc);
        Thread = std::thread([this] { Serve(); });
        Do([=] {
            if (holds == Holds::Mutex)
                Object = CreateMutexW(nullptr, TRUE, kLockName);
            else if (holds == Holds::Event)
                Object = CreateEventW(nullptr, TRUE, FALSE, kLockName);
            if (window) {
                Window = CreateWindowExW(0, kWindowClass, AppMain_Title, WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                         GetModuleHandleW(nullptr), nullptr);
                AppInstance_MarkState(Window, state);
            }
        });
    }
    ~OtherCopy()
    {
        Die();
        CloseHandle(Done);
    }

    void After(DWORD ms, Later later)
    {
        if (later == Later::Nothing)
            return;
        Post([=] {
            Sleep(ms);
            if (later == Later::FinishesStart)
                AppInstance_MarkState(Window, AppInstanceState::Started);
            else
                End();
        });
    }
    void Die()
    {
        Post([this] { End(); });
        if (Thread.joinable())
            Thread.join();
    }
    HWND Window = nullptr;

private:
    void End()
    {
        if (Window)
            DestroyWindow(Window);
        Window = nullptr;
        Ending = true;
    }
    void Serve()
    {
        while (!Ending) {
            std::function<void()> step;
            {
                std::unique_lock<std::mutex> guard(Mutex);
                Wake.wait(guard, [&] { return !Steps.empty(); });
                step = Steps.front();
                Steps.pop_front();
            }
            step();
            SetEvent(Done);
        }
        // Closing the handle releases nothing: the thread's end abandons the mutex.
        if (Object)
            CloseHandle(Object);
    }
    void Post(std::function<void()> step)
    {
        std::lock_guard<std::mutex> guard(Mutex);
        Steps.push_back(std::move(step));
        Wake.notify_one();
    }
    void Do(std::function<void()> step)
    {
        ResetEvent(Done);
        Post(std::move(step));
        WaitForSingleObject(Done, INFINITE);
    }

    std::thread Thread;
    std::mutex Mutex;
    std::condition_variable Wake;
    std::deque<std::function<void()>> Steps;
    HANDLE Done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE Object = nullptr;
    bool Ending = false;
};

struct InstanceCase {
    const char* What;
    Holds OtherHolds;
    bool OtherWindow;
    AppInstanceState OtherState;
    Later OtherLater;
    DWORD BoundMs;
    Verdict Expected;
};

constexpr DWORD kLong = AppInstance_WaitBoundMs;
constexpr DWORD kShort = 500;
using S = AppInstanceState;

const InstanceCase kCases[] = {
    {"no other copy", Holds::Nothing, false, S::Starting, Later::Nothing, kLong, Verdict::RunsWithLock},
    {"a copy that runs", Holds::Mutex, true, S::Started, Later::Nothing, kLong, Verdict::RestoresCopy},
    {"a copy still starting finishes", Holds::Mutex, true, S::Starting, Later::FinishesStart, kLong,
     Verdict::RestoresCopy},
    {"the lock held by a program with no window", Holds::Mutex, false, S::Starting, Later::Nothing, kShort,
     Verdict::RunsWithoutLock},
    {"a copy dies in its start", Holds::Mutex, true, S::Starting, Later::Dies, kLong, Verdict::RunsWithLock},
    {"a copy closing ends", Holds::Mutex, true, S::Closing, Later::Dies, kLong, Verdict::RunsWithLock},
    {"a copy whose start never finishes", Holds::Mutex, true, S::Starting, Later::Nothing, kShort,
     Verdict::RestoresCopy},
    {"an event squats on the name", Holds::Event, false, S::Starting, Later::Nothing, kLong,
     Verdict::RunsWithoutLock},
    {"an event squats on the name, a copy runs", Holds::Event, true, S::Started, Later::Nothing, kLong,
     Verdict::RestoresCopy},
    {"a copy that takes no lock runs", Holds::Nothing, true, S::Started, Later::Nothing, kLong,
     Verdict::RestoresCopy},
};

TEST(AppInstance, ANewCopyRunsOnlyWhenNoOtherCopyRunsOrStarts)
{
    for (const InstanceCase& c : kCases) {
        SCOPED_TRACE(c.What);
        AppInstance_ReleaseLock();
        OtherCopy other(c.OtherHolds, c.OtherWindow, c.OtherState);
        const HWND window = other.Window;
        other.After(kLaterMs, c.OtherLater);
        const HWND found = AppInstance_FindRunningCopy(kKey, c.BoundMs);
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
            EXPECT_FALSE(AppInstance_OwnsLock() && c.OtherHolds == Holds::Mutex) << "the lock stays the other's";
            if (c.OtherLater == Later::FinishesStart) {
                EXPECT_EQ(AppInstance_State(found), S::Started) << "only once its start has finished";
            }
            break;
        }
        other.Die();
        AppInstance_ReleaseLock();
    }
}

} // namespace
