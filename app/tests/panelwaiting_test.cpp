/*
 * Checks the waiting panel's spinner and percent text. SpinnerPicture turns a tick count into one
 * of twelve pictures that repeat every twelve ticks. PercentText gives the bare number, or nothing
 * for zero. The last test drives OnTimer on a real form.
 */
#include "panelwaitingutil.h"

#include "controlstestutil.h"

#include <gtest/gtest.h>

namespace {

TEST(PanelWaiting, SpinnerRunsThroughTwelvePictures)
{
    const struct {
        uint32_t Ticks;
        int Picture;
    } cases[] = { { 1, 21441 }, { 2, 21442 }, { 11, 21451 }, { 12, 21452 }, { 13, 21441 }, { 24, 21452 },
        { 0, 21452 } };
    for (const auto& c : cases)
        EXPECT_EQ(PanelWaiting_SpinnerPicture(c.Ticks), c.Picture) << c.Ticks << " ticks";
}

TEST(PanelWaiting, PercentIsABareNumberAndNothingForZero)
{
    EXPECT_EQ(PanelWaiting_PercentText(0), L"");
    EXPECT_EQ(PanelWaiting_PercentText(10), L"10");
    EXPECT_EQ(PanelWaiting_PercentText(95), L"95");
    EXPECT_EQ(PanelWaiting_PercentText(100), L"100");
}

// Each tick shows the next picture of the turning circle.
TEST(PanelWaiting, EveryTickShowsTheNextPicture)
{
    TForm* form = NewShownForm(0, 0, 920, 743);
    ASSERT_TRUE(PanelWaiting_Create(form));
    // Each OnTimer call after the panel is created moves one picture further, starting from the
    // first.
    for (int picture : { 21441, 21442, 21443 }) {
        PanelWaiting_OnTimer();
        EXPECT_TRUE(ImageShowsPng(PanelWaiting_Spinner(), picture)) << picture;
    }
    // The panel lives on this form, so the form is deleted once the checks are done.
    delete form;
}

} // namespace
