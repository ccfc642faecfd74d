#include "hints.h"
#include "uitestutil.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

bool HintVisible()
{
    HWND window = HintManager()->GetWindow();
    return HintManager()->IsShowing() && window && IsWindowVisible(window);
}

TEST(Hints, AppearAfterAPauseAndGoOnLeaveOnPressAndAfterAWhile)
{
    TForm* form = NewShownForm(100, 500, 200, 80);
    auto* tip = new TSolid(form, form, clRed, RECT { 10, 10, 60, 40 });
    tip->SetHint(L"Settings");
    tip->SetShowHint(true);
    auto* plain = new TSolid(form, form, clBlue, RECT { 100, 10, 60, 40 });
    plain->SetHint(L"not shown");

    MoveCursor(tip->ClientToScreen(POINT { 5, 5 }));
    EXPECT_FALSE(HintVisible()) << "not before the pause";
    ASSERT_TRUE(PumpUntil(HintVisible, 2000));
    EXPECT_EQ(L"Settings", HintManager()->GetShownText());
    MoveCursor(plain->ClientToScreen(POINT { 5, 5 }));
    EXPECT_FALSE(HintVisible()) << "leaving the control hides it; a control without ShowHint shows none";
    Pump(700);
    EXPECT_FALSE(HintVisible());

    MoveCursor(tip->ClientToScreen(POINT { 6, 6 }));
    ASSERT_TRUE(PumpUntil(HintVisible, 2000));
    LeftDown();
    LeftUp();
    EXPECT_FALSE(HintVisible()) << "a press hides it";

    unsigned hidePause = HintManager()->HintHidePause;
    HintManager()->HintHidePause = 300;
    MoveCursor(plain->ClientToScreen(POINT { 5, 5 }));
    MoveCursor(tip->ClientToScreen(POINT { 7, 7 }));
    ASSERT_TRUE(PumpUntil(HintVisible, 2000));
    EXPECT_TRUE(PumpUntil([] { return !HintVisible(); }, 2000)) << "it goes by itself after a while";
    HintManager()->HintHidePause = hidePause;
    MoveCursor(POINT { 5, 1000 });
    delete form;
}

// The hint is drawn in the face and character set of its control's form, as the
// programs set them for the language: Simplified Chinese in the face that has
// its glyphs. U+0378 is no character at all: every face draws it as its
// missing-glyph box, so a Chinese glyph with the same ink is that box.
TEST(Hints, DrawInTheFacesTheirFormGivesNotBoxes)
{
    TForm* form = NewShownForm(100, 500, 200, 80);
    form->GetFont()->SetName(L"NSimSun");
    form->GetFont()->SetCharset(GB2312_CHARSET);
    auto* tip = new TSolid(form, form, clRed, RECT { 10, 10, 60, 40 });
    tip->SetHint(L"\x8BBE\x7F6E \x0378");
    tip->SetShowHint(true);

    MoveCursor(tip->ClientToScreen(POINT { 5, 5 }));
    ASSERT_TRUE(PumpUntil(HintVisible, 2000));
    Pump(100);
    RECT r;
    GetClientRect(HintManager()->GetWindow(), &r);
    POINT origin { 0, 0 };
    ClientToScreen(HintManager()->GetWindow(), &origin);
    const std::vector<int> runs = GlyphInk(ScreenPixels(origin, r.right, r.bottom), r.right, r.bottom);
    ASSERT_GE(runs.size(), 3u) << "two glyphs and the box";
    for (size_t k = 0; k + 1 < runs.size(); ++k)
        EXPECT_NE(runs.back(), runs[k]) << "glyph part " << k << " is the missing-glyph box";
    MoveCursor(POINT { 5, 1000 });
    EXPECT_TRUE(PumpUntil([] { return !HintVisible(); }, 2000)) << "leaving hides it";
    delete form;
}

} // namespace
