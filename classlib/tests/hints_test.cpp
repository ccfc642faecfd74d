#include "hints.h"
#include "uitestutil.h"

#include <gtest/gtest.h>

namespace {

bool HintVisible() {
    HWND window = HintManager()->GetWindow();
    return HintManager()->IsShowing() && window && IsWindowVisible(window);
}

TEST(Hints, AppearAfterAPauseAndGoOnLeaveOnPressAndAfterAWhile) {
    TForm* form = NewShownForm(100, 500, 200, 80);
    auto* tip = new TSolid(form, form, clRed, RECT{10, 10, 60, 40});
    tip->SetHint(L"Settings");
    tip->SetShowHint(true);
    auto* plain = new TSolid(form, form, clBlue, RECT{100, 10, 60, 40});
    plain->SetHint(L"not shown");

    MoveCursor(tip->ClientToScreen(POINT{5, 5}));
    EXPECT_FALSE(HintVisible()) << "not before the pause";
    ASSERT_TRUE(PumpUntil(HintVisible, 2000));
    EXPECT_EQ(L"Settings", HintManager()->GetShownText());
    MoveCursor(plain->ClientToScreen(POINT{5, 5}));
    EXPECT_FALSE(HintVisible()) << "leaving the control hides it; a control without ShowHint shows none";
    Pump(700);
    EXPECT_FALSE(HintVisible());

    MoveCursor(tip->ClientToScreen(POINT{6, 6}));
    ASSERT_TRUE(PumpUntil(HintVisible, 2000));
    LeftDown();
    LeftUp();
    EXPECT_FALSE(HintVisible()) << "a press hides it";

    unsigned hidePause = HintManager()->HintHidePause;
    HintManager()->HintHidePause = 300;
    MoveCursor(plain->ClientToScreen(POINT{5, 5}));
    MoveCursor(tip->ClientToScreen(POINT{7, 7}));
    ASSERT_TRUE(PumpUntil(HintVisible, 2000));
    EXPECT_TRUE(PumpUntil([] { return !HintVisible(); }, 2000)) << "it goes by itself after a while";
    HintManager()->HintHidePause = hidePause;
    MoveCursor(POINT{5, 1000});
    delete form;
}

} // namespace
