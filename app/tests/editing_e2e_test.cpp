// Editing in RIMO.exe as a user meets it: the LED count typed with the real
// keyboard, the lighting service taking and giving back the terminal during
// an edit, and a second terminal taking the monitor an unplugged one leaves.
#include "rimoeditinge2e.h"
#include "servicestandinclient.h"

#include "dxgistandin.h"

namespace {

// The monitor checks stand in this row of the form (check top 325, 20 high).
constexpr int kCheckRow = 335;

std::string Lit(int count, int of)
{
    return std::string(size_t(count), '#') + std::string(size_t(of - count), '.');
}

// Asked of the edit itself: GetWindowText does not ask another process's window.
std::wstring TextOf(HWND window)
{
    wchar_t text[32] = {};
    DWORD_PTR copied = 0;
    SendMessageTimeoutW(
        window, WM_GETTEXT, 32, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 2000, &copied);
    return text;
}

class Editing : public RimoEditing {
protected:
    // The top edge (header 2, index 1) selected for editing: its 15 LEDs white.
    bool SelectTopEdge()
    {
        return ClickUntil(kTopStripCaption, [&] { return LitPattern(1, 15) == Lit(15, 15); });
    }
};

// Deleting the last digit puts 0 back; what is typed next replaces it.
TEST_F(Editing, TheLedCountTypedWithTheKeyboardLightsThatManyLeds)
{
    ASSERT_TRUE(StartRimo()) << Shown().Describe();
    ASSERT_TRUE(SelectTopEdge()) << Shown().Describe();
    HWND count = VisibleChild(Form(), L"Edit");
    ASSERT_NE(count, nullptr) << "the LED count shows";
    RECT r = {};
    GetWindowRect(count, &r);
    ClickAt({ (r.left + r.right) / 2, (r.top + r.bottom) / 2 });
    Pump(200);

    for (const wchar_t* typed : { L"9", L"25", L"90" }) {
        PressKey(VK_END);
        for (size_t digits = TextOf(count).size(); digits > 0; --digits)
            PressKey(VK_BACK);
        // The keys reach RIMO.exe in its own time: wait for it to take the last.
        ASSERT_TRUE(WaitFor([&] { return TextOf(count) == L"0"; }, 5000))
            << "the emptied count shows 0, not " << std::string(TextOf(count).begin(), TextOf(count).end());
        TypeChars(typed);
        const int n = _wtoi(typed);
        EXPECT_TRUE(WaitFor([&] { return TextOf(count) == typed; }, 5000))
            << "typed " << n << ", shown " << std::string(TextOf(count).begin(), TextOf(count).end());
        EXPECT_TRUE(WaitFor([&] { return LitPattern(1, 90) == Lit(n, 90); }, 5000))
            << "typed " << n << ": " << Shown().Describe();
    }
}

// The service holds the terminal for a while during an edit; when it lets
// go, the terminal is opened again (its headers reset) and the header under
// edit lights white again.
TEST_F(Editing, AServiceLinkAndReleaseDuringAnEditBringsTheWhitePatternBack)
{
    ServiceStandinClient service;
    ASSERT_TRUE(service.Connect()) << "the service stand-in is not registered in the prefix";
    ASSERT_TRUE(StartRimo()) << Shown().Describe();
    ASSERT_TRUE(service.WaitForListener()) << "RIMO.exe's bridge listens to the service";
    ASSERT_TRUE(SelectTopEdge()) << Shown().Describe();

    ASSERT_TRUE(service.HoldForASecond());
    const size_t releasedAt = ReportCount(Device);
    ASSERT_TRUE(service.Raise(ServiceTerminalReleased));
    // After the release's countdown the terminal's headers are reset, which
    // darkens them: the white must be sent again after the resets.
    EXPECT_TRUE(WaitFor([&] { return ReopenedSince(releasedAt); }))
        << "the release opened the terminal again";
    EXPECT_TRUE(
        WaitFor([&] { return SentSince(releasedAt).Runs[1] > 0 && LitPattern(1, 15) == Lit(15, 15); }, 10000))
        << "the header under edit is white again: " << Shown().Describe();
}

// Two terminals for monitor 1: the first one plugged drives it, and the page
// of the second shows no check for it. Unplugged, the first leaves the monitor
// free: the second's page shows the check, and the second takes the monitor.
TEST_F(Editing, TwoTerminalsOneUnpluggedTheOtherTakesItsMonitor)
{
    const int second = AddTerminal();
    ASSERT_GE(second, 0);
    PaintedScreen desktop(StandinDxgi_OutputsArea());
    desktop.Paint({ { { 0, 0, desktop.Width, desktop.Height }, RGB(0, 0, 0) },
        { { 0, 0, desktop.Width, 20 }, RGB(255, 0, 0) } });
    desktop.Show(false);
    ASSERT_TRUE(StartRimo()) << Shown().Describe();
    // Beside the outputs, so that the strips see the picture only.
    SetWindowPos(Form(), HWND_TOP, desktop.Width + 20, 0, 0, 0, SWP_NOSIZE);
    // The terminal listed first drives the monitor; its tab is the first.
    int first = -1;
    ASSERT_TRUE(WaitFor([&] {
        for (int device : { Device, second })
            if (LitPattern(1, 15, device) == Lit(15, 15))
                first = device;
        return first >= 0;
    })) << "one terminal drives monitor 1: "
        << Shown(Device).Describe() << Shown(second).Describe();
    const int other = first == Device ? second : Device;
    ASSERT_EQ(LitPattern(1, 15, other), Lit(0, 15)) << Shown(other).Describe();

    // The second terminal's tab, right of the first (each at least 120 wide from 24).
    ASSERT_TRUE(Click({ 24 + 120 + 30, 117 + 12 }));
    Pump(500);
    const HWND form = Form();
    std::vector<TColor> hidden;
    for (int x = 24; x < 896; x += 2)
        hidden.push_back(ClientPixel(form, x, kCheckRow));

    ASSERT_TRUE(Sim.Unplug(first));
    // The check of monitor 1 now stands where the row changed.
    int checkX = -1;
    WaitFor(
        [&] {
            for (size_t i = 0; i < hidden.size() && checkX < 0; ++i)
                if (ClientPixel(form, 24 + 2 * int(i), kCheckRow) != hidden[i])
                    checkX = 24 + 2 * int(i);
            return checkX >= 0;
        },
        10000);
    ASSERT_GE(checkX, 0) << "the remaining terminal's page shows the free monitor's check";
    ASSERT_TRUE(Click({ checkX + 8, kCheckRow }));
    ASSERT_TRUE(Click(kSave));
    EXPECT_TRUE(WaitFor([&] { return Shown(other).Led(1, 7) == 0xFF0000; }))
        << "the remaining terminal lights monitor 1's picture: " << Shown(other).Describe();
}

} // namespace
