#pragma once

#include "enginelistsscope.h"
#include "irelcomclient.h"
#include "irelterminallist.h"
#include "ledmonitorutil.h"
#include "ledstripcontroller.h"
#include "ledstripkernelfun.h"
#include "ledstriputil.h"
#include "mainuihooks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

// Everything the engine does to terminals and to the main window, in order,
// as short texts: "A open", "A reset 2", "A send 1 @0 x15 dark", "tab+ A", "tab- A",
// "A close", "A deleted".
using EventLog = std::vector<std::string>;

// LED threads send while the test reads and clears: every access to a log or
// to what a recording terminal shows holds this lock.
inline std::mutex& RecordingLock()
{
    static std::mutex lock;
    return lock;
}
using RecordingGuard = std::lock_guard<std::mutex>;

// A terminal that keeps what a real one would show: per header the colour of
// each LED and whether it is under direct control.
class RecordingTerminal : public clLedStripController {
public:
    RecordingTerminal(EventLog& log, const std::string& name, bool isStart = true)
        : Log(log)
    {
        HeaderCount = 4;
        Name = name;
        Settings.IsStart = isStart;
        for (auto& header : Shown)
            header.assign(IrelTerminal_MaxLedCount, 0);
    }
    ~RecordingTerminal() override { Record(Name + " deleted"); }

    bool OwnsDevice(const clDevice* device) const override { return device && device == Device; }
    bool Open() override
    {
        Record(Name + " open");
        IsOpen = true;
        for (int header = 0; header < HeaderCount; ++header)
            ResetHeader(header);
        return true;
    }
    void Close() override
    {
        Record(Name + " close");
        IsOpen = false;
    }
    bool ResetHeader(int header) override
    {
        RecordingGuard guard(RecordingLock());
        Log.push_back(Name + " reset " + std::to_string(header));
        CountHeaderReset(header);
        Direct[header] = true;
        std::fill(Shown[header].begin(), Shown[header].end(), 0);
        return true;
    }
    bool SendColors(int header, int start, const LedColor* colors, int count) override
    {
        const bool dark = std::all_of(colors, colors + count, [](LedColor c) { return c == 0; });
        if (ThrowOnLit && !dark)
            throw std::runtime_error("the terminal's driver failed");
        RecordingGuard guard(RecordingLock());
        Log.push_back(Name + " send " + std::to_string(header) + " @" + std::to_string(start) + " x"
            + std::to_string(count) + (dark ? " dark" : " lit") + (FailSends ? " failed" : ""));
        if (FailSends)
            return false;
        for (int i = 0; i < count && start + i < IrelTerminal_MaxLedCount; ++i)
            Shown[header][start + i] = colors[i];
        if (!dark)
            LastLit[header] = Shown[header];
        ++Sends;
        return true;
    }
    void Record(const std::string& event)
    {
        RecordingGuard guard(RecordingLock());
        Log.push_back(event);
    }
    // Copies taken under the lock, for reading while LED threads send.
    std::vector<LedColor> LitNow(int header) const
    {
        RecordingGuard guard(RecordingLock());
        return LastLit[header];
    }
    LedColor ShownNow(int header, int led) const
    {
        RecordingGuard guard(RecordingLock());
        return Shown[header][led];
    }
    void ForgetLit(int header)
    {
        RecordingGuard guard(RecordingLock());
        LastLit[header].clear();
    }

    EventLog& Log;
    const clDevice* Device = nullptr;
    bool IsOpen = false;
    bool Direct[4] = { false, false, false, false };
    std::vector<LedColor> Shown[4];
    std::vector<LedColor> LastLit[4]; // what each header showed after its last lit run
    std::atomic<int> Sends { 0 }; // the only field the test may read while an LED thread sends
    bool ThrowOnLit = false; // set before the LED thread starts
    std::atomic<bool> FailSends { false }; // sends are logged but not shown, and return false
};

class RecordingHooks : public clMainUiHooks {
public:
    explicit RecordingHooks(EventLog& log)
        : Log(log)
    {
        MainUi_SetHooks(this);
    }
    ~RecordingHooks() override { MainUi_SetHooks(nullptr); }
    void OnTerminalArrived(clLedStripController* t) override { Record("tab+ " + t->Name); }
    void OnTerminalRemoved(clLedStripController* t) override { Record("tab- " + t->Name); }
    // Notes whether a monitor still names the terminal when the hook runs.
    void OnTerminalDetached(clLedStripController* t) override
    {
        bool onMonitor = false;
        for (clLedMonitor* m = LedStripKernel_FirstMonitor(); m; m = LedStripKernel_NextMonitor(m))
            onMonitor = onMonitor || m->Terminal == t;
        Record("detached " + t->Name + (onMonitor ? " (still on a monitor)" : ""));
    }
    void Record(const std::string& event)
    {
        RecordingGuard guard(RecordingLock());
        Log.push_back(event);
    }
    EventLog& Log;
};

// Index of the first event that starts with prefix at or after from, or -1.
inline int FindEvent(const EventLog& log, const std::string& prefix, int from = 0)
{
    for (int i = from; i < static_cast<int>(log.size()); ++i)
        if (log[i].compare(0, prefix.size(), prefix) == 0)
            return i;
    return -1;
}

inline int CountEvents(const EventLog& log, const std::string& prefix)
{
    return static_cast<int>(std::count_if(log.begin(), log.end(),
        [&](const std::string& e) { return e.compare(0, prefix.size(), prefix) == 0; }));
}

inline void SetHeaderLeds(
    HeaderSettings& h, int count, std::initializer_list<int> off = {}, bool reverse = false)
{
    h.LedCount = count;
    h.Reverse = reverse;
    IrelTerminal_LedMapSetAll(h);
    for (int led : off)
        IrelTerminal_LedMapClear(h, led);
}

// Polls until done, letting the thread's window messages through.
inline bool WaitUntil(const std::function<bool()>& done, DWORD ms = 10000)
{
    const ULONGLONG end = GetTickCount64() + ms;
    while (!done()) {
        if (GetTickCount64() > end)
            return false;
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
        Sleep(10);
    }
    return true;
}

// The engine's two lists, made for one test and freed after it.
class EngineLists : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(EngineLists_Create()); }
    void TearDown() override { EngineLists_Free(); }
    // The log as it is now, and emptied, while LED threads may send.
    EventLog LogNow() const
    {
        RecordingGuard guard(RecordingLock());
        return Log;
    }
    void ClearLog()
    {
        RecordingGuard guard(RecordingLock());
        Log.clear();
    }
    clLedMonitor* AddMonitor(int left, int width = 1920, int height = 1080)
    {
        const RECT rect { left, 0, left + width, height };
        clLedMonitor* m = LedMonitor_NewForRect(nullptr, rect);
        EXPECT_TRUE(LedStripKernel_InsertMonitor(m));
        return m;
    }
    RecordingTerminal* AddTerminal(const std::string& name, int arrangement, bool isStart = true)
    {
        auto* t = new RecordingTerminal(Log, name, isStart);
        t->Settings.Monitor = arrangement;
        EXPECT_TRUE(IrelTerminal_Insert(t));
        return t;
    }
    // Two monitors side by side lit by terminal "A" in halves; the log starts empty.
    RecordingTerminal* HalvesOnTwoMonitors()
    {
        AddMonitor(0);
        AddMonitor(1920);
        LedStripKernel_NumberMonitors();
        RecordingTerminal* t = AddTerminal("A", 4);
        LedStripKernel_AttachTerminal(t);
        Log.clear();
        return t;
    }
    EventLog Log;
};
