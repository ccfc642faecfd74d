// RIMO.exe as a user runs it: a separate process against the simulated
// terminal, the DXGI stand-in and the lighting service stand-in, watched
// through what a user sees (windows, the terminal's LEDs, exit codes).
#include "rimoprocess.h"

#include "appsetupiniutil.h"
#include "devicemanager.h"
#include "dxgistandin.h"
#include "terminalprotocolsim.h"
#include "terminalsim.h"
#include "terminalstream.h"
#include "uitestutil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

namespace {

const std::wstring BinDir = L"" RIMO_BIN_DIR;

constexpr UINT TrayIconMessage = WM_USER + 1;

template <typename Pred> bool WaitFor(Pred pred, DWORD ms = 20000)
{
    return PumpUntil(pred, ms);
}

std::vector<uint32_t> Runs(std::vector<std::pair<int, uint32_t>> runs)
{
    std::vector<uint32_t> leds;
    for (auto [n, c] : runs)
        leds.insert(leds.end(), size_t(n), c);
    return leds;
}

// The simulated terminal, a painted desktop behind the program, and the
// settings a user has made once: the terminal switched on for monitor 1.
class RimoRun : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        Sim = new TerminalSimulator();
        ASSERT_TRUE(Sim->Start());
        Device = Sim->AddDevice(TerminalSimulator::TerminalSpec());
        ASSERT_TRUE(Sim->Plug(Device));
        WriteSettings();
        CreateDesktop();
    }
    static void TearDownTestSuite()
    {
        delete Desktop;
        Desktop = nullptr;
        delete Sim;
        Sim = nullptr;
    }

    static void WriteSettings()
    {
        AppSetupIni_CreateFolders();
        const std::string section = Section();
        WritePrivateProfileStringA(section.c_str(), "IsStart", "TRUE", AppSetupIni_GetMainIniPath().c_str());
        WritePrivateProfileStringA(section.c_str(), "Monitor", "1", AppSetupIni_GetTerminalIniPath().c_str());
    }
    static void CreateDesktop()
    {
        Desktop = new PaintedScreen(StandinDxgi_OutputsArea());
        ASSERT_NE(Desktop->Window, nullptr);
        ScreenW = Desktop->Width;
        ScreenH = Desktop->Height;
        // On top, shown without activation: measured, a window placed lowest
        // under Wine is not what the screen shows.
        Desktop->Show(false);
    }
    static void Paint(std::vector<ScreenArea> areas)
    {
        Desktop->Paint(std::move(areas));
        Desktop->Show(false);
    }

    // What the terminal shows now, decoded from its first report.
    static TerminalProtocolState Shown() { return TerminalStream_Shown(Sim->ReportsOf(Device)); }
    static size_t ReportCount() { return Sim->ReportsOf(Device).size(); }
    static bool AllDirect()
    {
        TerminalProtocolState s = Shown();
        return s.IsDirect(0) && s.IsDirect(1) && s.IsDirect(2) && s.IsDirect(3);
    }
    static bool HeaderShows(int header, const std::vector<uint32_t>& leds)
    {
        return Shown().Leds(header, int(leds.size())) == leds;
    }
    // Header resets to direct control from report index from on: an open of the terminal makes four.
    static int DirectResets(size_t from)
    {
        return TerminalStream_SentSince(Sim->ReportsOf(Device), from).DirectResets;
    }

    // The program's main form: the borderless window titled "RIMO".
    static HWND MainForm(const RimoProcess& rimo)
    {
        std::vector<HWND> forms = rimo.Windows(L"TForm", L"RIMO");
        return forms.empty() ? nullptr : forms.front();
    }
    static bool Started(RimoProcess& rimo)
    {
        return WaitFor([&] { return MainForm(rimo) && AllDirect(); }, 30000);
    }

    // White along the top, blue along the bottom, over LEDs 1 to 13.
    static void PaintEdges()
    {
        const int cx = ScreenW / 15;
        Paint({ { { 0, 0, ScreenW, ScreenH }, RGB(0, 0, 0) }, { { cx, 0, 14 * cx, 20 }, RGB(255, 255, 255) },
            { { cx, ScreenH - 20, 14 * cx, ScreenH }, RGB(0, 0, 255) } });
    }

    static std::string StoredIsStart()
    {
        char value[16] = {};
        GetPrivateProfileStringA(
            Section().c_str(), "IsStart", "", value, sizeof value, AppSetupIni_GetMainIniPath().c_str());
        return value;
    }
    static std::string Section()
    {
        std::string section = DeviceManager_StripPathPrefix(Sim->InterfacePath(Device).c_str());
        std::transform(
            section.begin(), section.end(), section.begin(), [](char c) { return char(toupper(c)); });
        return section;
    }
    static TerminalSimulator* Sim;
    static int Device;
    static PaintedScreen* Desktop;
    static int ScreenW, ScreenH;
    static RimoProcess* Rimo;
};

TerminalSimulator* RimoRun::Sim = nullptr;
int RimoRun::Device = -1;
PaintedScreen* RimoRun::Desktop = nullptr;
int RimoRun::ScreenW = 0;
int RimoRun::ScreenH = 0;

// One program for the whole suite, in the order a user meets it.
class RimoRunning : public RimoRun {
protected:
    static void SetUpTestSuite()
    {
        RimoRun::SetUpTestSuite();
        // The stand-in's outputs, changed by the display test while RIMO runs.
        char temp[MAX_PATH] = {};
        GetTempPathA(MAX_PATH, temp);
        LayoutFile = std::string(temp) + "rimo_e2e_outputs.txt";
        SetLayout("a");
        SetEnvironmentVariableA(STANDIN_DXGI_OUTPUTS_FILE_VAR, LayoutFile.c_str());
        First = new RimoProcess();
        ASSERT_TRUE(First->Start(BinDir, L"")) << GetLastError();
    }
    static void TearDownTestSuite()
    {
        delete First;
        First = nullptr;
        SetEnvironmentVariableA(STANDIN_DXGI_OUTPUTS_FILE_VAR, nullptr);
        DeleteFileA(LayoutFile.c_str());
        RimoRun::TearDownTestSuite();
    }
    static void SetLayout(const char* layout)
    {
        FILE* f = std::fopen(LayoutFile.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs(layout, f);
        std::fclose(f);
    }
    static RimoProcess* First;
    static std::string LayoutFile;
};
RimoProcess* RimoRunning::First = nullptr;
std::string RimoRunning::LayoutFile;

TEST_F(RimoRunning, StartsWithItsWindowAndOpensTheSwitchedOnTerminal)
{
    ASSERT_TRUE(Started(*First)) << "the window came up and the terminal's four headers were reset: "
                                 << Shown().Describe();
    EXPECT_EQ(TopLevelWindows(L"TApplication", L"RIMO ").size(), 1u);
    EXPECT_TRUE(IsWindowVisible(MainForm(*First))) << "started without /boot, the window stays shown";
}

TEST_F(RimoRunning, PaintedEdgesReachTheTerminal)
{
    ASSERT_TRUE(Started(*First));
    PaintEdges();
    // Top header 1, bottom header 3; LEDs 0 and 14 see the black corners.
    EXPECT_TRUE(WaitFor([] {
        return HeaderShows(1, Runs({ { 1, 0 }, { 13, 0xFFB259 }, { 1, 0 } }));
    })) << Shown().Describe();
    EXPECT_TRUE(WaitFor([] {
        return HeaderShows(3, Runs({ { 1, 0 }, { 13, 0x000059 }, { 1, 0 } }));
    })) << Shown().Describe();
    Paint({ { { 0, 0, ScreenW, ScreenH }, RGB(0, 0, 0) }, { { 0, 0, ScreenW, 20 }, RGB(255, 0, 0) } });
    EXPECT_TRUE(WaitFor([] {
        return HeaderShows(1, Runs({ { 15, 0xFF0000 } }));
    })) << "the LEDs follow the picture";
}

TEST_F(RimoRunning, SuspendDarkensTheTerminalAndTheResumeLightsItAgain)
{
    ASSERT_TRUE(Started(*First));
    HWND form = MainForm(*First);
    PaintEdges();
    ASSERT_TRUE(WaitFor([] { return HeaderShows(1, Runs({ { 1, 0 }, { 13, 0xFFB259 }, { 1, 0 } })); }));

    SendMessageW(form, WM_POWERBROADCAST, PBT_APMSUSPEND, 0);
    EXPECT_TRUE(WaitFor([] {
        return HeaderShows(1, Runs({ { 15, 0 } })) && HeaderShows(3, Runs({ { 15, 0 } }));
    })) << "suspended, every strip is dark: "
        << Shown().Describe();
    const size_t suspendedAt = ReportCount();
    Pump(1500);
    EXPECT_EQ(DirectResets(suspendedAt), 0) << "nothing opens the terminal while suspended";

    const size_t resumedAt = ReportCount();
    SendMessageW(form, WM_POWERBROADCAST, PBT_APMRESUMESUSPEND, 0);
    PaintEdges();
    EXPECT_TRUE(WaitFor([&] {
        return HeaderShows(1, Runs({ { 1, 0 }, { 13, 0xFFB259 }, { 1, 0 } }));
    })) << "lit again after the resume: "
        << Shown().Describe();
    Pump(1500);
    const int resets = DirectResets(resumedAt);
    EXPECT_GE(resets, 4) << "the resume opened the terminal again";
    // The system's second resume event: the program goes on lighting the terminal.
    SendMessageW(form, WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC, 0);
    Pump(500);
    // A new picture: an unchanged desktop sends no frame.
    Paint({ { { 0, 0, ScreenW, ScreenH }, RGB(0, 0, 0) }, { { 0, 0, ScreenW, 20 }, RGB(255, 0, 0) } });
    EXPECT_TRUE(WaitFor([] { return HeaderShows(1, Runs({ { 15, 0xFF0000 } })); })) << Shown().Describe();
}

TEST_F(RimoRunning, DisplayChangeRebuildsTheMonitorsWithinADeviceTick)
{
    ASSERT_TRUE(Started(*First));
    const int half = ScreenW / 2;
    Paint({ { { 0, 0, ScreenW, ScreenH }, RGB(0, 0, 0) }, { { 0, 0, half, 20 }, RGB(255, 0, 0) },
        { { half, 0, ScreenW, 20 }, RGB(0, 0, 255) } });
    // One output: the top strip runs over the whole width.
    ASSERT_TRUE(WaitFor([] {
        return HeaderShows(1, Runs({ { 7, 0xFF0000 } })) && Shown().Led(1, 14) == 0x000059;
    })) << Shown().Describe();
    SetLayout("aa");
    SendMessageW(MainForm(*First), WM_DISPLAYCHANGE, 32, MAKELPARAM(ScreenW, ScreenH));
    // Two outputs: the terminal lights monitor 1, the left half, only.
    EXPECT_TRUE(WaitFor([] { return HeaderShows(1, Runs({ { 15, 0xFF0000 } })); })) << Shown().Describe();
    SetLayout("a");
    SendMessageW(MainForm(*First), WM_DISPLAYCHANGE, 32, MAKELPARAM(ScreenW, ScreenH));
    EXPECT_TRUE(WaitFor([] { return Shown().Led(1, 14) == 0x000059; }))
        << "one output again: " << Shown().Describe();
}

// The Display page's LED sync switch: its ON picture at client 788, 108 (103 x 26).
TEST_F(RimoRunning, SwitchTurnsTheTerminalDarkAndLightsItAgain)
{
    ASSERT_TRUE(Started(*First));
    HWND form = MainForm(*First);
    PaintEdges();
    ASSERT_TRUE(WaitFor([] { return HeaderShows(1, Runs({ { 1, 0 }, { 13, 0xFFB259 }, { 1, 0 } })); }));

    PostClickClient(form, 788 + 51, 108 + 13);
    EXPECT_TRUE(WaitFor([] {
        return HeaderShows(1, Runs({ { 15, 0 } })) && HeaderShows(3, Runs({ { 15, 0 } }));
    })) << "OFF: the terminal is dark: "
        << Shown().Describe();
    EXPECT_TRUE(WaitFor([] { return _stricmp(StoredIsStart().c_str(), "FALSE") == 0; })) << StoredIsStart();

    const size_t onAt = ReportCount();
    PostClickClient(form, 788 + 51, 108 + 13);
    EXPECT_TRUE(WaitFor([&] { return DirectResets(onAt) >= 4; })) << "ON opens the terminal again";
    PaintEdges();
    EXPECT_TRUE(WaitFor([] {
        return HeaderShows(1, Runs({ { 1, 0 }, { 13, 0xFFB259 }, { 1, 0 } }));
    })) << "ON: lit again: "
        << Shown().Describe();
    EXPECT_TRUE(WaitFor([] { return _stricmp(StoredIsStart().c_str(), "TRUE") == 0; })) << StoredIsStart();
}

TEST_F(RimoRunning, SecondStartBringsTheFirstUpAndEnds)
{
    ASSERT_TRUE(Started(*First));
    HWND form = MainForm(*First);
    std::vector<HWND> app = First->Windows(L"TApplication", L"RIMO ");
    ASSERT_EQ(app.size(), 1u);
    SendMessageW(app.front(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(form); })) << "minimised, the window is out of sight";
    RimoProcess second;
    ASSERT_TRUE(second.Start(BinDir, L""));
    EXPECT_EQ(second.WaitForExit(15000), 0u) << "the second copy ends with exit code 0";
    EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(form) != FALSE; })) << "the first copy's window is back";
    EXPECT_EQ(TopLevelWindows(L"TApplication", L"RIMO ").size(), 1u) << "one application window afterwards";
    EXPECT_TRUE(First->Running());
}

TEST_F(RimoRunning, CloseToTheApplicationWindowEndsTheProgramDark)
{
    ASSERT_TRUE(Started(*First));
    PaintEdges();
    ASSERT_TRUE(WaitFor([] { return HeaderShows(1, Runs({ { 1, 0 }, { 13, 0xFFB259 }, { 1, 0 } })); }));
    std::vector<HWND> app = First->Windows(L"TApplication", L"RIMO ");
    ASSERT_EQ(app.size(), 1u);
    // As Install and Uninstall close the program.
    PostMessageW(app.front(), WM_CLOSE, 0, 0);
    EXPECT_EQ(First->WaitForExit(20000), 0u) << "ended with exit code 0";
    for (int header : { 0, 1, 2, 3 })
        EXPECT_TRUE(HeaderShows(header, Runs({ { 15, 0 } }))) << "every strip dark: " << Shown().Describe();
    EXPECT_TRUE(TopLevelWindows(L"TApplication", L"RIMO ").empty());
}

// Ctrl+PrintScreen while a letterboxed picture shows, the program's window
// over the top bar: the snapshot is taken behind the hidden window, and the
// top strip then samples the picture's top rows instead of the bar.
class RimoAuto : public RimoRun { };

TEST_F(RimoAuto, CtrlPrintScreenMovesTheTopStripBelowTheLetterboxBar)
{
    constexpr int bar = 128;
    RimoProcess rimo;
    ASSERT_TRUE(rimo.Start(BinDir, L""));
    ASSERT_TRUE(Started(rimo));
    HWND form = MainForm(rimo);
    ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(form) != FALSE; }));
    Paint({ { { 0, 0, ScreenW, ScreenH }, RGB(0, 0, 0) },
        { { 0, bar, ScreenW, ScreenH - bar }, RGB(255, 255, 255) } });
    ASSERT_TRUE(WaitFor([] {
        return HeaderShows(1, Runs({ { 15, 0 } })) && Shown().Led(3, 7) == 0;
    })) << "before Auto the strips sample the bars: "
        << Shown().Describe();
    // Over the top bar where the bars are measured, as a user's window may be.
    SetForegroundWindow(form);
    SetWindowPos(form, HWND_TOP, 200, 0, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    Pump(300);

    PressChord(VK_LCONTROL, VK_SNAPSHOT);
    EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(form); })) << "the window goes out of the way";
    ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(form) != FALSE; })) << "the window is back";
    // Beside the outputs, so that the strips see the picture only.
    SetWindowPos(form, nullptr, ScreenW + 20, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_TRUE(WaitFor([] {
        const TerminalProtocolState s = Shown();
        for (int led = 1; led <= 13; ++led)
            if (s.Led(1, led) != 0xFFB259)
                return false;
        return true;
    })) << "the top strip samples below the bar: "
        << Shown().Describe();

    std::vector<HWND> app = rimo.Windows(L"TApplication", L"RIMO ");
    ASSERT_EQ(app.size(), 1u);
    PostMessageW(app.front(), WM_CLOSE, 0, 0);
    EXPECT_EQ(rimo.WaitForExit(20000), 0u);
}

// Started by the startup shortcut with "/boot".
class RimoBoot : public RimoRun { };

TEST_F(RimoBoot, GoesToTheTrayAtTheEndOfTheStartAndTheTrayIconBringsItBack)
{
    RimoProcess rimo;
    ASSERT_TRUE(rimo.Start(BinDir, L"/boot"));
    ASSERT_TRUE(WaitFor([&] { return MainForm(rimo) && IsWindowVisible(MainForm(rimo)); }, 30000))
        << "the window shows the start";
    ASSERT_TRUE(Started(rimo));
    HWND form = MainForm(rimo);
    EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(form); })) << "hidden to the notification area at 100";
    std::vector<HWND> app = rimo.Windows(L"TApplication", L"RIMO ");
    ASSERT_EQ(app.size(), 1u);

    PostMessageW(form, TrayIconMessage, TrayIconMessage, WM_LBUTTONDOWN);
    PostMessageW(form, TrayIconMessage, TrayIconMessage, WM_LBUTTONUP);
    EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(form) != FALSE; }))
        << "a left click on the icon shows it";

    PostMessageW(app.front(), WM_CLOSE, 0, 0);
    EXPECT_EQ(rimo.WaitForExit(20000), 0u);
}

} // namespace
