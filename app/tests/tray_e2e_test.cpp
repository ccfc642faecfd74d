// RIMO.exe's ways out of sight and back, as a user takes them: the tray
// menu's Quit, the title bar's Close (to the notification area) and Minimize,
// clicked with the real mouse and watched at the simulated terminal.
#include "rimoprocess.h"

#include "appsetupiniutil.h"
#include "devicemanager.h"
#include "dxgistandin.h"
#include "paintedscreen.h"
#include "terminalprotocolsim.h"
#include "terminalsim.h"
#include "uitestutil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

namespace {

const std::wstring BinDir = L"" RIMO_BIN_DIR;

constexpr UINT TrayIconMessage = WM_USER + 1;
// The title bar's buttons on the main form (32 x 18 at top 6).
constexpr POINT kCloseButton = {876 + 16, 6 + 9};
constexpr POINT kMinimizeButton = {840 + 16, 6 + 9};
// Where the tray menu opens: the program shows it at the cursor.
constexpr POINT kMenuAt = {400, 300};

template <typename Pred>
bool WaitFor(Pred pred, DWORD ms = 20000)
{
    return PumpUntil(pred, ms);
}

// One simulated terminal switched on for monitor 1, a painted desktop and
// RIMO.exe showing its window.
class TrayRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Sim.Start());
        Device = Sim.AddDevice(TerminalSimulator::TerminalSpec());
        ASSERT_TRUE(Sim.Plug(Device));
        AppSetupIni_CreateFolders();
        std::string section = DeviceManager_StripPathPrefix(Sim.InterfacePath(Device).c_str());
        std::transform(section.begin(), section.end(), section.begin(), [](char c) { return char(toupper(c)); });
        WritePrivateProfileStringA(section.c_str(), "IsStart", "TRUE", AppSetupIni_GetMainIniPath().c_str());
        WritePrivateProfileStringA(section.c_str(), "Monitor", "1", AppSetupIni_GetTerminalIniPath().c_str());
        Desktop = std::make_unique<PaintedScreen>(StandinDxgi_OutputsArea());
        ASSERT_NE(Desktop->Window, nullptr);
        ASSERT_TRUE(Rimo.Start(BinDir, L""));
        ASSERT_TRUE(WaitFor([&] { return Form() && IsWindowVisible(Form()) && AllDirect(); }, 30000))
            << "started: " << Shown().Describe();
    }
    // Ended as Install and Uninstall end it, when a test left it running.
    void TearDown() override
    {
        std::vector<HWND> app = Rimo.Windows(L"TApplication", L"RIMO ");
        if (!app.empty())
            PostMessageW(app.front(), WM_CLOSE, 0, 0);
        Rimo.WaitForExit(20000);
        Rimo.Kill();
    }

    HWND Form() const
    {
        std::vector<HWND> forms = Rimo.Windows(L"TForm", L"RIMO");
        return forms.empty() ? nullptr : forms.front();
    }
    HWND AppWindow() const
    {
        std::vector<HWND> app = Rimo.Windows(L"TApplication", L"RIMO ");
        return app.empty() ? nullptr : app.front();
    }

    // The top edge in one colour over the black desktop; true once the top
    // strip (header 2) shows it on every LED.
    bool TopShows(COLORREF paint, uint32_t led)
    {
        const int w = Desktop->Width, h = Desktop->Height;
        Desktop->Paint({{{0, 0, w, h}, RGB(0, 0, 0)}, {{0, 0, w, 20}, paint}});
        // On top, shown without activation: a window placed lowest under Wine
        // is not what the screen shows (measured).
        Desktop->Show(false);
        return WaitFor([&] { return Shown().Leds(1, 15) == std::vector<uint32_t>(15, led); });
    }
    bool AllDark() const
    {
        const TerminalProtocolState s = Shown();
        for (int header = 0; header < 4; ++header)
            if (s.Leds(header, 15) != std::vector<uint32_t>(15, 0))
                return false;
        return true;
    }

    // A real click on the form once it is in front and is what the point shows.
    bool ClickForm(POINT client)
    {
        HWND form = Form();
        if (!form)
            return false;
        const POINT screen = ClientToScreenPoint(form, client.x, client.y);
        SetForegroundWindow(form);
        if (!WaitFor([&] { return GetAncestor(WindowFromPoint(screen), GA_ROOT) == form; }))
            return false;
        ClickAt(screen);
        return true;
    }

    // A right click on the tray icon, as the notification area reports it;
    // the program's pop-up menu window once it shows.
    HWND OpenTrayMenu()
    {
        SetCursorPos(kMenuAt.x, kMenuAt.y);
        PostMessageW(Form(), TrayIconMessage, TrayIconMessage, WM_RBUTTONDOWN);
        PostMessageW(Form(), TrayIconMessage, TrayIconMessage, WM_RBUTTONUP);
        HWND menu = nullptr;
        WaitFor([&] {
            for (HWND w : Rimo.Windows(L"#32768"))
                if (IsWindowVisible(w))
                    menu = w;
            return menu != nullptr;
        });
        return menu;
    }
    // The menu holds "Show", a separator and "Quit": the first and the last
    // row of its window.
    static void ClickMenuRow(HWND menu, bool last)
    {
        RECT r = {};
        GetWindowRect(menu, &r);
        const POINT at = {(r.left + r.right) / 2, last ? r.bottom - 8 : r.top + 8};
        MoveCursor(at);
        Pump(200);
        ClickAt(at);
    }

    TerminalProtocolState Shown() const
    {
        TerminalProtocolState state;
        for (const TerminalSimulator::Report& r : Sim.ReportsOf(Device))
            state.Apply(r.Bytes.data(), r.Bytes.size());
        return state;
    }
    bool AllDirect() const
    {
        const TerminalProtocolState s = Shown();
        return s.IsDirect(0) && s.IsDirect(1) && s.IsDirect(2) && s.IsDirect(3);
    }

    TerminalSimulator Sim;
    int Device = -1;
    std::unique_ptr<PaintedScreen> Desktop;
    RimoProcess Rimo;
};

constexpr uint32_t kRed = 0xFF0000;
constexpr uint32_t kBlueLed = 0x000059;

TEST_F(TrayRun, QuitFromTheTrayMenuEndsTheProgramWithEveryLedDark)
{
    ASSERT_TRUE(TopShows(RGB(255, 0, 0), kRed)) << Shown().Describe();
    HWND form = Form();
    HWND menu = OpenTrayMenu();
    ASSERT_NE(menu, nullptr) << "the tray menu opens on a right click";
    ClickMenuRow(menu, true);
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(form) || !IsWindowVisible(form); })) << "the window goes";
    EXPECT_EQ(Rimo.WaitForExit(20000), 0u) << "the process ends with exit code 0";
    EXPECT_TRUE(AllDark()) << "every LED dark: " << Shown().Describe();
    EXPECT_TRUE(Rimo.Windows(L"TApplication", L"RIMO ").empty());
}

TEST_F(TrayRun, CloseHidesToTheTrayKeepsLightingAndTheTrayMenuBringsItBack)
{
    ASSERT_TRUE(TopShows(RGB(255, 0, 0), kRed)) << Shown().Describe();
    HWND form = Form();
    ASSERT_TRUE(ClickForm(kCloseButton));
    ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(form); })) << "the window is hidden";
    HWND app = AppWindow();
    // Each change of a window's state takes Wine about 2 s here, without a window manager.
    EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(app); })) << "off the taskbar: only the notification area keeps it";
    EXPECT_TRUE(Rimo.Running());
    EXPECT_TRUE(TopShows(RGB(0, 0, 255), kBlueLed)) << "the LEDs go on following the picture: "
                                                    << Shown().Describe();

    HWND menu = OpenTrayMenu();
    ASSERT_NE(menu, nullptr) << "the tray menu opens while the window is hidden";
    ClickMenuRow(menu, false);
    EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(form) != FALSE; })) << "the menu's Show brings it back";
    EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(app) != FALSE; })) << "on the taskbar again";
    EXPECT_TRUE(Rimo.Running());
}

TEST_F(TrayRun, MinimizeKeepsTheTaskbarButtonAndLightingAndRestores)
{
    ASSERT_TRUE(TopShows(RGB(255, 0, 0), kRed)) << Shown().Describe();
    HWND form = Form();
    HWND app = AppWindow();
    ASSERT_TRUE(ClickForm(kMinimizeButton));
    ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(form); })) << "the window is out of sight";
    EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(app) && IsIconic(app); })) << "minimised on the taskbar";
    EXPECT_TRUE(Rimo.Running());
    EXPECT_TRUE(TopShows(RGB(0, 0, 255), kBlueLed)) << "the LEDs go on following the picture: "
                                                    << Shown().Describe();

    // As a click on the taskbar button restores it.
    PostMessageW(app, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(form) != FALSE; })) << "restored";
    EXPECT_TRUE(WaitFor([&] { return !IsIconic(app); }));
}

} // namespace
