// RIMO.exe ended as a user and the setup programs end it, against the
// simulated terminal: whatever lit the terminal last, every LED of every
// header is dark once the process has ended.
#include "rimoprocess.h"

#include "dxgistandin.h"
#include "switchedonterminal.h"
#include "uitestutil.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::wstring BinDir = L"" RIMO_BIN_DIR;

constexpr UINT TrayIconMessage = WM_USER + 1;
// Places on the main form: the Display page's top strip button (header 2)
// and the editor's direction check button.
constexpr POINT kTopStripCaption = {21 + 868 / 2 - 20, 185};
constexpr POINT kDirectionCheck = {773 + 10, 495 + 10};

template <typename Pred>
bool WaitFor(Pred pred, DWORD ms = 20000)
{
    return PumpUntil(pred, ms);
}

// One simulated terminal switched on for monitor 1, and RIMO.exe lighting it.
class ShutDown : public SwitchedOnTerminal {
protected:
    void TearDown() override
    {
        if (Rimo.Running())
            CloseAsSetupDoes();
        Rimo.Kill();
    }

    bool StartRimo()
    {
        return Rimo.Start(BinDir, L"") &&
               WaitFor([&] { return Form() && IsWindowVisible(Form()) && AllDirect(); }, 30000);
    }
    HWND Form() const
    {
        std::vector<HWND> forms = Rimo.Windows(L"TForm", L"RIMO");
        return forms.empty() ? nullptr : forms.front();
    }
    HWND ApplicationWindow() const
    {
        std::vector<HWND> app = Rimo.Windows(L"TApplication", L"RIMO ");
        return app.empty() ? nullptr : app.front();
    }
    // As Install and Uninstall end it.
    void CloseAsSetupDoes()
    {
        PostMessageW(ApplicationWindow(), WM_CLOSE, 0, 0);
        EXPECT_EQ(Rimo.WaitForExit(20000), 0u) << "ended by WM_CLOSE with code 0";
    }
    // The tray icon's menu by a right click, its last entry by the keyboard.
    void QuitFromTrayMenu()
    {
        HWND form = Form();
        SetForegroundWindow(form);
        PostMessageW(form, TrayIconMessage, TrayIconMessage, WM_RBUTTONDOWN);
        PostMessageW(form, TrayIconMessage, TrayIconMessage, WM_RBUTTONUP);
        ASSERT_TRUE(WaitFor([] { return FindWindowW(L"#32768", nullptr) != nullptr; }, 10000)) << "the menu opened";
        Pump(200);
        PressKey(VK_UP);
        PressKey(VK_RETURN);
        EXPECT_EQ(Rimo.WaitForExit(20000), 0u) << "Quit ended the program with code 0";
    }
    bool Click(POINT client)
    {
        HWND form = Form();
        if (!form)
            return false;
        const POINT screen = ClientToScreenPoint(form, client.x, client.y);
        SetForegroundWindow(form);
        if (!WaitFor([&] { return GetForegroundWindow() == form && GetAncestor(WindowFromPoint(screen), GA_ROOT) == form; }))
            return false;
        ClickAt(screen);
        return true;
    }
    template <typename Pred>
    bool ClickUntil(POINT client, Pred pred)
    {
        for (int attempt = 0; attempt < 5; ++attempt)
            if (Click(client) && WaitFor(pred, 6000))
                return true;
        return false;
    }

    bool AllDirect() const
    {
        TerminalProtocolState s = Shown();
        return s.IsDirect(0) && s.IsDirect(1) && s.IsDirect(2) && s.IsDirect(3);
    }

    RimoProcess Rimo;
};

TEST_F(ShutDown, QuitDuringAnEditLeavesEveryLedDark)
{
    ASSERT_TRUE(StartRimo()) << Shown().Describe();
    ASSERT_TRUE(ClickUntil(kTopStripCaption, [&] { return LitLeds(1) == 15; })) << "header 2 under edit lights white: "
                                                                                 << Shown().Describe();
    QuitFromTrayMenu();
    ExpectAllDark();
}

TEST_F(ShutDown, QuitWithTheDirectionCheckOpenLeavesEveryLedDark)
{
    ASSERT_TRUE(StartRimo()) << Shown().Describe();
    ASSERT_TRUE(ClickUntil(kTopStripCaption, [&] { return LitLeds(1) == 15; })) << Shown().Describe();
    // The check lights the header's first half red.
    ASSERT_TRUE(ClickUntil(kDirectionCheck, [&] { return LitLeds(1) == 7 && Shown().Led(1, 0) == 0xFF0000; }))
        << Shown().Describe();
    QuitFromTrayMenu();
    ExpectAllDark();
}

// The close the setup programs send, right after a display change: handled
// in the pumps of the rebuild that the change starts.
TEST_F(ShutDown, CloseRightAfterADisplayChangeLeavesEveryLedDark)
{
    PaintedScreen desktop(StandinDxgi_OutputsArea());
    desktop.Paint({{{0, 0, desktop.Width, desktop.Height}, RGB(0, 0, 0)}, {{0, 0, desktop.Width, 20}, RGB(255, 0, 0)}});
    for (DWORD delay : {0u, 50u, 100u, 150u, 200u}) {
        SCOPED_TRACE("close " + std::to_string(delay) + " ms after the display change");
        ASSERT_TRUE(StartRimo()) << Shown().Describe();
        desktop.Show(false);
        ASSERT_TRUE(WaitFor([&] { return LitLeds(1) == 15; })) << "the top strip follows the picture: "
                                                               << Shown().Describe();
        SendMessageW(Form(), WM_DISPLAYCHANGE, 32, 0);
        if (delay)
            Sleep(delay);
        CloseAsSetupDoes();
        ExpectAllDark();
        Rimo.Kill();
    }
}

// A terminal that takes no report any more: the close the setup programs
// send must end the program long before the terminal would take one again.
TEST_F(ShutDown, CloseEndsWhileTheTerminalTakesNoWrite)
{
    constexpr DWORD stallMs = 120000;
    ASSERT_TRUE(StartRimo()) << Shown().Describe();
    ASSERT_TRUE(Sim.StallWrites(Device, stallMs));
    Pump(500);
    PostMessageW(ApplicationWindow(), WM_CLOSE, 0, 0);
    EXPECT_EQ(Rimo.WaitForExit(stallMs / 2), 0u) << "ended with code 0 while every write still stalls";
}

} // namespace
