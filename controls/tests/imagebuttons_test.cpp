/*
 * Tests image buttons that show one picture per look (normal, hover, pressed and disabled) and
 * fall back when a look has no picture. It also covers caption variants whose caption colour
 * follows the look, and check buttons that choose a set of pictures by state. Make builds each
 * button in a fixed order, and WalkThrough drives the real mouse through one sequence, reading
 * CurrentImageId at each step. The tests compare picture ids, sizes, caption colours and rendered
 * pixels.
 */
#include "checkbuttons.h"
#include "controlstestutil.h"
#include "imagebuttons.h"

#include <gtest/gtest.h>

namespace {

// The title bar's Close pictures: normal, hover, disabled, pressed.
constexpr int kCloseNormal = 21410;
constexpr int kCloseHover = 21411;
constexpr int kCloseDisabled = 21412;
constexpr int kClosePressed = 21413;
// The monitor check's pictures.
constexpr int kCheckedNormal = 21494;
constexpr int kCheckedHover = 21495;
constexpr int kCheckedDisabled = 21496;
constexpr int kUncheckedNormal = 21497;
constexpr int kUncheckedHover = 21498;
constexpr int kUncheckedDisabled = 21499;
// Radio pictures stand in for a third state's own.
constexpr int kThirdNormal = 21500;
constexpr int kThirdDisabled = 21502;
// The test program's own: 32 x 18, left half red, right half blue; 22 x 22 green.
constexpr int kHalves = 900;
constexpr int kSquare22 = 901;

class KitImageButtonTest : public KitFormTest {
protected:
    // The creators' order: fields, parts, parent, state, size, place, click.
    template <typename Button, typename Configure>
    Button* Make(Configure configure, int width = 0, int height = 0)
    {
        auto* button = new Button(Form);
        button->ImageKind = 2;
        // The configure callback runs before CreateParts, so the parts are built with the ids and
        // flags it sets.
        configure(button);
        EXPECT_TRUE(button->CreateParts());
        button->SetParent(Form);
        button->SetEnabled(true);
        button->SetVisible(true);
        // A size is given only when width is above 0. Otherwise the button keeps its picture's
        // size, 32 x 18 for the Close pictures.
        if (width > 0) {
            button->SetWidth(width);
            button->SetHeight(height);
        }
        button->SetTop(40);
        button->SetLeft(40);
        button->SetOnClick(Events.Click());
        return button;
    }

    // The normal picture is always kCloseNormal. A value of -1 for another look means that look
    // has no picture.
    TclImageButton* MakeClose(int hover, int disabled, int pressed)
    {
        return Make<TclImageButton>([&](TclImageButton* b) {
            b->NormalImageId = kCloseNormal;
            b->HoverImageId = hover;
            b->DisabledImageId = disabled;
            b->PressedImageId = pressed;
        });
    }

    ButtonEvents Events;
};

// The looks one mouse walk shows, by the real mouse.
struct Walk {
    // One CurrentImageId per step of WalkThrough, in the same order.
    int Normal, Hover, Pressed, PressedOff, ReleasedOff, Clicked, Disabled;
};

Walk WalkThrough(TclImageButton* button, ButtonEvents& events)
{
    Walk seen = {};
    // Point (10, 9) lies inside the 32 x 18 face.
    POINT over = ScreenPointOf(button->Face, 10, 9);
    seen.Normal = button->CurrentImageId;
    MoveCursor(over);
    seen.Hover = button->CurrentImageId;
    LeftDown();
    seen.Pressed = button->CurrentImageId;
    // The button is pressed and the mouse moves off while the button is still held.
    MoveCursor(kAwayPoint);
    seen.PressedOff = button->CurrentImageId;
    int clicksBefore = events.Clicks;
    LeftUp();
    // -99 marks a press still held after the release. No case expects it, so each release must end
    // the press.
    seen.ReleasedOff = button->Pressed ? -99 : button->CurrentImageId;
    EXPECT_EQ(events.Clicks, clicksBefore) << "a press released outside is no click";
    ClickAt(over);
    seen.Clicked = button->CurrentImageId;
    EXPECT_EQ(events.Clicks, clicksBefore + 1);
    // The mouse leaves before disabling, so the disabled id is read with the mouse off the button.
    MoveAway();
    button->SetEnabled(false);
    seen.Disabled = button->CurrentImageId;
    button->SetEnabled(true);
    return seen;
}

TEST_F(KitImageButtonTest, EachLookShowsItsPictureOrFallsBack)
{
    // A missing look falls back: pressed to hover, hover to normal, disabled to normal. With no
    // pressed picture, for example, pressing shows kCloseHover, and moving off while held shows
    // kCloseNormal.
    struct Case {
        const char* what;
        int hover, disabled, pressed;
        Walk expected;
    } cases[] = {
        { "all four", kCloseHover, kCloseDisabled, kClosePressed,
            { kCloseNormal, kCloseHover, kClosePressed, kClosePressed, kCloseNormal, kCloseHover,
                kCloseDisabled } },
        { "no pressed picture", kCloseHover, kCloseDisabled, -1,
            { kCloseNormal, kCloseHover, kCloseHover, kCloseNormal, kCloseNormal, kCloseHover,
                kCloseDisabled } },
        { "no hover picture", -1, kCloseDisabled, kClosePressed,
            { kCloseNormal, kCloseNormal, kClosePressed, kClosePressed, kCloseNormal, kCloseNormal,
                kCloseDisabled } },
        { "only the normal picture", -1, -1, -1,
            { kCloseNormal, kCloseNormal, kCloseNormal, kCloseNormal, kCloseNormal, kCloseNormal,
                kCloseNormal } },
    };
    for (const Case& c : cases) {
        TclImageButton* button = MakeClose(c.hover, c.disabled, c.pressed);
        // No size was given, so both dimensions come from the picture.
        ASSERT_EQ(button->GetWidth(), 32) << c.what;
        ASSERT_EQ(button->GetHeight(), 18) << c.what;
        Walk seen = WalkThrough(button, Events);
        EXPECT_EQ(seen.Normal, c.expected.Normal) << c.what;
        EXPECT_EQ(seen.Hover, c.expected.Hover) << c.what << ": hover";
        EXPECT_EQ(seen.Pressed, c.expected.Pressed) << c.what << ": pressed";
        EXPECT_EQ(seen.PressedOff, c.expected.PressedOff) << c.what << ": pressed, mouse moved off";
        EXPECT_EQ(seen.ReleasedOff, c.expected.ReleasedOff) << c.what << ": released off the button";
        EXPECT_EQ(seen.Clicked, c.expected.Clicked) << c.what << ": after a click";
        EXPECT_EQ(seen.Disabled, c.expected.Disabled) << c.what << ": disabled";
        // Each case frees its button, so the next one starts from an empty form.
        FreeFormContents(Form);
    }
}

TEST_F(KitImageButtonTest, CaptionColourFollowsTheLookThatShowed)
{
    auto* button = Make<TclImageCaptionButton>([](TclImageCaptionButton* b) {
        b->NormalImageId = kCloseNormal;
        b->HoverImageId = kCloseHover;
        b->DisabledImageId = kCloseDisabled;
        b->PressedImageId = kClosePressed;
        b->NormalColor = 0x111111;
        b->HoverColor = 0x222222;
        b->PressedColor = 0x333333;
        b->DisabledColor = 0x444444;
    });
    // The caption starts in the normal colour and then takes the hover, pressed and disabled
    // colours as the mouse and the enabled state drive the looks.
    button->SetCaption(L"OK");
    const TFont* font = button->Caption->GetFont();
    EXPECT_EQ(font->GetColor(), TColor(0x111111));
    MoveCursor(ScreenPointOf(button->Face, 10, 9));
    EXPECT_EQ(font->GetColor(), TColor(0x222222));
    LeftDown();
    EXPECT_EQ(font->GetColor(), TColor(0x333333));
    LeftUp();
    EXPECT_EQ(font->GetColor(), TColor(0x222222));
    MoveAway();
    button->SetEnabled(false);
    EXPECT_EQ(font->GetColor(), TColor(0x444444));
    button->SetEnabled(true);
    EXPECT_EQ(font->GetColor(), TColor(0x111111));
    // Without a disabled picture the disabled look fails: normal picture and colour stay.
    button->DisabledImageId = -1;
    button->SetEnabled(false);
    EXPECT_EQ(button->CurrentImageId, kCloseNormal);
    EXPECT_EQ(font->GetColor(), TColor(0x111111));
    // The one press and release over the button is the only click.
    EXPECT_EQ(Events.Clicks, 1);
}

TEST_F(KitImageButtonTest, FillCaptionCoversTheButtonAndOffsetsPlaceAnOther)
{
    auto* filled = Make<TclImageCaptionButton>(
        [](TclImageCaptionButton* b) {
            b->NormalImageId = kCloseNormal;
            b->CaptionTop = 5;
            b->CaptionLeft = 7;
        },
        64, 36);
    // The button was given 64 x 36. A filling caption covers it exactly: at the button's left of
    // 40, at its full size, with both offsets reset to 0.
    EXPECT_EQ(filled->CaptionTop, 0) << "a filling caption has no offsets";
    EXPECT_EQ(filled->Caption->GetLeft(), 40);
    EXPECT_EQ(filled->Caption->GetWidth(), 64);
    EXPECT_EQ(filled->Caption->GetHeight(), 36);
    auto* beside = Make<TclImageCaptionButton>([](TclImageCaptionButton* b) {
        b->NormalImageId = kCloseNormal;
        b->FillCaption = false;
        b->CaptionTop = 5;
        b->CaptionLeft = 40;
    });
    // Without fill, the offsets are added to the button's place: 40 + 40 = 80 across and 40 + 5 =
    // 45 down.
    EXPECT_EQ(beside->Caption->GetLeft(), 80);
    EXPECT_EQ(beside->Caption->GetTop(), 45);
    // Parts lie picture, caption, face from the bottom up.
    int image = -1, caption = -1, face = -1;
    // A lower index in the form's control list lies lower in the z order.
    for (int i = 0; i < Form->ControlCount(); ++i) {
        TControl* c = Form->GetControl(i);
        image = c == beside->Image ? i : image;
        caption = c == beside->Caption ? i : caption;
        face = c == beside->Face ? i : face;
    }
    EXPECT_LT(image, caption);
    EXPECT_LT(caption, face);
}

TEST_F(KitImageButtonTest, StretchDecidesWhetherTheButtonTakesTheSizeItIsGiven)
{
    auto* fixed = Make<TclImageButton>(
        [](TclImageButton* b) {
            b->NormalImageId = kHalves;
            b->Stretch = false;
        },
        64, 36);
    // With Stretch off, the requested 64 x 36 is ignored, and the button keeps its picture's 32 x
    // 18.
    EXPECT_EQ(fixed->GetWidth(), 32);
    EXPECT_EQ(fixed->GetHeight(), 18);
    FreeFormContents(Form);

    auto* stretched = Make<TclImageButton>(
        [](TclImageButton* b) {
            b->NormalImageId = kHalves;
            b->HoverImageId = kSquare22;
        },
        64, 36);
    // Stretch is not cleared here, so the button takes the 64 x 36 it is given, and so does the
    // picture control.
    EXPECT_EQ(stretched->GetWidth(), 64);
    EXPECT_EQ(stretched->Image->GetHeight(), 36);
    TRenderedImage shot;
    ASSERT_TRUE(RenderControlTree(Form, shot));
    // Left half red and right half blue over the whole 64 x 36; white beyond.
    EXPECT_EQ(shot.Pixel(40 + 20, 40 + 30), TColor(0x0000FF)) << "red, stretched below the picture's 18 rows";
    EXPECT_EQ(shot.Pixel(40 + 50, 40 + 30), TColor(0xFF0000))
        << "blue, stretched past the picture's 32 columns";
    // Column 64 is one past the button's right edge and shows the white form.
    EXPECT_EQ(shot.Pixel(40 + 64, 40 + 30), clWhite);
    // A later picture of another size is drawn at the size set.
    MoveCursor(ScreenPointOf(stretched->Face, 30, 20));
    ASSERT_EQ(stretched->CurrentImageId, kSquare22);
    ASSERT_TRUE(RenderControlTree(Form, shot));
    EXPECT_EQ(shot.Pixel(40 + 60, 40 + 33), TColor(0x00A000));
    EXPECT_EQ(stretched->GetWidth(), 64);
}

TEST_F(KitImageButtonTest, APictureIsLoadedOnlyWhenTheIdChanges)
{
    TclImageButton* button = MakeClose(-1, kCloseDisabled, -1);
    // Take the shown picture away: only a real load brings one back.
    button->Image->GetPicture()->Clear();
    MoveCursor(ScreenPointOf(button->Face, 10, 9));
    MoveCursor(kAwayPoint);
    // The hover look has no picture and falls back to the normal id, which is already current, so
    // nothing loads.
    EXPECT_TRUE(button->Image->GetPicture()->Empty()) << "hover and normal both end on the normal id";
    button->SetEnabled(false);
    // The disabled id differs from the current one, so it is loaded.
    EXPECT_FALSE(button->Image->GetPicture()->Empty());
    EXPECT_EQ(button->CurrentImageId, kCloseDisabled);
}

TEST_F(KitImageButtonTest, ALostCaptureReleasesThePressWithoutAClick)
{
    TclImageButton* button = MakeClose(kCloseHover, kCloseDisabled, kClosePressed);
    MoveCursor(ScreenPointOf(button->Face, 10, 9));
    LeftDown();
    ASSERT_TRUE(button->Pressed);
    ASSERT_EQ(button->CurrentImageId, kClosePressed);
    // What a modal box opened inside the press does to the capture.
    ReleaseCapture();
    Pump(60);
    EXPECT_FALSE(button->Pressed);
    // The press ends, and the hover look returns because the mouse is still over the button. The
    // later release then makes no click.
    EXPECT_EQ(button->CurrentImageId, kCloseHover);
    LeftUp();
    EXPECT_EQ(Events.Clicks, 0);
}

TEST_F(KitImageButtonTest, ACaptionOnAnImageButtonIsItsTooltip)
{
    // On the plain image button the caption becomes the face's shown hint.
    TclImageButton* button = MakeClose(kCloseHover, -1, -1);
    button->SetCaption(L"Close");
    EXPECT_TRUE(button->Face->GetShowHint());
    EXPECT_EQ(button->Face->GetHint(), L"Close");
}

class KitCheckButtonTest : public KitImageButtonTest {
protected:
    template <typename Button = TclCheckButton> Button* MakeCheck()
    {
        auto* check = Make<Button>([](Button* b) {
            // Each triple lists the normal, disabled and hover ids. The third state has no hover
            // picture.
            b->CheckedIds = { kCheckedNormal, kCheckedDisabled, kCheckedHover };
            b->UncheckedIds = { kUncheckedNormal, kUncheckedDisabled, kUncheckedHover };
            b->ThirdIds = { kThirdNormal, kThirdDisabled, -1 };
        });
        // The state-change handler is hooked after Make, so Events.StateChanges counts only the
        // test's own changes.
        check->OnStateChange = Events.StateChange();
        return check;
    }
};

TEST_F(KitCheckButtonTest, EachStateAndLookShowsItsPicture)
{
    TclCheckButton* check = MakeCheck();
    // The width of 20 comes from the check pictures.
    EXPECT_EQ(check->GetWidth(), 20);
    struct Case {
        uint8_t state;
        int normal, hover, disabled;
    } cases[] = {
        { CheckUnchecked, kUncheckedNormal, kUncheckedHover, kUncheckedDisabled },
        { CheckChecked, kCheckedNormal, kCheckedHover, kCheckedDisabled },
        // The third state has no hover picture of its own: the checked one.
        { CheckThird, kThirdNormal, kCheckedHover, kThirdDisabled },
    };
    for (const Case& c : cases) {
        check->SetState(c.state);
        EXPECT_EQ(check->CurrentImageId, c.normal) << "state " << int(c.state);
        MoveCursor(ScreenPointOf(check->Face, 10, 10));
        EXPECT_EQ(check->CurrentImageId, c.hover) << "state " << int(c.state) << ", hovered";
        LeftDown();
        // Pressing keeps the hover picture. Moving off before the release means no click, so
        // Clicks is still 0 at the end.
        EXPECT_EQ(check->CurrentImageId, c.hover)
            << "state " << int(c.state) << ": a check has no pressed look";
        MoveCursor(kAwayPoint);
        LeftUp();
        check->SetEnabled(false);
        EXPECT_EQ(check->CurrentImageId, c.disabled) << "state " << int(c.state) << ", disabled";
        check->SetEnabled(true);
        EXPECT_EQ(check->CurrentImageId, c.normal) << "state " << int(c.state) << ", enabled again";
    }
    EXPECT_EQ(Events.Clicks, 0);
}

TEST_F(KitCheckButtonTest, ClicksToggleAndAThirdStateUnchecks)
{
    TclCheckButton* check = MakeCheck();
    POINT over = ScreenPointOf(check->Face, 10, 10);
    struct Step {
        uint8_t before, after;
    } steps[] = { { CheckUnchecked, CheckChecked }, { CheckChecked, CheckUnchecked },
        { CheckThird, CheckUnchecked } };
    int clicks = 0;
    for (const Step& s : steps) {
        check->SetState(s.before);
        int changes = Events.StateChanges;
        // Traced: unchecked becomes checked, checked becomes unchecked, and third becomes
        // unchecked. Each click reports one state change and one click. The mouse stays over the
        // button, so the new state's hover picture shows.
        ClickAt(over);
        ++clicks;
        EXPECT_EQ(check->State, s.after) << "from " << int(s.before);
        EXPECT_EQ(Events.StateChanges, changes + 1) << "from " << int(s.before);
        EXPECT_EQ(Events.Clicks, clicks);
        EXPECT_EQ(check->CurrentImageId, s.after == CheckChecked ? kCheckedHover : kUncheckedHover);
    }
}

TEST_F(KitCheckButtonTest, SetStateIgnoresInvalidAndUnchangedStates)
{
    TclCheckButton* check = MakeCheck();
    check->SetState(CheckThird);
    // The third state counts as checked, and setting it is the first reported change.
    EXPECT_TRUE(check->IsChecked());
    EXPECT_EQ(Events.StateChanges, 1);
    check->SetState(CheckThird);
    // 3 and 255 lie outside the three states and are ignored, like the repeated third state.
    check->SetState(3);
    check->SetState(255);
    EXPECT_EQ(check->State, CheckThird);
    EXPECT_EQ(check->CurrentImageId, kThirdNormal);
    EXPECT_EQ(Events.StateChanges, 1);
    check->SetChecked(true);
    EXPECT_EQ(check->State, CheckChecked);
    EXPECT_TRUE(check->IsChecked());
    check->SetChecked(false);
    EXPECT_FALSE(check->IsChecked());
    // SetChecked(true) and SetChecked(false) add one change each, for a total of 3.
    EXPECT_EQ(Events.StateChanges, 3);
    EXPECT_EQ(Events.Clicks, 0) << "SetState is no click";
    // The size follows the picture.
    check->SetWidth(100);
    check->SetHeight(100);
    // A check sizes itself to its picture, so 100 x 100 is ignored and it stays 20 x 20.
    EXPECT_EQ(check->GetWidth(), 20);
    EXPECT_EQ(check->GetHeight(), 20);
}

TEST_F(KitCheckButtonTest, ACaptionCheckTakesItsCaptionIntoTheClickableArea)
{
    auto* check = Make<TclCaptionCheckButton>([](TclCaptionCheckButton* b) {
        b->CheckedIds = { kSquare22, -1, -1 };
        b->UncheckedIds = { kSquare22, -1, -1 };
        b->Gap = 16;
        b->NormalColor = 0x111111;
        b->HoverColor = 0x222222;
    });
    check->SetLeft(10);
    check->Caption->Constraints.SetMinWidth(80);
    check->Caption->Constraints.SetMaxWidth(80);
    check->SetCaption(L"Monitor");
    // Make placed the button at 40, and it is then moved to 10. The caption starts after the
    // 22-pixel picture and the 16-pixel gap: 10 + 22 + 16 = 48.
    EXPECT_EQ(check->Caption->GetLeft(), 48);
    // The width is picture, gap and the caption's fixed 80: 22 + 16 + 80 = 118. The face covers
    // the same 118, so the caption can be clicked.
    EXPECT_EQ(check->GetWidth(), 118);
    EXPECT_EQ(check->Face->GetWidth(), 118);
    EXPECT_EQ(check->Caption->GetHeight(), 22) << "the caption is as high as the picture";
    EXPECT_EQ(check->Caption->GetTop(), 40);
    // A click on the caption toggles; hovering it colours it.
    MoveCursor(ScreenPointOf(check->Caption, 60, 11));
    // Neither state has a hover picture, so the hover look fails and the caption keeps its normal
    // colour, not HoverColor.
    EXPECT_EQ(check->Caption->GetFont()->GetColor(), TColor(0x111111)) << "no hover picture: the look failed";
    ClickAt(ScreenPointOf(check->Caption, 60, 11));
    EXPECT_EQ(check->State, CheckChecked);
    EXPECT_EQ(Events.Clicks, 1);
}

} // namespace
