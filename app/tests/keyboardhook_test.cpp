#include "importpatch.h"
#include "pagedisplayutil.h"
#include "scopedwin.h"
#include "uitestutil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

struct Key {
    DWORD Vk;
    bool Released;
};

int Requests(const std::vector<Key>& keys)
{
    int made = 0;
    for (const Key& k : keys)
        made += PageDisplay_OnKeyEvent(k.Vk, k.Released) ? 1 : 0;
    return made;
}

constexpr bool Down = false;
constexpr bool Up = true;

TEST(KeyboardHook, CtrlWithPrintScreenRequestsAutoOncePerRelease)
{
    const struct {
        const char* Name;
        std::vector<Key> Keys;
        int Requests;
    } cases[] = {
        { "left Ctrl held",
            { { VK_LCONTROL, Down }, { VK_SNAPSHOT, Down }, { VK_SNAPSHOT, Up }, { VK_LCONTROL, Up } }, 1 },
        { "right Ctrl held",
            { { VK_RCONTROL, Down }, { VK_SNAPSHOT, Down }, { VK_SNAPSHOT, Up }, { VK_RCONTROL, Up } }, 1 },
        { "two presses",
            { { VK_LCONTROL, Down }, { VK_SNAPSHOT, Down }, { VK_SNAPSHOT, Up }, { VK_SNAPSHOT, Down },
                { VK_SNAPSHOT, Up }, { VK_LCONTROL, Up } },
            2 },
        { "auto-repeat gives one release",
            { { VK_LCONTROL, Down }, { VK_SNAPSHOT, Down }, { VK_SNAPSHOT, Down }, { VK_SNAPSHOT, Up },
                { VK_LCONTROL, Up } },
            1 },
        { "PrintScreen alone", { { VK_SNAPSHOT, Down }, { VK_SNAPSHOT, Up } }, 0 },
        { "Ctrl released first",
            { { VK_LCONTROL, Down }, { VK_SNAPSHOT, Down }, { VK_LCONTROL, Up }, { VK_SNAPSHOT, Up } }, 0 },
        { "a release without press", { { VK_LCONTROL, Down }, { VK_SNAPSHOT, Up }, { VK_LCONTROL, Up } }, 0 },
        { "Shift is no Ctrl",
            { { VK_LSHIFT, Down }, { VK_SNAPSHOT, Down }, { VK_SNAPSHOT, Up }, { VK_LSHIFT, Up } }, 0 },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Requests(c.Keys), c.Requests) << c.Name;
        PageDisplay_PollAutoRequest();
    }
}

void SendKey(WORD vk, bool release)
{
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = vk;
    input.ki.dwFlags = release ? KEYEVENTF_KEYUP : 0;
    SendInput(1, &input, sizeof input);
    Pump(50);
}

void SendChord()
{
    SendKey(VK_LCONTROL, false);
    SendKey(VK_SNAPSHOT, false);
    SendKey(VK_SNAPSHOT, true);
    SendKey(VK_LCONTROL, true);
}

// The chord's four keys at once, with no pause for any thread; how many the
// system took.
UINT TypeChord()
{
    INPUT inputs[4] = {};
    const std::pair<WORD, bool> keys[]
        = { { VK_LCONTROL, Down }, { VK_SNAPSHOT, Down }, { VK_SNAPSHOT, Up }, { VK_LCONTROL, Up } };
    for (int i = 0; i < 4; ++i) {
        inputs[i].type = INPUT_KEYBOARD;
        inputs[i].ki.wVk = keys[i].first;
        inputs[i].ki.dwFlags = keys[i].second ? KEYEVENTF_KEYUP : 0;
    }
    return SendInput(4, inputs, sizeof inputs[0]);
}

// Polls as the timer does until count requests were served (bounded): the
// hook's thread takes the keys when the system hands them over, which a
// loaded machine delays.
bool ServedBy(unsigned count, DWORD ms = 10000)
{
    return PumpUntil(
        [count] {
            PageDisplay_PollAutoRequest();
            return PageDisplay_AutoRequestsServed() >= count;
        },
        ms);
}

// The hook's thread stopped at its first wait for a message, which the
// program's import of GetMessageW leads through: the moment right after the
// install returned, that a loaded machine gives only now and then.
struct FirstWaitHold {
    using GetMessageFunction = BOOL(WINAPI*)(LPMSG, HWND, UINT, UINT);
    static inline GetMessageFunction Real = nullptr;
    static inline DWORD TestThread = 0;
    static inline std::atomic<DWORD> HeldThread { 0 };
    static inline HANDLE Reached = nullptr;
    static inline HANDLE LetGo = nullptr;

    static BOOL WINAPI GetMessageHeldOnce(LPMSG msg, HWND window, UINT first, UINT last)
    {
        DWORD none = 0;
        if (GetCurrentThreadId() != TestThread
            && HeldThread.compare_exchange_strong(none, GetCurrentThreadId())) {
            SetEvent(Reached);
            WaitForSingleObject(LetGo, INFINITE);
        }
        return Real(msg, window, first, last);
    }
};

// Until the chord has gone by the hook (SendInput returned without the hook's
// answer) or can wait for it (the hook's thread has a message queue, which a
// posted message needs): then the thread is let go.
bool ChordMetTheHeldThread(HANDLE typed, DWORD heldThread)
{
    for (int i = 0; i < 10000; ++i) {
        if (WaitForSingleObject(typed, 0) == WAIT_OBJECT_0 || PostThreadMessageW(heldThread, WM_NULL, 0, 0))
            return true;
        Sleep(1);
    }
    return false;
}

// The hook the program installs, recorded through its import of
// SetWindowsHookExW.
struct InstalledHook {
    using SetHookFunction = HHOOK(WINAPI*)(int, HOOKPROC, HINSTANCE, DWORD);
    static inline SetHookFunction Real = nullptr;
    static inline HHOOK Hook = nullptr;
    static HHOOK WINAPI Record(int id, HOOKPROC proc, HINSTANCE module, DWORD thread)
    {
        Hook = Real(id, proc, module, thread);
        return Hook;
    }
};

// Keys typed as the install returns, before the hook's thread first asks for a
// message, reach the hook: the system passes keys by a hook whose thread has
// no message queue yet. Run as the program's first install, in a fresh copy.
[[noreturn]] void ExitAfterAChordAtTheFirstInstall()
{
    ChildChecks c;
    ScopedHandle reached(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    ScopedHandle letGo(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    ScopedHandle typed(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    FirstWaitHold::Reached = reached.Get();
    FirstWaitHold::LetGo = letGo.Get();
    FirstWaitHold::TestThread = GetCurrentThreadId();
    ImportPatch patch(ImportSlot("user32.dll", "GetMessageW"),
        reinterpret_cast<FARPROC>(reinterpret_cast<void*>(FirstWaitHold::GetMessageHeldOnce)));
    FirstWaitHold::Real
        = reinterpret_cast<FirstWaitHold::GetMessageFunction>(reinterpret_cast<void*>(patch.Original()));
    ImportPatch recordHook(ImportSlot("user32.dll", "SetWindowsHookExW"),
        reinterpret_cast<FARPROC>(reinterpret_cast<void*>(InstalledHook::Record)));
    InstalledHook::Real
        = reinterpret_cast<InstalledHook::SetHookFunction>(reinterpret_cast<void*>(recordHook.Original()));
    c.Check(FirstWaitHold::Real && InstalledHook::Real,
        "the program does not import GetMessageW and SetWindowsHookExW");
    if (!FirstWaitHold::Real || !InstalledHook::Real)
        c.Exit();
    c.Check(PageDisplay_AutoRequestsServed() == 0, "a request was served before the hook was installed");
    c.Check(PageDisplay_InstallHook(), "the hook was not installed");
    const bool held = WaitForSingleObject(reached.Get(), 10000) == WAIT_OBJECT_0;
    c.Check(held, "the hook's thread never asked for a message");
    std::thread typist([&typed] {
        TypeChord();
        SetEvent(typed.Get());
    });
    if (held)
        c.Check(ChordMetTheHeldThread(typed.Get(), FirstWaitHold::HeldThread),
            "the chord never reached the system");
    SetEvent(letGo.Get());
    typist.join();
    c.Check(ServedBy(1), "the chord typed as the install returned passed by the hook");
    // A copy that ends with its low-level hook in place leaves keys passing by
    // every other hook of the desktop (Wine, measured: the test program's own
    // hook took no key after it), so it removes the hook first.
    c.Check(UnhookWindowsHookEx(InstalledHook::Hook) != FALSE, "the hook could not be removed");
    c.Exit();
}

TEST(KeyboardHook, AChordTypedAsTheInstallReturnsIsServed)
{
    EXPECT_EXIT(ExitAfterAChordAtTheFirstInstall(), ::testing::ExitedWithCode(0), "");
}

TEST(KeyboardHook, RealCtrlPrintScreenIsServedOnceByTheTimerPoll)
{
    ASSERT_TRUE(PageDisplay_InstallHook());
    PageDisplay_PollAutoRequest();
    const unsigned before = PageDisplay_AutoRequestsServed();
    SendChord();
    EXPECT_TRUE(ServedBy(before + 1));
    PageDisplay_PollAutoRequest();
    EXPECT_EQ(PageDisplay_AutoRequestsServed(), before + 1) << "one chord, one request";
    // PrintScreen alone, then a chord whose request shows the hook has taken
    // the lone key too: a request of the lone key served meanwhile is one more.
    SendKey(VK_SNAPSHOT, false);
    SendKey(VK_SNAPSHOT, true);
    SendChord();
    EXPECT_TRUE(ServedBy(before + 2));
    ServedBy(before + 3, 1000);
    EXPECT_EQ(PageDisplay_AutoRequestsServed(), before + 2) << "PrintScreen alone requests nothing";
}

// The main thread waits for capture threads without pumping; the chord
// still arrives meanwhile.
TEST(KeyboardHook, ChordArrivesWhileTheMainThreadPumpsNothing)
{
    ASSERT_TRUE(PageDisplay_InstallHook());
    PageDisplay_PollAutoRequest();
    const unsigned before = PageDisplay_AutoRequestsServed();
    std::thread typist([] { TypeChord(); });
    // No message is taken from this thread's queue until the request is seen.
    for (int i = 0; i < 1000 && PageDisplay_AutoRequestsServed() == before; ++i) {
        Sleep(10);
        PageDisplay_PollAutoRequest();
    }
    typist.join();
    EXPECT_EQ(PageDisplay_AutoRequestsServed(), before + 1);
    Pump(100);
    PageDisplay_PollAutoRequest();
    EXPECT_EQ(PageDisplay_AutoRequestsServed(), before + 1) << "served once";
}

} // namespace
