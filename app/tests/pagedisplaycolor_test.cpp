/*
 * Tests the brightness path. At start the saved brightness is read into LedMonitor_Brightness, and
 * LedMonitor_CorrectColor scales each colour by that value before its per-channel tables. A
 * slider's change handler puts a new value both in memory and in the settings file. The fixture
 * keeps the stored value before each test and writes it back afterwards, then resets the global to
 * 100, so no test sees another's brightness.
 */
#include "appsetupiniutil.h"
#include "ledcolorutil.h"
#include "pagedisplaybrightnessutil.h"
#include "tclkovaslider.h"
#include "uitestutil.h"

#include <gtest/gtest.h>

namespace {

uint32_t Channel(uint32_t color, int shift)
{
    // Shift binds tighter than &, so this is (color >> shift) & 0xFF: shift 16 gives the top byte
    // of 0xRRGGBB-style values, and 0 gives the lowest.
    return color >> shift & 0xFF;
}

class ColorPath : public ::testing::Test {
protected:
    void SetUp() override
    {
        AppSetupIni_CreateFolders();
        // Kept so TearDown can restore whatever the file held before the test wrote 40, 55 or 20.
        Saved = AppSetupIni_ReadBrightness();
    }
    void TearDown() override
    {
        AppSetupIni_WriteBrightness(Saved);
        LedMonitor_Brightness = 100;
    }
    int32_t Saved = 100;
};

TEST_F(ColorPath, StartReadsTheSavedBrightnessAndSetsTheCorrection)
{
    ASSERT_TRUE(AppSetupIni_WriteBrightness(40));
    LedMonitor_Brightness = 100;
    PageDisplay_InitColorPath();
    EXPECT_EQ(40, LedMonitor_Brightness.load());

    LedMonitor_Brightness = 100;
    // White through the tables of 100, 70 and 35 per cent.
    const uint32_t white = LedMonitor_CorrectColor(0xFFFFFF);
    // 255 × 0.70 = 178.5 and 255 × 0.35 = 89.25, both cut down to 178 and 89.
    EXPECT_EQ(255u, Channel(white, 16)) << std::hex << white;
    EXPECT_EQ(178u, Channel(white, 8)) << std::hex << white;
    EXPECT_EQ(89u, Channel(white, 0)) << std::hex << white;
    // Half the lightness: white becomes mid grey before the correction.
    LedMonitor_Brightness = 50;
    const uint32_t grey = LedMonitor_CorrectColor(0xFFFFFF);
    // At 50 per cent 255 becomes about 128, and 128 × 0.70 ≈ 89.6; the tolerance of 1 absorbs the
    // rounding.
    EXPECT_NEAR(128, static_cast<int>(Channel(grey, 16)), 1) << std::hex << grey;
    EXPECT_NEAR(89, static_cast<int>(Channel(grey, 8)), 1) << std::hex << grey;
}

struct BrightnessHandler {
    int Stored = 0;
    int Failed = 0;
    // Counts how the store went, so a test can check that each position change stored exactly
    // once.
    void OnChange(TObject* sender)
    {
        if (PageDisplay_StoreBrightness(static_cast<TclKovaSlider*>(sender)))
            ++Stored;
        else
            ++Failed;
    }
};

TEST_F(ColorPath, SliderChangeDimsAtOnceAndIsSaved)
{
    TForm* form = SharedShownForm();
    auto* slider = new TclKovaSlider(form);
    ASSERT_TRUE(slider->CreateParts());
    slider->SetParent(form);
    slider->Max = 100;
    slider->Min = 10;
    slider->SetBounds(20, 20, 202, 12);
    BrightnessHandler handler;
    slider->OnChange = MakeEvent<&BrightnessHandler::OnChange>(&handler);
    // SetPosition raises OnChange itself, so no drag is needed.
    slider->SetPosition(55);
    EXPECT_EQ(1, handler.Stored);
    EXPECT_EQ(0, handler.Failed);
    EXPECT_EQ(55, LedMonitor_Brightness.load());
    EXPECT_EQ(55, AppSetupIni_ReadBrightness());
    slider->SetPosition(20);
    EXPECT_EQ(20, LedMonitor_Brightness.load());
    EXPECT_EQ(20, AppSetupIni_ReadBrightness());
    // At 20 per cent white's first channel is about 51 before its 100 per cent table.
    EXPECT_LT(Channel(LedMonitor_CorrectColor(0xFFFFFF), 16), 60u) << "the next colour is dimmed";
    FreeFormContents(form);
}

TEST(ColorPathStore, NoSliderStoresNothing)
{
    EXPECT_FALSE(PageDisplay_StoreBrightness(nullptr));
}

} // namespace
