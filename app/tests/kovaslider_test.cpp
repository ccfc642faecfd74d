/*
 * Tests a slider with a range of 10 to 100 on a 202-pixel track. The first tests call the free
 * arithmetic functions that turn positions into thumb offsets and back. The fixture tests build a
 * real slider on a shared shown form, size it and hook a counter to OnChange. They then drive it
 * through its setters and through real mouse drags and clicks. Each check reads the thumb, its hit
 * area and the fill panel, which follow the same offset.
 */
#include "kovasliderutil.h"
#include "tclkovaslider.h"
#include "uitestutil.h"

#include <gtest/gtest.h>

namespace {

constexpr int kMin = 10;
constexpr int kMax = 100;
constexpr int kUsable = 197; // 202 wide, 5-pixel thumb

TEST(KovaSliderArithmetic, ScaleIsComputedInSinglePrecision)
{
    // The scale is units per usable pixel, (max - min) / usable: 90 / 197 gives 0.45685279.
    EXPECT_FLOAT_EQ(0.45685279f, KovaSlider_Scale(kMin, kMax, kUsable));
    // A slider no wider than its thumb gives no scale instead of dividing by 0.
    EXPECT_EQ(0.0f, KovaSlider_Scale(kMin, kMax, 0));
    EXPECT_EQ(0.0f, KovaSlider_Scale(kMin, kMax, -3));
}

TEST(KovaSliderArithmetic, PositionToThumb)
{
    const float scale = KovaSlider_Scale(kMin, kMax, kUsable);
    struct Case {
        int position;
        int x;
    } cases[] = {
        { 55, 98 },
        { 100, 197 },
        { 10, 0 },
        { 5, 0 },
        { 250, 197 },
        { 11, 2 },
        { 99, 194 },
    };
    // Offsets are (position - min) / scale, truncated, with the position first limited to the
    // range. For example, 55 gives 45 / 0.45685 = 98.5, so 98, and 99 gives 194.8, so 194, one
    // pixel short of the end.
    for (const auto& c : cases)
        EXPECT_EQ(c.x, KovaSlider_ThumbX(c.position, kMin, kMax, scale, kUsable))
            << "position " << c.position;
    EXPECT_EQ(0, KovaSlider_ThumbX(55, kMin, kMax, 0.0f, 0)) << "no room for the thumb";
}

TEST(KovaSliderArithmetic, DragToPosition)
{
    const float scale = KovaSlider_Scale(kMin, kMax, kUsable);
    struct Case {
        int x;
        int placed;
        int position;
    } cases[] = {
        { 98, 98, 54 },
        { 1, 1, 10 },
        { 196, 196, 99 },
        { 197, 197, 100 },
        { 240, 197, 100 },
        { 0, 0, 10 },
        { -7, 0, 10 },
    };
    // The reverse is x * scale + min, truncated, with x first held to 0..usable. For example, 98
    // gives 44.77 + 10, so 54, not the 55 that put the thumb at 98, and 240 is held at 197 and
    // gives 100.
    for (const auto& c : cases) {
        const KovaSliderDrag drag = KovaSlider_DragTo(c.x, kUsable, kMin, kMax, scale);
        EXPECT_EQ(c.placed, drag.X) << "x " << c.x;
        EXPECT_EQ(c.position, drag.Position) << "x " << c.x;
    }
}

TEST(KovaSliderArithmetic, LimitKeepsTheRange)
{
    struct Case {
        int value;
        int limited;
    } cases[] = { { 5, 10 }, { 10, 10 }, { 57, 57 }, { 100, 100 }, { 250, 100 } };
    for (const auto& c : cases)
        EXPECT_EQ(c.limited, KovaSlider_Limit(c.value, kMin, kMax)) << c.value;
}

struct ChangeCounter {
    int Count = 0;
    int Last = -1;
    // Counts every OnChange and keeps the position the sender held when it fired, so a test can
    // check that the last event carried the final value.
    void OnChange(TObject* sender)
    {
        ++Count;
        Last = static_cast<TclKovaSlider*>(sender)->Position;
    }
};

class KovaSliderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Form = SharedShownForm();
        Slider = new TclKovaSlider(Form);
        ASSERT_TRUE(Slider->CreateParts());
        Slider->SetParent(Form);
        Slider->SetVisible(false);
        Slider->SetColor(clBlack);
        // Max is set before Min. The width of 202 leaves the 197 usable pixels beside the 5-pixel
        // thumb that the arithmetic cases above also use.
        Slider->Max = kMax;
        Slider->Min = kMin;
        Slider->SetLeft(61);
        Slider->SetTop(93);
        Slider->SetHeight(12);
        Slider->SetWidth(202);
        Slider->SetEnabled(true);
        Slider->SetVisible(true);
        // The counter is hooked after all the setters above. Pump(50) then lets the form handle
        // the slider's messages before a test reads or drives it.
        Slider->OnChange = MakeEvent<&ChangeCounter::OnChange>(&Changes);
        Pump(50);
    }
    void TearDown() override { FreeFormContents(Form); }

    // Two past the thumb's left is the middle of its 5 pixels, and 6 is half the 12-pixel height.
    // Both points go from the slider's client coordinates to screen coordinates for the mouse
    // helpers.
    POINT ThumbCentre() { return ClientToScreenPoint(Slider->GetHandle(), Slider->Thumb->GetLeft() + 2, 6); }
    POINT SliderPoint(int x) { return ClientToScreenPoint(Slider->GetHandle(), x, 6); }

    TForm* Form = nullptr;
    TclKovaSlider* Slider = nullptr;
    ChangeCounter Changes;
};

TEST_F(KovaSliderTest, SetPositionPlacesThumbFillAndHitAreaAndFiresOnce)
{
    Slider->SetPosition(55);
    EXPECT_EQ(98, Slider->Thumb->GetLeft());
    EXPECT_EQ(98, Slider->ThumbHit->GetLeft());
    EXPECT_EQ(98, Slider->FillPanel->GetWidth());
    EXPECT_EQ(1, Changes.Count);
    Slider->SetPosition(55);
    EXPECT_EQ(1, Changes.Count) << "the same value fires no change";
    Slider->SetPosition(250);
    EXPECT_EQ(100, Slider->Position);
    EXPECT_EQ(197, Slider->Thumb->GetLeft());
    Slider->SetPosition(5);
    EXPECT_EQ(10, Slider->Position);
    EXPECT_EQ(0, Slider->Thumb->GetLeft());
}

TEST_F(KovaSliderTest, StoredValueOutsideTheRangeReadsLimited)
{
    // Assigning the field directly applies no limit, but GetPosition limits on read, so 140 reads
    // as 100 and 3 as 10.
    Slider->Position = 140; // as a hand-edited settings file may give it
    EXPECT_EQ(100, Slider->GetPosition());
    Slider->Position = 3;
    EXPECT_EQ(10, Slider->GetPosition());
}

TEST_F(KovaSliderTest, RealDragMovesThumbAndFiresOnEveryMove)
{
    Slider->SetPosition(55);
    Changes = {};
    // The thumb's left follows the mouse, wherever in the thumb it was grabbed.
    DragBetween(ThumbCentre(), SliderPoint(22), 4);
    EXPECT_EQ(22, Slider->Thumb->GetLeft());
    EXPECT_EQ(22, Slider->ThumbHit->GetLeft());
    EXPECT_EQ(22, Slider->FillPanel->GetWidth());
    // Dragging the thumb's middle to 22 puts its left at 22, not 20. The position is then 22 *
    // 0.45685 + 10 = 20.05, truncated to 20, with the float scale widened to double.
    EXPECT_EQ(static_cast<int>(22 * static_cast<double>(Slider->Scale) + kMin), Slider->Position);
    // The four steps of the drag give at least four change events, and the last one carries the
    // final position.
    EXPECT_GE(Changes.Count, 4);
    EXPECT_EQ(Slider->Position, Changes.Last);
    EXPECT_FALSE(Slider->Dragging);

    // Far past either end: the limits.
    DragBetween(ThumbCentre(), SliderPoint(400), 3);
    EXPECT_EQ(100, Slider->Position);
    EXPECT_EQ(197, Slider->Thumb->GetLeft());
    DragBetween(ThumbCentre(), SliderPoint(-150), 3);
    EXPECT_EQ(10, Slider->Position);
    EXPECT_EQ(0, Slider->Thumb->GetLeft());
}

TEST_F(KovaSliderTest, ClickOnTheTrackDoesNothing)
{
    Slider->SetPosition(55);
    Changes = {};
    ClickAt(SliderPoint(170));
    EXPECT_EQ(55, Slider->Position);
    EXPECT_EQ(0, Changes.Count);
}

TEST_F(KovaSliderTest, DragAfterAWidthChangeComputesTheScaleFirst)
{
    Slider->SetPosition(55);
    Slider->SetWidth(150); // usable 145
    // A width change sets the scale to 0 rather than recomputing it. The first drag computes 90 /
    // 145 before using it, so x = 100 gives 62.07 + 10, which truncates to 72.
    ASSERT_EQ(0.0f, Slider->Scale);
    DragBetween(ThumbCentre(), SliderPoint(100), 2);
    EXPECT_FLOAT_EQ(90.0f / 145.0f, Slider->Scale);
    EXPECT_EQ(static_cast<int>(100 * static_cast<double>(90.0f / 145.0f) + kMin), Slider->Position);
}

TEST_F(KovaSliderTest, NarrowSliderKeepsItsThumbAtTheLeft)
{
    // Width 5 leaves no usable pixels and width 3 a negative count. In both cases the scale is 0
    // and the thumb stays at 0, while the stored position still takes the new value.
    Slider->SetWidth(5);
    Slider->SetPosition(70);
    EXPECT_EQ(0, Slider->Thumb->GetLeft());
    EXPECT_EQ(70, Slider->Position);
    Slider->SetWidth(3);
    Slider->SetPosition(40);
    EXPECT_EQ(0, Slider->Thumb->GetLeft());
}

TEST_F(KovaSliderTest, WidthChangeRecomputesTheScale)
{
    Slider->SetPosition(55);
    // Width 95 leaves 90 usable pixels for 90 units, a scale of 1, so position 60 puts the thumb
    // at 60 - 10 = 50.
    Slider->SetWidth(95); // usable 90: one unit per pixel
    Slider->SetPosition(60);
    EXPECT_EQ(50, Slider->Thumb->GetLeft());
}

TEST_F(KovaSliderTest, DisabledLookDarkensFillAndThumb)
{
    Slider->SetPosition(100);
    Pump(30);
    TRenderedImage enabled, disabled, again;
    ASSERT_TRUE(RenderControlTree(Slider, enabled));
    EXPECT_FALSE(Slider->DisabledOverlay->GetVisible());
    Slider->SetEnabled(false);
    Pump(30);
    ASSERT_TRUE(RenderControlTree(Slider, disabled));
    EXPECT_TRUE(Slider->DisabledOverlay->GetVisible());
    Slider->SetEnabled(true);
    Pump(30);
    ASSERT_TRUE(RenderControlTree(Slider, again));

    // Adds the three 8-bit channels, red in the low byte, to compare brightness.
    auto lightness = [](TColor c) { return (c & 0xFF) + ((c >> 8) & 0xFF) + ((c >> 16) & 0xFF); };
    // At position 100 the fill spans 197 pixels, so x 100 lies inside it. The thumb's left is 197,
    // so x 199 is the thumb's middle.
    const int fillX = 100, fillY = 5, thumbX = 199, thumbY = 6;
    EXPECT_LT(lightness(disabled.Pixel(fillX, fillY)), lightness(enabled.Pixel(fillX, fillY)))
        << std::hex << enabled.Pixel(fillX, fillY) << " then " << disabled.Pixel(fillX, fillY);
    EXPECT_NE(enabled.Pixel(thumbX, thumbY), disabled.Pixel(thumbX, thumbY)) << "the disabled thumb";
    // Enabling again hides the overlay and must give back both pixels exactly.
    EXPECT_EQ(enabled.Pixel(fillX, fillY), again.Pixel(fillX, fillY));
    EXPECT_EQ(enabled.Pixel(thumbX, thumbY), again.Pixel(thumbX, thumbY));
}

} // namespace
