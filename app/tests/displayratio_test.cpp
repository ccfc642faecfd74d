/*
 * Checks the aspect-ratio choices applied to a monitor: the insets each ratio index leaves at a
 * given resolution, that full screen clears them and Auto keeps them, that a null monitor or an
 * index outside the table is taken without effect, and how each ratio button looks for the current
 * choice. Each monitor comes from LedMonitor_NewForRect and is held in a unique_ptr, so every case
 * frees its own.
 */
#include "displayratioutil.h"
#include "ledmonitorutil.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

std::unique_ptr<clLedMonitor> Monitor(int width, int height)
{
    return std::unique_ptr<clLedMonitor>(LedMonitor_NewForRect(nullptr, RECT { 0, 0, width, height }));
}

TEST(DisplayRatio, InsetsOfTheRatios)
{
    struct Case {
        int w, h, index;
        PictureInsets insets;
    } cases[] = {
        { 1920, 1080, 4, { 135, 135, 0, 0 } }, // "21:9" as 64:27: a picture 810 high
        { 2560, 1440, 4, { 180, 180, 0, 0 } }, { 3440, 1440, 4, { 0, 0, 13, 13 } },
        { 1920, 1080, 0, { 0, 0, 240, 240 } }, // 4:3 on 16:9: pillarbox
        { 1920, 1080, 2, { 0, 0, 0, 0 } }, // the monitor's own ratio
    };
    // 64:27 on 1920x1080 gives a picture 1920 * 27 / 64 = 810 high, and (1080 - 810) / 2 = 135
    // above and below. On 3440x1440 it is 3413 wide, leaving 13 per side. 4:3 on 1920x1080 is 1440
    // wide, leaving 240 per side.
    for (const auto& c : cases) {
        auto m = Monitor(c.w, c.h);
        ASSERT_TRUE(m);
        DisplayRatio_Apply(m.get(), c.index);
        const PictureInsets got = LedMonitor_Insets(m.get());
        const std::string what
            = std::to_string(c.w) + "x" + std::to_string(c.h) + " ratio " + std::to_string(c.index);
        EXPECT_EQ(c.insets.Top, got.Top) << what;
        EXPECT_EQ(c.insets.Bottom, got.Bottom) << what;
        EXPECT_EQ(c.insets.Left, got.Left) << what;
        EXPECT_EQ(c.insets.Right, got.Right) << what;
    }
}

TEST(DisplayRatio, FullScreenClearsAndAutoLeavesTheInsets)
{
    auto m = Monitor(1920, 1080);
    DisplayRatio_Apply(m.get(), 4);
    DisplayRatio_Apply(m.get(), kRatioAuto);
    EXPECT_EQ(135, LedMonitor_Insets(m.get()).Top) << "Auto's insets come from the detection";
    DisplayRatio_Apply(m.get(), kRatioFullScreen);
    EXPECT_EQ(0, LedMonitor_Insets(m.get()).Top);
    DisplayRatio_Apply(m.get(), kRatioFullScreen);
    EXPECT_EQ(0, LedMonitor_Insets(m.get()).Bottom);
    // A null monitor and the indexes 7 and -1 outside the table must be taken without a crash; Get
    // answers nullptr for both indexes.
    DisplayRatio_Apply(nullptr, 4);
    EXPECT_EQ(nullptr, DisplayRatio_Get(7));
    EXPECT_EQ(nullptr, DisplayRatio_Get(-1));
}

TEST(DisplayRatio, ChosenButtonShowsWhiteAndAutoStaysClickable)
{
    for (int chosen : { 0, 4, kRatioFullScreen, kRatioAuto }) {
        for (int b = 0; b < kRatioCount; ++b) {
            const RatioButtonLook look = DisplayRatio_Look(b, chosen);
            const bool whiteAuto = b == kRatioAuto && chosen == kRatioAuto;
            // A chosen button is disabled, except Auto, which stays clickable; only Auto, when
            // chosen, switches both its colours to white.
            EXPECT_EQ(b == kRatioAuto || b != chosen, look.Enabled) << b << " of " << chosen;
            EXPECT_EQ(whiteAuto ? clWhite : kRatioNormalColor, look.Normal) << b << " of " << chosen;
            EXPECT_EQ(whiteAuto ? clWhite : kRatioHoverColor, look.Hover) << b << " of " << chosen;
        }
    }
}

} // namespace
