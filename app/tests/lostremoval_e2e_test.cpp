// RIMO.exe against a simulated terminal whose removal notice never reaches it:
// a window busy when the system sends the interface event (it waits 500 ms
// for an answer) misses it and sees only the posted DBT_DEVNODES_CHANGED.
#include "rimoprocesstest.h"

#include "dxgistandin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// The dimming mask over the pages while no terminal can be used (client coordinates).
constexpr RECT kMaskArea = { 7, 55, 912, 737 };

class LostRemoval : public RimoProcessTest {
protected:
    // The top strip's 15 LEDs follow a full-width band of the colour along the top.
    bool TopStripShows(PaintedScreen& desktop, COLORREF colour, uint32_t led)
    {
        desktop.Paint({ { { 0, 0, desktop.Width, desktop.Height }, RGB(0, 0, 0) },
            { { 0, 0, desktop.Width, 20 }, colour } });
        desktop.Show(false);
        return WaitFor(
            [&] {
                const std::vector<uint32_t> leds = Shown().Leds(1, 15);
                return leds.size() == 15 && leds[7] == led && std::count(leds.begin(), leds.end(), 0u) == 0;
            },
            15000);
    }
    // A grid over the mask's area, as the screen shows the form there.
    std::vector<TColor> MaskAreaPixels() const
    {
        std::vector<TColor> pixels;
        for (int y = kMaskArea.top + 10; y < kMaskArea.bottom; y += 40)
            for (int x = kMaskArea.left + 10; x < kMaskArea.right; x += 40)
                pixels.push_back(ClientPixel(Form(), x, y));
        return pixels;
    }
    static size_t Changed(const std::vector<TColor>& before, const std::vector<TColor>& now)
    {
        size_t changed = 0;
        for (size_t i = 0; i < before.size() && i < now.size(); ++i)
            changed += before[i] != now[i];
        return changed;
    }
};

// Unplugged with the notice lost, RIMO.exe must find the terminal gone by
// itself (its page turns to the no-terminal message); plugged in again at the
// same place, the terminal is opened anew (its headers set to direct control)
// and lit.
TEST_F(LostRemoval, TheTerminalPluggedAgainIsLitAgain)
{
    PaintedScreen desktop(StandinDxgi_OutputsArea());
    ASSERT_TRUE(StartRimo()) << Shown().Describe();
    // Beside the outputs, so that the mask's pixels are the form's.
    SetWindowPos(Form(), HWND_TOP, desktop.Width + 20, 0, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
    ASSERT_TRUE(TopStripShows(desktop, RGB(255, 0, 0), 0xFF0000)) << Shown().Describe();
    Pump(500);
    const std::vector<TColor> page = MaskAreaPixels();

    Sim.SetInterfaceBroadcast(false);
    ASSERT_TRUE(Sim.Unplug(Device));
    Sim.SetInterfaceBroadcast(true);
    size_t changed = 0;
    EXPECT_TRUE(WaitFor([&] { return (changed = Changed(page, MaskAreaPixels())) > page.size() / 2; }, 15000))
        << "RIMO.exe dims its page for want of a terminal: " << changed << " of " << page.size()
        << " points changed";

    // Plugged in again, the terminal starts dark with every header off.
    const size_t from = ReportCount(Device);
    ASSERT_TRUE(PlugAgain(Device));
    EXPECT_TRUE(WaitFor([&] { return DirectResets(from) >= 4; }, 15000))
        << "the terminal plugged again is opened anew: " << Shown().Describe();
    // A new colour: an unchanged desktop sends no frame. The terminal shows full blue as 0x000059.
    EXPECT_TRUE(TopStripShows(desktop, RGB(0, 0, 255), 0x000059)) << "lit again: " << Shown().Describe();
    EXPECT_TRUE(Rimo.Running()) << "RIMO.exe still runs";
}

// Unplugged and plugged again at the same place with both notices lost, before
// the rescan they schedule runs: the rescan finds the terminal present, so only
// the failing writes on the handle from before tell RIMO.exe to open it anew
// (its headers set to direct control) and light it.
TEST_F(LostRemoval, TheTerminalPluggedAgainBeforeTheRescanIsLitAgain)
{
    PaintedScreen desktop(StandinDxgi_OutputsArea());
    ASSERT_TRUE(StartRimo()) << Shown().Describe();
    ASSERT_TRUE(TopStripShows(desktop, RGB(255, 0, 0), 0xFF0000)) << Shown().Describe();

    Sim.SetInterfaceBroadcast(false);
    ASSERT_TRUE(Sim.Unplug(Device));
    // Plugged in again, the terminal starts dark with every header off.
    const size_t from = ReportCount(Device);
    ASSERT_TRUE(PlugAgain(Device));
    Sim.SetInterfaceBroadcast(true);
    EXPECT_TRUE(TopStripShows(desktop, RGB(0, 0, 255), 0x000059)) << "lit again: " << Shown().Describe();
    EXPECT_GE(DirectResets(from), 4) << "opened anew: " << Shown().Describe();
    EXPECT_TRUE(Rimo.Running()) << "RIMO.exe still runs";
}

} // namespace
