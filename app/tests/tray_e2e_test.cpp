// RIMO.exe's ways out of sight and back, as a user takes them: the tray
// menu's Quit, the title bar's Close (to the notification area) and Minimize,
// clicked with the real mouse and watched at the simulated terminal.
#include "rimoprocesstest.h"

#include "dxgistandin.h"
#include "paintedscreen.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// The title bar's buttons on the main form (32 x 18 at top 6).
constexpr POINT kCloseButton = { 876 + 16, 6 + 9 };
constexpr POINT kMinimizeButton = { 840 + 16, 6 + 9 };

// One simulated terminal switched on for monitor 1, a painted desktop and
// RIMO.exe showing its window.
class TrayRun : public RimoProcessTest {
protected:
    void SetUp() override
    {
        RimoProcessTest::SetUp();
        if (HasFatalFailure())
            return;
        Desktop = std::make_unique<PaintedScreen>(StandinDxgi_OutputsArea());
        ASSERT_NE(Desktop->Window, nullptr);
        ASSERT_TRUE(StartRimo()) << "started: " << Shown().Describe();
    }

    // The top edge in one colour over the black desktop; true once the top
    // strip (header 2) shows it on every LED.
    bool TopShows(COLORREF paint, uint32_t led)
    {
        const int w = Desktop->Width, h = Desktop->Height;
        Desktop->Paint({ { { 0, 0, w, h }, RGB(0, 0, 0) }, { { 0, 0, w, 20 }, paint } });
        // On top, shown without activation: a window placed lowest under Wine
        // is not what the screen shows (measured).
        Desktop->Show(false);
        return WaitFor([&] { return Shown().Leds(1, 15) == std::vector<uint32_t>(15, led); });
    }

    // The menu holds "Show", a separator and "Quit": the first and the last
    // row of its window.
    static void ClickMenuRow(HWND menu, bool last)
    {
        RECT r = {};
        GetWindowRect(menu, &r);
        const POINT at = { (r.left + r.right) / 2, last ? r.bottom - 8 : r.top + 8 };
        MoveCursor(at);
        Pump(200);
        ClickAt(at);
    }

    std::unique_ptr<PaintedScreen> Desktop;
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
    ExpectAllDark();
    EXPECT_TRUE(Rimo.Windows(L"TApplication", L"RIMO ").empty());
}

TEST_F(TrayRun, CloseHidesToTheTrayKeepsLightingAndTheTrayMenuBringsItBack)
{
    ASSERT_TRUE(TopShows(RGB(255, 0, 0), kRed)) << Shown().Describe();
    HWND form = Form();
    ASSERT_TRUE(Click(kCloseButton));
    ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(form); })) << "the window is hidden";
    HWND app = ApplicationWindow();
    // Each change of a window's state takes Wine about 2 s here, without a window manager.
    EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(app); }))
        << "off the taskbar: only the notification area keeps it";
    EXPECT_TRUE(Rimo.Running());
    EXPECT_TRUE(TopShows(RGB(0, 0, 255), kBlueLed))
        << "the LEDs go on following the picture: " << Shown().Describe();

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
    HWND app = ApplicationWindow();
    ASSERT_TRUE(Click(kMinimizeButton));
    ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(form); })) << "the window is out of sight";
    EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(app) && IsIconic(app); })) << "minimised on the taskbar";
    EXPECT_TRUE(Rimo.Running());
    EXPECT_TRUE(TopShows(RGB(0, 0, 255), kBlueLed))
        << "the LEDs go on following the picture: " << Shown().Describe();

    // As a click on the taskbar button restores it.
    PostMessageW(app, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(form) != FALSE; })) << "restored";
    EXPECT_TRUE(WaitFor([&] { return !IsIconic(app); }));
}

} // namespace
