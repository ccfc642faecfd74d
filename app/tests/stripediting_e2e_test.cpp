// The Display page's strip buttons and header editor in RIMO.exe, clicked
// with the real mouse, watched at the simulated terminal and in Terminal.ini.
#include "rimoeditinge2e.h"

#include "dxgistandin.h"

namespace {

// One simulated terminal, switched on for monitor 1, and RIMO.exe showing
// its Display page.
using StripEditing = RimoEditing;

TEST_F(StripEditing, OneLedOffLightsThePatternAndSaveStoresTheMap)
{
    ASSERT_TRUE(StartRimo()) << Shown().Describe();
    // The top edge feeds header 2 (index 1): selecting it lights its LEDs white, the others dark.
    ASSERT_TRUE(ClickUntil(kTopStripCaption, [&] { return LitPattern(1, 15) == "###############"; }))
        << Shown().Describe();
    EXPECT_EQ(LitPattern(0, 15) + LitPattern(2, 15) + LitPattern(3, 15), std::string(45, '.'));
    const uint32_t white = Shown().Led(1, 0);

    ASSERT_TRUE(Click(LedCheckCentre(3)));
    EXPECT_TRUE(WaitFor([&] { return LitPattern(1, 15) == "###.###########"; }))
        << "LED 3 off in the pattern: " << Shown().Describe();
    EXPECT_EQ(Shown().Led(1, 4), white);

    ASSERT_TRUE(Click(kSave));
    EXPECT_TRUE(WaitFor([&] { return Stored("LedMap2") == "F7FFFFFFFFFFFFFFFFFFFFFF"; }))
        << Stored("LedMap2");
    EXPECT_EQ(Stored("LedCount2"), "15");
    EXPECT_EQ(Stored("LedReverse2"), "FALSE");
    EXPECT_EQ(Stored("LedMap1"), "FFFFFFFFFFFFFFFFFFFFFFFF");

    // Out of edit mode the strips light from the picture again, past the LED taken out.
    PaintedScreen desktop(StandinDxgi_OutputsArea());
    desktop.Paint({ { { 0, 0, desktop.Width, desktop.Height }, RGB(0, 0, 0) },
        { { 0, 0, desktop.Width, 20 }, RGB(255, 0, 0) } });
    desktop.Show(false);
    EXPECT_TRUE(WaitFor([&] {
        return LitPattern(1, 15) == "###.###########" && Shown().Led(1, 0) == 0xFF0000;
    })) << Shown().Describe();
}

} // namespace
