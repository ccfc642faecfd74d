#include "appsetupiniutil.h"
#include "devicemanager.h"
#include "dxgikernelfun.h"
#include "dxgistandin.h"
#include "edgepicture.h"
#include "ledcolorutil.h"
#include "ledmonitorcapture.h"
#include "ledmonitorsnapshot.h"
#include "paintedscreen.h"
#include "recordingterminal.h"
#include "terminalprotocolsim.h"
#include "terminalreportutil.h"
#include "terminalsim.h"
#include "testfolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// The engine on the stand-in's outputs of the real screen, a window painted
// over the whole screen and a recording terminal whose 15 LEDs per header
// light the monitors by its arrangement.
class FrameRoad : public EngineLists {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Standin.Ok()) << "the DXGI stand-in is not loaded";
        Standin.SetScripted(FALSE);
        EngineLists::SetUp();
        LedMonitor_SetRedScale(100);
        LedMonitor_SetGreenScale(70);
        LedMonitor_SetBlueScale(35);
        LedMonitor_Brightness = 100;
        ScreenW = StandinDxgi_OutputsArea().right;
        ScreenH = StandinDxgi_OutputsArea().bottom;
        Screen = std::make_unique<PaintedScreen>(StandinDxgi_OutputsArea());
        ASSERT_NE(Screen->Window, nullptr);
        // Not lowest: the test's painting must cover the desktop; the nudge
        // form still shows above it.
        Screen->Show(false);
    }
    void TearDown() override
    {
        LedStripKernel_StopCapture();
        EngineLists::TearDown();
        DxgiKernel_Free();
        Screen.reset();
        SetEnvironmentVariableA(STANDIN_DXGI_OUTPUTS_VAR, nullptr);
    }
    void Paint(std::vector<ScreenArea> areas) { Screen->Paint(std::move(areas)); }
    // What the main window does at start-up: engine, terminal, captures, tick.
    void Start(const char* layout, int arrangement)
    {
        SetEnvironmentVariableA(STANDIN_DXGI_OUTPUTS_VAR, layout);
        ASSERT_TRUE(DxgiKernel_Init());
        LedStripKernel_RebuildMonitors();
        Terminal = AddTerminal("A", arrangement);
        LedStripKernel_AttachTerminal(Terminal);
        LedStripKernel_StartCapture();
        LedStripKernel_CaptureTick();
    }
    // Waits until the header shows the colours, LED by LED.
    bool Shows(int header, const std::vector<LedColor>& leds)
    {
        return WaitUntil([&] {
            const std::vector<LedColor> lit = Terminal->LitNow(header);
            for (size_t i = 0; i < leds.size(); ++i)
                if (lit.size() <= i || lit[i] != leds[i])
                    return false;
            return true;
        });
    }
    std::string Showing(int header)
    {
        std::string s;
        char hex[12];
        for (LedColor c : Terminal->LitNow(header)) {
            snprintf(hex, sizeof hex, "%06X ", c);
            s += hex;
        }
        return s;
    }
    StandinDxgi Standin;
    std::unique_ptr<PaintedScreen> Screen;
    int ScreenW = 0, ScreenH = 0;
    RecordingTerminal* Terminal = nullptr;
};

std::vector<LedColor> Repeat(std::vector<std::pair<int, LedColor>> runs)
{
    std::vector<LedColor> leds;
    for (auto [n, c] : runs)
        leds.insert(leds.end(), n, c);
    return leds;
}

TEST_F(FrameRoad, PaintedEdgesReachTheTerminal)
{
    Start("a", 1);
    const int w = ScreenW, h = ScreenH;
    // Bands 20 pixels deep over the segments of LEDs 1 to 13, so that every
    // LED sees one colour and the corner LEDs 0 and 14 see black.
    const int cx = w / 15, cy = h / 15;
    Paint({ { { cx, 0, 14 * cx, 20 }, RGB(255, 255, 255) }, { { cx, h - 20, 14 * cx, h }, RGB(0, 255, 0) },
        { { 0, cy, 20, 14 * cy }, RGB(255, 0, 0) }, { { w - 20, cy, w, 14 * cy }, RGB(7, 7, 7) } });
    // Top header 1, bottom 3, left 0, right 2; LED 0 and 14 are the black corners.
    EXPECT_TRUE(Shows(1, Repeat({ { 1, 0 }, { 13, 0xFFB259 }, { 1, 0 } }))) << Showing(1);
    EXPECT_TRUE(Shows(3, Repeat({ { 1, 0 }, { 13, 0x00B200 }, { 1, 0 } }))) << Showing(3);
    EXPECT_TRUE(Shows(0, Repeat({ { 1, 0 }, { 13, 0xFF0000 }, { 1, 0 } }))) << Showing(0);
    EXPECT_EQ(Terminal->LitNow(2).size(), 0u) << "0x070707 is black: the right header never lit";
}

TEST_F(FrameRoad, HalvesOnTwoOutputs)
{
    Start("aa", 4);
    ASSERT_NE(LedStripKernel_FindMonitor(2), nullptr);
    const int half = ScreenW / 2;
    Paint({ { { 0, 0, half, 20 }, RGB(255, 0, 0) }, { { half, 0, ScreenW, 20 }, RGB(0, 0, 255) } });
    // 15 LEDs: 7 for the left monitor, 8 for the right one.
    EXPECT_TRUE(Shows(1, Repeat({ { 7, 0xFF0000 }, { 8, 0x000059 } }))) << Showing(1);
}

TEST_F(FrameRoad, ThirdsOnThreeOutputs)
{
    Start("aaa", 6);
    ASSERT_NE(LedStripKernel_FindMonitor(3), nullptr);
    const int third = ScreenW / 3;
    Paint({ { { 0, ScreenH - 20, third, ScreenH }, RGB(255, 0, 0) },
        { { third, ScreenH - 20, 2 * third, ScreenH }, RGB(0, 255, 0) },
        { { 2 * third, ScreenH - 20, ScreenW, ScreenH }, RGB(255, 255, 255) } });
    // 15 LEDs on the bottom header: thirds of 5, 5 and 5.
    EXPECT_TRUE(Shows(3, Repeat({ { 5, 0xFF0000 }, { 5, 0x00B200 }, { 5, 0xFFB259 } }))) << Showing(3);
    EXPECT_EQ(LedStripKernel_FindMonitor(2)->LeftStrip, nullptr) << "the middle monitor has no side strips";
}

TEST_F(FrameRoad, EditModeDropsTheStripsAndLeavingItLightsThemAgain)
{
    Start("a", 1);
    // The nudge form is black: the corner under it must not be.
    Paint({ { { 0, 0, ScreenW, 20 }, RGB(255, 0, 0) },
        { { ScreenW - 40, ScreenH - 40, ScreenW, ScreenH }, RGB(60, 60, 60) } });
    ASSERT_TRUE(Shows(1, Repeat({ { 15, 0xFF0000 } }))) << Showing(1);
    LedStrip_Editing = true;
    LedStripKernel_DropAllStrips();
    EXPECT_EQ(Terminal->ShownNow(1, 3), 0u) << "edit mode sends the strips dark";
    EXPECT_EQ(LedStripKernel_FirstMonitor()->TopStrip, nullptr);
    Terminal->ForgetLit(1);
    LedStrip_Editing = false;
    LedStripKernel_NudgeMonitors();
    EXPECT_NE(LedStripKernel_FirstMonitor()->TopStrip, nullptr) << "leaving edit mode builds the strips";
    // Measured: the nudge form changes no pixel of the Xvfb screen; the new
    // strips are filled from the last frame all the same.
    EXPECT_TRUE(Shows(1, Repeat({ { 15, 0xFF0000 } }))) << Showing(1);
    Paint({ { { 0, 0, ScreenW, 20 }, RGB(255, 255, 255) } });
    EXPECT_TRUE(Shows(1, Repeat({ { 15, 0xFFB259 } }))) << Showing(1);
}

// How the capture form is made, and what the screen, the capture and the
// focus are while it is up, read as it is about to be hidden.
struct CaptureFormWatch {
    POINT Corner = {};
    const StandinDxgi* Standin = nullptr; // null: no frame awaited
    uint64_t FramesBefore = 0;
    bool Made = false;
    bool MadeCaptioned = false;
    bool Seen = false;
    COLORREF Pixel = CLR_INVALID;
    bool Framed = false;
    HWND Foreground = nullptr;
};
CaptureFormWatch* Watch = nullptr;

void WatchShownForm(CaptureFormWatch& watch)
{
    watch.Seen = true;
    HDC screen = GetDC(nullptr);
    watch.Pixel = GetPixel(screen, watch.Corner.x, watch.Corner.y);
    ReleaseDC(nullptr, screen);
    // The capture thread polls the screen on its own: give it the time a
    // loaded machine needs while the form stays up.
    for (int i = 0; watch.Standin && i < 300 && !watch.Framed; ++i) {
        watch.Framed = watch.Standin->Counters().FramesDelivered > watch.FramesBefore;
        if (!watch.Framed)
            Sleep(10);
    }
    watch.Foreground = GetForegroundWindow();
}

LRESULT CALLBACK WatchCaptureForm(int code, WPARAM wParam, LPARAM lParam)
{
    const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
    wchar_t name[16] = {};
    if (code == HC_ACTION && Watch && GetClassNameW(sent->hwnd, name, 16) && lstrcmpW(name, L"TForm") == 0) {
        if (sent->message == WM_NCCREATE && !Watch->Made) {
            Watch->Made = true;
            const auto* made = reinterpret_cast<const CREATESTRUCTW*>(sent->lParam);
            Watch->MadeCaptioned = (made->style & WS_CAPTION) == WS_CAPTION;
        }
        if (sent->message == WM_SHOWWINDOW && !sent->wParam && !Watch->Seen)
            WatchShownForm(*Watch);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Runs what, watching the first capture form it makes.
template <typename Run> void WatchingCaptureForm(CaptureFormWatch& watch, Run run)
{
    Watch = &watch;
    HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROC, WatchCaptureForm, nullptr, GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    run();
    UnhookWindowsHookEx(hook);
    Watch = nullptr;
}

// The user's window, in front, in the middle of the screen away from the edges.
HWND ShowUsersWindow(int screenW, int screenH)
{
    HWND user = CreateWindowExW(0, L"STATIC", L"user", WS_POPUP, screenW / 2, screenH / 2, 50, 50, nullptr,
        nullptr, nullptr, nullptr);
    if (!user)
        return nullptr;
    ShowWindow(user, SW_SHOWNORMAL);
    SetForegroundWindow(user);
    return user;
}

TEST_F(FrameRoad, TheNudgeDarkensTheMonitorsCornerForTheCaptureAndLeavesTheFocus)
{
    HWND user = ShowUsersWindow(ScreenW, ScreenH);
    ASSERT_NE(user, nullptr);
    Start("a", 1);
    Paint({ { { 0, 0, ScreenW, 20 }, RGB(255, 0, 0) },
        { { ScreenW - 40, ScreenH - 40, ScreenW, ScreenH }, RGB(60, 60, 60) } });
    ASSERT_TRUE(Shows(1, Repeat({ { 15, 0xFF0000 } }))) << Showing(1);
    ASSERT_EQ(GetForegroundWindow(), user);
    // A still desktop: no frame comes until something changes on the screen.
    uint64_t frames = Standin.Counters().FramesDelivered;
    ASSERT_TRUE(WaitUntil([&] {
        Sleep(200);
        const uint64_t now = Standin.Counters().FramesDelivered;
        return std::exchange(frames, now) == now;
    }));
    LedStrip_Editing = true;
    LedStripKernel_DropAllStrips();
    LedStrip_Editing = false;

    CaptureFormWatch watch;
    watch.Corner = { ScreenW - 5, ScreenH - 5 };
    watch.Standin = &Standin;
    watch.FramesBefore = Standin.Counters().FramesDelivered;
    WatchingCaptureForm(watch, [] { LedStripKernel_NudgeMonitors(); });

    ASSERT_TRUE(watch.Seen) << "the nudge shows a form and hides it";
    EXPECT_FALSE(watch.MadeCaptioned) << "a window made captioned blocks its hide for 2 s under Wine";
    EXPECT_EQ(watch.Pixel, RGB(0, 0, 0)) << "the monitor's corner under the form, grey before";
    EXPECT_TRUE(watch.Framed) << "the capture thread got a frame while the form showed";
    EXPECT_EQ(watch.Foreground, user) << "the user's window keeps the focus";
    DestroyWindow(user);
}

TEST_F(FrameRoad, ATerminalPluggedInOnAStillDesktopGetsThePicture)
{
    Start("a", 1);
    Paint({ { { 0, 0, ScreenW, 20 }, RGB(255, 0, 0) } });
    ASSERT_TRUE(Shows(1, Repeat({ { 15, 0xFF0000 } }))) << Showing(1);
    // Unplugged and plugged in again, what the device poll does; the picture
    // does not change.
    IrelTerminal_Remove(Terminal);
    Terminal = AddTerminal("B", 1);
    LedStripKernel_AttachTerminal(Terminal);
    EXPECT_TRUE(Shows(1, Repeat({ { 15, 0xFF0000 } }))) << Showing(1);
}

TEST_F(FrameRoad, DisplayChangeRebuildsTheMonitors)
{
    Start("a", 4);
    Paint({ { { 0, 0, ScreenW, 20 }, RGB(0, 255, 0) } });
    ASSERT_TRUE(Shows(1, Repeat({ { 7, 0x00B200 } }))) << Showing(1);
    // What the main window does on WM_DISPLAYCHANGE.
    SetEnvironmentVariableA(STANDIN_DXGI_OUTPUTS_VAR, "aa");
    LedStripKernel_StopCapture();
    LedStripKernel_RebuildMonitors();
    for (clLedMonitor* m = LedStripKernel_FirstMonitor(); m; m = LedStripKernel_NextMonitor(m))
        LedMonitor_AttachTerminals(m);
    LedStripKernel_StartCapture();
    LedStripKernel_CaptureTick();
    ASSERT_NE(LedStripKernel_FindMonitor(2), nullptr);
    EXPECT_EQ(LedStripKernel_FindMonitor(2)->Role, 3);
    Terminal->ForgetLit(1);
    Paint({ { { 0, 0, ScreenW, 20 }, RGB(255, 255, 255) } });
    EXPECT_TRUE(Shows(1, Repeat({ { 15, 0xFFB259 } }))) << Showing(1);
}

TEST_F(FrameRoad, SnapshotFindsTheBlackBars)
{
    // The snapshot's form stands beside the outputs; a display without room
    // there (the harness's Xvfb has it) draws none of it and reads back black.
    if (GetSystemMetrics(SM_CXVIRTUALSCREEN) <= 2 * ScreenW)
        GTEST_SKIP() << "no room beside the outputs on this display";
    SetEnvironmentVariableA(STANDIN_DXGI_OUTPUTS_VAR, "a");
    ASSERT_TRUE(DxgiKernel_Init());
    LedStripKernel_RebuildMonitors();
    clLedMonitor* m = LedStripKernel_FirstMonitor();
    ASSERT_NE(m, nullptr);
    Paint({ { { 0, 0, ScreenW, ScreenH }, RGB(0, 0, 0) },
        { { 0, 100, ScreenW, ScreenH - 100 }, RGB(90, 120, 200) } });
    LedMonitorSnapshot pixels = LedMonitor_Snapshot(m);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(pixels[size_t(ScreenH / 2) * ScreenW + 10] & 0xFFFFFF, 0x5A78C8u);
    LedMonitor_DetectBlackBars(m, pixels.get());
    EXPECT_EQ(m->InsetTop, 100);
    EXPECT_EQ(m->InsetBottom, 100);
    EXPECT_EQ(m->InsetLeft, 0);
}

TEST_F(FrameRoad, TheSnapshotsFormIsMadeFramelessAndLeavesTheFocus)
{
    if (GetSystemMetrics(SM_CXVIRTUALSCREEN) <= 2 * ScreenW)
        GTEST_SKIP() << "no room beside the outputs on this display";
    HWND user = ShowUsersWindow(ScreenW, ScreenH);
    ASSERT_NE(user, nullptr);
    SetEnvironmentVariableA(STANDIN_DXGI_OUTPUTS_VAR, "a");
    ASSERT_TRUE(DxgiKernel_Init());
    LedStripKernel_RebuildMonitors();
    ASSERT_NE(LedStripKernel_FirstMonitor(), nullptr);
    ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == user; }));
    CaptureFormWatch watch;
    LedMonitorSnapshot pixels;
    WatchingCaptureForm(watch, [&] { pixels = LedMonitor_Snapshot(LedStripKernel_FirstMonitor()); });
    EXPECT_NE(pixels, nullptr);
    ASSERT_TRUE(watch.Seen) << "the snapshot shows a form and hides it";
    EXPECT_FALSE(watch.MadeCaptioned) << "a window made captioned blocks its hide for 2 s under Wine";
    EXPECT_EQ(watch.Foreground, user) << "the user's window keeps the focus";
    DestroyWindow(user);
}

// The glue of the main window between the device manager and the engine.
void OnQueueItem(clDevice* device)
{
    if (!device)
        return;
    if (device->State == DeviceStateArrived) {
        if (device->Kind == DeviceKindHid)
            LedStripKernel_DeviceArrived(device);
        device->State = DeviceStateHandled;
    } else if (device->State == DeviceStateRemoved) {
        if (device->Kind == DeviceKindHid)
            LedStripKernel_DeviceRemoved(device);
        DeviceManager_DeleteDevice(device);
    }
}

LRESULT CALLBACK ForwardDeviceChange(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DEVICECHANGE)
        DeviceManager_HandleMessage(message, wParam, lParam);
    return DefWindowProcW(window, message, wParam, lParam);
}

// The real terminal road: the simulated terminal found by the device manager,
// driven by its controller, and what it shows read from its reports. The
// terminal's settings go to the prefix's own settings folder, which goes again.
class FrameRoadTerminal : public FrameRoad {
protected:
    FolderRemovedUnlessFound SettingsFolder { AppSetupIni_GetQuonFolder() };
    void SetUp() override
    {
        FrameRoad::SetUp();
        AppSetupIni_CreateFolders();
        ASSERT_TRUE(Sim.Start());
        Device = Sim.AddDevice(TerminalSimulator::TerminalSpec());
        WNDCLASSW wc = {};
        wc.lpfnWndProc = ForwardDeviceChange;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"FrameRoadDevices";
        RegisterClassW(&wc);
        // Top-level, so that the simulator's broadcasts reach it.
        Notifications = CreateWindowExW(
            0, wc.lpszClassName, L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, wc.hInstance, nullptr);
        ASSERT_NE(Notifications, nullptr);
    }
    void TearDown() override
    {
        LedStripKernel_StopCapture();
        LedStripKernel_Free();
        DeviceManager_Free();
        if (Notifications)
            DestroyWindow(Notifications);
        Sim.Stop();
        FrameRoad::TearDown();
    }
    // The main window's start-up: devices, engine, captures, first poll.
    void StartEngine(const char* layout)
    {
        SetEnvironmentVariableA(STANDIN_DXGI_OUTPUTS_VAR, layout);
        ASSERT_TRUE(DeviceManager_AddList(HidList_New()));
        DeviceManager_Start(Notifications);
        // The engine's lists are made by Init; the fixture's own go first.
        IrelTerminal_DestroyList();
        LedStripKernel_DestroyMonitorList();
        ASSERT_TRUE(LedStripKernel_Init());
        LedStripKernel_StartCapture();
        Poll(1);
    }
    // The device timer's ticks.
    void Poll(int ticks)
    {
        for (int i = 0; i < ticks; ++i) {
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageW(&msg);
            DeviceManager_Poll(OnQueueItem);
            LedStripKernel_CaptureTick();
            Sleep(10);
        }
    }
    // Plugged in before the start and offered by the device poll.
    clLedStripController* StartWithTerminal(const char* layout = "a")
    {
        if (!Sim.Plug(Device))
            return nullptr;
        StartEngine(layout);
        WaitUntil([&] {
            Poll(1);
            return IrelTerminal_First() != nullptr;
        });
        return IrelTerminal_First();
    }
    TerminalProtocolState Shown() const
    {
        TerminalProtocolState state;
        for (const TerminalSimulator::Report& r : Sim.ReportsOf(Device))
            state.Apply(r.Bytes.data(), r.Bytes.size());
        return state;
    }
    bool TerminalShows(int header, const std::vector<LedColor>& leds)
    {
        return WaitUntil([&] { return Shown().Leds(header, int(leds.size())) == leds; });
    }
    TerminalSimulator Sim;
    int Device = -1;
    HWND Notifications = nullptr;
};

TEST_F(FrameRoadTerminal, PluggedSwitchedOnPaintedAndUnplugged)
{
    RecordingHooks hooks(Log);
    ASSERT_TRUE(Sim.Plug(Device));
    StartEngine("a");
    // The plug's notification schedules a rescan ten polls later.
    ASSERT_TRUE(WaitUntil([&] {
        Poll(1);
        return IrelTerminal_First() != nullptr;
    })) << "the terminal was offered and kept";
    clLedStripController* t = IrelTerminal_First();
    const std::string name = t->Name;
    EXPECT_EQ(Log, (EventLog { "tab+ " + t->Name }));
    EXPECT_FALSE(t->Settings.IsStart) << "a terminal seen for the first time is off";
    EXPECT_TRUE(WaitUntil([&] { return Shown().LogoState().Set; }));
    EXPECT_EQ(Shown().LogoState().Mode, 0x04) << "its logo is set to colour cycle all the same";
    EXPECT_FALSE(Shown().IsDirect(0)) << "an off terminal is not opened";

    t->Settings.Monitor = 1;
    IrelTerminal_Start(t);
    // The simulator takes the reports on a thread of its own.
    EXPECT_TRUE(WaitUntil([&] {
        const TerminalProtocolState s = Shown();
        return s.IsDirect(0) && s.IsDirect(1) && s.IsDirect(2) && s.IsDirect(3);
    })) << "ON resets the four headers: "
        << Shown().Describe();
    const int cx = ScreenW / 15;
    Paint({ { { cx, 0, 14 * cx, 20 }, RGB(255, 255, 255) },
        { { cx, ScreenH - 20, 14 * cx, ScreenH }, RGB(0, 0, 255) } });
    EXPECT_TRUE(TerminalShows(1, Repeat({ { 1, 0 }, { 13, 0xFFB259 }, { 1, 0 } }))) << Shown().Describe();
    EXPECT_TRUE(TerminalShows(3, Repeat({ { 1, 0 }, { 13, 0x000059 }, { 1, 0 } }))) << Shown().Describe();
    const TerminalProtocolState shown = Shown();
    EXPECT_EQ(shown.Broken, 0) << "every run arrived whole, its last report marked";
    EXPECT_EQ(shown.Ignored, 0);
    for (const TerminalSimulator::Report& r : Sim.ReportsOf(Device)) {
        if (r.Bytes.size() > 4 && r.Bytes[1] == 0x40) {
            EXPECT_LE(r.Bytes[4], 20) << "at most 20 LEDs per report";
        }
    }

    Log.clear();
    ASSERT_TRUE(Sim.Unplug(Device));
    ASSERT_TRUE(WaitUntil([&] {
        Poll(1);
        return IrelTerminal_First() == nullptr;
    })) << "the removal reaches the engine within the rescan delay";
    EXPECT_EQ(Log.front(), "tab- " + name);
    WritePrivateProfileStringA(name.c_str(), nullptr, nullptr, AppSetupIni_GetMainIniPath().c_str());
    for (clLedMonitor* m = LedStripKernel_FirstMonitor(); m; m = LedStripKernel_NextMonitor(m))
        EXPECT_EQ(m->Terminal, nullptr);
}

// Where the first colour report since a plug stands among the reports, and
// whether every header had its direct mode before it; a text of the reports up to it.
struct PlugOrder {
    bool Lit = false;
    bool ModesFirst = false;
    std::string Sequence;
};

PlugOrder OrderSincePlug(const std::vector<TerminalSimulator::Report>& reports, size_t from)
{
    PlugOrder order;
    bool direct[4] = { false, false, false, false };
    bool onlyModes = true;
    for (size_t i = from; i < reports.size(); ++i) {
        const std::vector<uint8_t>& r = reports[i].Bytes;
        char text[16];
        snprintf(text, sizeof text, "%02X/%d/%02X ", r[1], r[2] & 0x0F, r[4]);
        order.Sequence += text;
        if (r[1] == TerminalCmd_SetMode) {
            if (r[2] < 4 && r[4] == TerminalMode_Direct)
                direct[r[2]] = true;
            continue;
        }
        if (r[1] != TerminalCmd_DirectColors) {
            onlyModes = false;
            continue;
        }
        order.Lit = true;
        order.ModesFirst = onlyModes && direct[0] && direct[1] && direct[2] && direct[3];
        return order;
    }
    return order;
}

// A terminal unplugged and plugged in again after gaps of 0.01 s to 1.3 s
// (device ticks of 100 ms: plugged before the removal's rescan, around it and
// after it) comes back slow to take its first reports, so that the watch on
// the writes gives up on the open's mode commands. Whatever the gap, the
// first colours reach it only after all four headers took direct mode.
TEST_F(FrameRoadTerminal, EveryReplugPutsTheHeadersInDirectModeBeforeAnyColour)
{
    ASSERT_TRUE(Sim.Plug(Device));
    StartEngine("a");
    ASSERT_TRUE(WaitUntil([&] {
        Poll(1);
        return IrelTerminal_First() != nullptr;
    }));
    const std::string name = IrelTerminal_First()->Name;
    const std::string terminalIni = AppSetupIni_GetTerminalIniPath();
    WritePrivateProfileStringA(name.c_str(), "Monitor", "1", terminalIni.c_str());
    IrelTerminal_First()->Settings.Monitor = 1;
    ASSERT_EQ(IrelTerminal_Start(IrelTerminal_First()), 0u);
    Paint({ { { 0, 0, ScreenW, 20 }, RGB(255, 255, 255) } });
    ASSERT_TRUE(TerminalShows(1, Repeat({ { 15, 0xFFB259 } }))) << Shown().Describe();

    // Longer than the open's eight mode commands take to be given up (1 s for
    // the first, 0.1 s for each after it).
    constexpr DWORD SlowStartMs = 3000;
    for (int gapTicks : { 0, 1, 3, 6, 9, 10, 11, 13 }) {
        SCOPED_TRACE("plugged again " + std::to_string(gapTicks) + " device ticks after the unplug");
        ASSERT_TRUE(Sim.Unplug(Device));
        Poll(gapTicks);
        const size_t from = Sim.ReportsOf(Device).size();
        ASSERT_TRUE(Sim.Plug(Device));
        ASSERT_TRUE(Sim.StallWrites(Device, SlowStartMs));
        PlugOrder order;
        EXPECT_TRUE(WaitUntil(
            [&] {
                Poll(1);
                order = OrderSincePlug(Sim.ReportsOf(Device), from);
                return order.Lit;
            },
            30000))
            << "lit again: " << order.Sequence;
        EXPECT_TRUE(order.ModesFirst) << "reports since the plug: " << order.Sequence;
    }
    WritePrivateProfileStringA(name.c_str(), nullptr, nullptr, terminalIni.c_str());
    WritePrivateProfileStringA(name.c_str(), nullptr, nullptr, AppSetupIni_GetMainIniPath().c_str());
}

class FrameRoadFailingWrites : public FrameRoadTerminal {
protected:
    void TearDown() override
    {
        LedStrip_Editing = false;
        FrameRoadTerminal::TearDown();
    }
    void Paint(const EdgePicture& p) { FrameRoad::Paint(EdgePicture_Areas(p, ScreenW, ScreenH)); }
    bool ShowsEverywhere(const EdgePicture& p)
    {
        return WaitUntil([&] { return EdgePicture_Shown(Shown(), p); });
    }
    // The terminal switched on for monitor 1 and showing picture A; null when it does not.
    clLedStripController* StartShowingPictureA()
    {
        clLedStripController* t = StartWithTerminal();
        if (!t)
            return nullptr;
        t->Settings.Monitor = 1;
        if (IrelTerminal_Start(t) != 0)
            return nullptr;
        Paint(EdgePictureA);
        return ShowsEverywhere(EdgePictureA) ? t : nullptr;
    }
};

// The picture changes while the terminal's writes fail; then the desktop
// stays still, so no frame sends the new picture again. The terminal must
// show it on every strip all the same: the strips whose writes were lost and
// those the reopen after the failure reset.
TEST_F(FrameRoadFailingWrites, TheNewPictureShowsOnEveryStripOnceWritesWorkAgain)
{
    clLedStripController* t = StartShowingPictureA();
    ASSERT_NE(t, nullptr) << Shown().Describe();
    const std::string name = t->Name;

    const struct {
        const char* what;
        bool failWhileTheFrameIsSent;
        const EdgePicture& next; // not the picture before it
    } rounds[] = {
        { "the handle cut off once, the device working again at once", false, EdgePictureB },
        { "the writes failing until the new picture's writes failed", true, EdgePictureA },
    };
    for (const auto& r : rounds) {
        SCOPED_TRACE(r.what);
        const EdgePicture& next = r.next;
        const uint32_t cutOff = Sim.OpensCutOff(Device);
        ASSERT_TRUE(Sim.SetFailWrites(Device, true));
        if (r.failWhileTheFrameIsSent) {
            Paint(next);
            // The engine opens the terminal again after the failed write: the
            // simulator cuts that open off too.
            EXPECT_TRUE(WaitUntil([&] { return Sim.OpensCutOff(Device) > cutOff; }))
                << "the new picture's writes failed";
            ASSERT_TRUE(Sim.SetFailWrites(Device, false));
        } else {
            ASSERT_TRUE(Sim.SetFailWrites(Device, false));
            Paint(next);
        }
        EXPECT_TRUE(ShowsEverywhere(next)) << "picture " << next.Name << ": " << Shown().Describe();
        EXPECT_EQ(Shown().Broken, 0) << "every run arrived whole";
    }
    WritePrivateProfileStringA(name.c_str(), nullptr, nullptr, AppSetupIni_GetMainIniPath().c_str());
}

// In edit mode the test patterns are all the terminal shows: one whose
// first write fails on a handle cut off shows whole all the same.
TEST_F(FrameRoadFailingWrites, ATestPatternShowsWholeAfterAWriteCutOff)
{
    clLedStripController* t = StartShowingPictureA();
    ASSERT_NE(t, nullptr) << Shown().Describe();
    const std::string name = t->Name;
    LedStrip_Editing = true;
    LedStripKernel_DropAllStrips();
    const struct {
        const char* what;
        void (*show)(clLedStripController*);
        std::vector<LedColor> header0;
    } patterns[] = {
        { "the half-red check of header 0",
            [](clLedStripController* t) { IrelTerminal_ShowHeaderHalfRed(t, 0); },
            Repeat({ { 7, 0xFF0000 }, { 8, 0 } }) },
        { "the white pattern of header 0",
            [](clLedStripController* t) { IrelTerminal_ShowHeaderWhite(t, 0); },
            Repeat({ { 15, 0xFFFFFF } }) },
    };
    for (const auto& p : patterns) {
        SCOPED_TRACE(p.what);
        ASSERT_TRUE(Sim.SetFailWrites(Device, true));
        ASSERT_TRUE(Sim.SetFailWrites(Device, false));
        p.show(t);
        EXPECT_TRUE(WaitUntil([&] {
            const TerminalProtocolState s = Shown();
            return s.Leds(0, 15) == p.header0 && s.Leds(1, 15) == Repeat({ { 15, 0 } })
                && s.Leds(2, 15) == Repeat({ { 15, 0 } }) && s.Leds(3, 15) == Repeat({ { 15, 0 } });
        })) << Shown().Describe();
    }
    WritePrivateProfileStringA(name.c_str(), nullptr, nullptr, AppSetupIni_GetMainIniPath().c_str());
}

// In edit mode no frame lights the terminal: a test pattern whose writes all
// failed, the reopens after them cut off too, shows once the terminal's
// writes work again, on a still desktop and with no other click.
TEST_F(FrameRoadFailingWrites, ATestPatternSentWhileWritesFailShowsOnceTheyWorkAgain)
{
    clLedStripController* t = StartShowingPictureA();
    ASSERT_NE(t, nullptr) << Shown().Describe();
    const std::string name = t->Name;
    // Header 3 is the last a pass sends: once it shows, the pass is over, and
    // the next round's failure cuts no run short.
    SetHeaderLeds(t->Settings.Headers[3], 15, { 3 });
    LedStrip_Editing = true;
    LedStripKernel_DropAllStrips();
    const std::vector<LedColor> dark = Repeat({ { 15, 0 } });
    const struct {
        const char* what;
        void (*show)(const clLedStripController*);
        std::vector<LedColor> header3;
    } patterns[] = {
        { "the LED-map editor's header 3 without LED 3",
            [](const clLedStripController* t) { IrelTerminal_ShowHeaderWhiteAll(t, 3); },
            Repeat({ { 3, 0xFFFFFF }, { 1, 0 }, { 11, 0xFFFFFF } }) },
        { "the direction check's half red of header 3",
            [](const clLedStripController* t) { IrelTerminal_ShowHeaderHalfRedAll(t, 3); },
            Repeat({ { 7, 0xFF0000 }, { 8, 0 } }) },
    };
    for (const auto& p : patterns) {
        SCOPED_TRACE(p.what);
        const uint32_t cutOff = Sim.OpensCutOff(Device);
        ASSERT_TRUE(Sim.SetFailWrites(Device, true));
        p.show(t);
        ASSERT_TRUE(WaitUntil([&] { return Sim.OpensCutOff(Device) > cutOff; }))
            << "the pattern's writes failed and the reopen after them was cut off";
        ASSERT_TRUE(Sim.SetFailWrites(Device, false));
        EXPECT_TRUE(WaitUntil([&] {
            const TerminalProtocolState s = Shown();
            return s.Leds(3, 15) == p.header3 && s.Leds(0, 15) == dark && s.Leds(1, 15) == dark
                && s.Leds(2, 15) == dark;
        })) << Shown().Describe();
        EXPECT_EQ(Shown().Broken, 0) << "every run arrived whole";
    }
    WritePrivateProfileStringA(name.c_str(), nullptr, nullptr, AppSetupIni_GetMainIniPath().c_str());
}

// Two monitors share the terminal's headers in halves. The right one's
// picture changes while the writes fail; the reopen after them resets every
// header, also the parts the left monitor lit before, and the left monitor's
// picture stays still: no frame and no failed write of its own sends it again.
TEST_F(FrameRoadFailingWrites, AStillMonitorLightsAgainWhereAnotherMonitorsReopenResetItsHeaders)
{
    clLedStripController* t = StartWithTerminal("aa");
    ASSERT_NE(t, nullptr) << "the terminal was offered and kept";
    ASSERT_NE(LedStripKernel_FindMonitor(2), nullptr);
    const std::string name = t->Name;
    t->Settings.Monitor = 4;
    ASSERT_EQ(IrelTerminal_Start(t), 0u);
    const int half = ScreenW / 2;
    const auto paint = [&](COLORREF right) {
        FrameRoad::Paint(
            { { { 0, 0, half, ScreenH }, RGB(255, 0, 0) }, { { half, 0, ScreenW, ScreenH }, right } });
    };
    // Left monitor: header 0 and the first 7 LEDs of headers 1 and 3; right
    // monitor: header 2 and the last 8 of headers 1 and 3.
    const auto shows = [&](LedColor right) {
        return WaitUntil([&] {
            const TerminalProtocolState s = Shown();
            const std::vector<LedColor> halves = Repeat({ { 7, 0xFF0000 }, { 8, right } });
            return s.Leds(0, 15) == Repeat({ { 15, 0xFF0000 } }) && s.Leds(1, 15) == halves
                && s.Leds(2, 15) == Repeat({ { 15, right } }) && s.Leds(3, 15) == halves;
        });
    };
    paint(RGB(0, 0, 255));
    ASSERT_TRUE(shows(0x000059)) << Shown().Describe();

    const uint32_t cutOff = Sim.OpensCutOff(Device);
    ASSERT_TRUE(Sim.SetFailWrites(Device, true));
    paint(RGB(0, 255, 0));
    ASSERT_TRUE(WaitUntil([&] { return Sim.OpensCutOff(Device) > cutOff; }))
        << "the right monitor's writes failed and the reopen after them was cut off";
    ASSERT_TRUE(Sim.SetFailWrites(Device, false));
    EXPECT_TRUE(shows(0x00B200)) << Shown().Describe();
    EXPECT_EQ(Shown().Broken, 0) << "every run arrived whole";
    WritePrivateProfileStringA(name.c_str(), nullptr, nullptr, AppSetupIni_GetMainIniPath().c_str());
}

TEST_F(FrameRoadTerminal, SaveAndResetSendTheLogoPacket)
{
    clLedStripController* t = StartWithTerminal();
    ASSERT_NE(t, nullptr);
    const std::string name = t->Name;
    ASSERT_TRUE(WaitUntil([&] { return Shown().LogoState().Set; })) << "the arrival's logo";
    struct Step {
        const char* what;
        void (*command)();
        int32_t effect, color; // set before the command
        uint8_t mode, red, green, blue;
    } steps[] = {
        { "SAVE, static palette colour 4", [] { IrelTerminal_SaveAll(); }, 0, 4, TerminalMode_Static, 0x00,
            0x00, 0xFF },
        { "SAVE, breathing colour 7", [] { IrelTerminal_SaveAll(); }, 1, 7, TerminalMode_Breathing, 0xF1,
            0x5A, 0x24 },
        { "RESET gives colour cycle", [] { IrelTerminal_ResetAll(); }, 1, 7, TerminalMode_ColorCycle, 0, 0,
            0 },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        Sim.ClearReports();
        IrelTerminal_SetLogoEffect(t, step.effect);
        IrelTerminal_SetLogoColor(t, step.color);
        step.command();
        ASSERT_TRUE(WaitUntil([&] { return Shown().LogoState().Set; })) << Shown().Describe();
        const TerminalProtocolState::Logo logo = Shown().LogoState();
        EXPECT_EQ(logo.Mode, step.mode);
        EXPECT_EQ(logo.Red, step.red);
        EXPECT_EQ(logo.Green, step.green);
        EXPECT_EQ(logo.Blue, step.blue);
    }
    WritePrivateProfileStringA(name.c_str(), nullptr, nullptr, AppSetupIni_GetMainIniPath().c_str());
}

} // namespace
