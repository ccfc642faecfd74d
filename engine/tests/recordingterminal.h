#pragma once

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
#include <string>
#include <vector>

// Everything the engine does to terminals and to the main window, in order,
// as short texts: "A open", "A reset 2", "A send 1 @0 x15 dark", "tab+ A", "tab- A",
// "A close", "A deleted".
using EventLog = std::vector<std::string>;

// A terminal that keeps what a real one would show: per header the colour of
// each LED and whether it is under direct control.
class RecordingTerminal : public clLedStripController {
public:
    RecordingTerminal(EventLog& log, const std::string& name, bool isStart = true) : Log(log)
    {
        HeaderCount = 4;
        Name = name;
        Settings.IsStart = isStart;
        for (auto& header : Shown)
            header.assign(IrelTerminal_MaxLedCount, 0);
    }
    ~RecordingTerminal() override { Log.push_back(Name + " deleted"); }

    bool OwnsDevice(const clDevice* device) const override { return device && device == Device; }
    bool Open() override
    {
        Log.push_back(Name + " open");
        IsOpen = true;
        ResetAllHeaders();
        return true;
    }
    void Close() override
    {
        Log.push_back(Name + " close");
        IsOpen = false;
    }
    bool ResetHeader(int header) override
    {
        Log.push_back(Name + " reset " + std::to_string(header));
        Direct[header] = true;
        std::fill(Shown[header].begin(), Shown[header].end(), 0);
        return true;
    }
    bool SendColors(int header, int start, const LedColor* colors, int count) override
    {
        const bool dark = std::all_of(colors, colors + count, [](LedColor c) { return c == 0; });
        Log.push_back(Name + " send " + std::to_string(header) + " @" + std::to_string(start) + " x" +
                      std::to_string(count) + (dark ? " dark" : " lit"));
        for (int i = 0; i < count && start + i < IrelTerminal_MaxLedCount; ++i)
            Shown[header][start + i] = colors[i];
        if (!dark)
            LastLit[header] = Shown[header];
        ++Sends;
        return true;
    }

    EventLog& Log;
    const clDevice* Device = nullptr;
    bool IsOpen = false;
    bool Direct[4] = {false, false, false, false};
    std::vector<LedColor> Shown[4];
    std::vector<LedColor> LastLit[4]; // what each header showed after its last lit run
    std::atomic<int> Sends{0}; // the only field the test may read while an LED thread sends
};

class RecordingHooks : public clMainUiHooks {
public:
    explicit RecordingHooks(EventLog& log) : Log(log) { MainUi_SetHooks(this); }
    ~RecordingHooks() override { MainUi_SetHooks(nullptr); }
    void OnTerminalArrived(clLedStripController* t) override { Log.push_back("tab+ " + t->Name); }
    void OnTerminalRemoved(clLedStripController* t) override { Log.push_back("tab- " + t->Name); }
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
    return static_cast<int>(std::count_if(log.begin(), log.end(), [&](const std::string& e) {
        return e.compare(0, prefix.size(), prefix) == 0;
    }));
}

inline void SetHeaderLeds(HeaderSettings& h, int count, std::initializer_list<int> off = {}, bool reverse = false)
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
    void SetUp() override
    {
        LedStrip_Editing = false;
        ASSERT_TRUE(LedStripKernel_CreateMonitorList());
        ASSERT_TRUE(IrelTerminal_CreateList());
    }
    void TearDown() override
    {
        IrelTerminal_DestroyList();
        LedStripKernel_DestroyMonitorList();
        LedStrip_Editing = false;
    }
    clLedMonitor* AddMonitor(int left, int width = 1920, int height = 1080)
    {
        const RECT rect{left, 0, left + width, height};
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
