#include "hints.h"
#include "uitestutil.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

bool HintVisible()
{
    HWND window = HintManager()->GetWindow();
    return HintManager()->IsShowing() && window && IsWindowVisible(window);
}

// Once the hint window has painted and the screen shows what it painted (Wine
// copies a window's pixels to the screen after its paint, not in it): the
// screen's picture of its client area.
bool HintPictureOnScreen(std::vector<uint32_t>& shown, RECT& client)
{
    HWND window = HintManager()->GetWindow();
    if (!HintVisible() || GetUpdateRect(window, nullptr, FALSE) || !GetClientRect(window, &client))
        return false;
    POINT origin { 0, 0 };
    ClientToScreen(window, &origin);
    shown = ScreenPixels(origin, client.right, client.bottom);
    return !shown.empty() && shown == WindowPixels(window, client.right, client.bottom);
}

// Bounds of the waits for a hint to show or go: enough for any machine.
constexpr DWORD kHintWaitMs = 10000;

bool HintGone()
{
    return !HintVisible();
}

// The hint's own time shown, for one test: a long one lets only the user's
// moves and presses hide it, however slow the machine.
class HintHidePauseFor {
public:
    explicit HintHidePauseFor(unsigned ms)
        : Old(HintManager()->HintHidePause)
    {
        HintManager()->HintHidePause = ms;
    }
    ~HintHidePauseFor() { HintManager()->HintHidePause = Old; }
    HintHidePauseFor(const HintHidePauseFor&) = delete;
    HintHidePauseFor& operator=(const HintHidePauseFor&) = delete;

private:
    unsigned Old;
};

constexpr unsigned kShownUntilMoved = 600000;

TEST(Hints, AppearAfterAPauseAndGoOnLeaveOnPressAndAfterAWhile)
{
    TForm* form = NewShownForm(100, 500, 200, 80);
    auto* tip = new TSolid(form, form, clRed, RECT { 10, 10, 60, 40 });
    tip->SetHint(L"Settings");
    tip->SetShowHint(true);
    auto* plain = new TSolid(form, form, clBlue, RECT { 100, 10, 60, 40 });
    plain->SetHint(L"not shown");

    // Timer and tick counts may differ by a tick of the system clock.
    constexpr DWORD kTickSlack = 20;
    {
        HintHidePauseFor untilMoved(kShownUntilMoved);
        const DWORD entered = GetTickCount();
        MoveCursor(tip->ClientToScreen(POINT { 5, 5 }));
        ASSERT_TRUE(PumpUntil(HintVisible, kHintWaitMs));
        EXPECT_GE(GetTickCount() - entered, HintManager()->HintPause - kTickSlack) << "not before the pause";
        EXPECT_EQ(L"Settings", HintManager()->GetShownText());
        MoveCursor(plain->ClientToScreen(POINT { 5, 5 }));
        EXPECT_TRUE(PumpUntil(HintGone, kHintWaitMs)) << "leaving the control hides it";
        EXPECT_EQ(HintManager()->GetHintControl(), nullptr)
            << "a control without ShowHint has a hint waiting";
        Pump(700);
        EXPECT_FALSE(HintVisible()) << "a control without ShowHint shows none";

        MoveCursor(tip->ClientToScreen(POINT { 6, 6 }));
        ASSERT_TRUE(PumpUntil(HintVisible, kHintWaitMs));
        LeftDown();
        LeftUp();
        EXPECT_TRUE(PumpUntil(HintGone, kHintWaitMs)) << "a press hides it";
    }
    {
        HintHidePauseFor brief(300);
        MoveCursor(plain->ClientToScreen(POINT { 5, 5 }));
        MoveCursor(tip->ClientToScreen(POINT { 7, 7 }));
        ASSERT_TRUE(PumpUntil(HintVisible, kHintWaitMs));
        EXPECT_TRUE(PumpUntil(HintGone, kHintWaitMs)) << "it goes by itself after a while";
    }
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
    HintHidePauseFor hidePause(kShownUntilMoved);

    MoveCursor(tip->ClientToScreen(POINT { 5, 5 }));
    ASSERT_TRUE(PumpUntil(HintVisible, kHintWaitMs));
    RECT r;
    std::vector<uint32_t> shown;
    ASSERT_TRUE(PumpUntil([&] { return HintPictureOnScreen(shown, r); }, kHintWaitMs))
        << "the hint's picture never reached the screen";
    const std::vector<int> runs = GlyphInk(shown, r.right, r.bottom);
    ASSERT_GE(runs.size(), 3u) << "two glyphs and the box";
    for (size_t k = 0; k + 1 < runs.size(); ++k)
        EXPECT_NE(runs.back(), runs[k]) << "glyph part " << k << " is the missing-glyph box";
    MoveCursor(POINT { 5, 1000 });
    EXPECT_TRUE(PumpUntil(HintGone, kHintWaitMs)) << "leaving hides it";
    delete form;
}

} // namespace
