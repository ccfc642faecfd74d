/*
 * The strip button is driven through its drop-down mark and its picture and mark looks, with the
 * real cursor on a test form. StripPage stands in for the Display page: each click re-selects the
 * edge by un-highlighting and highlighting again, and it records DropDownOpen at every OnDropDown.
 * The tests check where the parts sit, which picture and mark each state shows, how clicks on and
 * beside the mark open or close the drop-down, and that hiding or un-highlighting closes it.
 */
#include "tclstripbutton.h"

#include "controlstestutil.h"

#include <gtest/gtest.h>

namespace {

// Picture ids handed to the button; the tests only compare them with CurrentImageId.
constexpr int kNormal = 21549;
constexpr int kHover = 21550;
constexpr int kDisabled = 21551;
constexpr int kPressed = 21552;

// Stands in for the Display page: a click selects the edge anew, which
// un-highlights (closing the drop-down) and highlights again.
struct StripPage {
    TclStripButton* Button = nullptr;
    int Clicks = 0;
    std::vector<bool> DropDowns; // DropDownOpen at each OnDropDown
    // Un-highlighting closes any open drop-down, so a click always reaches the button's own
    // handling with the drop-down closed.
    void OnClick(TObject*)
    {
        ++Clicks;
        Button->SetHighlighted(false);
        Button->SetHighlighted(true);
    }
    void OnDropDown(TObject* sender)
    {
        DropDowns.push_back(static_cast<TclStripButton*>(sender)->DropDownOpen);
    }
};

class StripButtonTest : public KitFormTest {
protected:
    TclStripButton* Make(int left = 60, int top = 80)
    {
        auto* b = new TclStripButton(Form);
        b->ImageKind = 2;
        b->NormalImageId = kNormal;
        b->HoverImageId = kHover;
        b->DisabledImageId = kDisabled;
        b->PressedImageId = kPressed;
        EXPECT_TRUE(b->CreateParts());
        b->SetParent(Form);
        b->SetEnabled(true);
        b->SetVisible(true);
        b->SetWidth(96);
        b->SetHeight(30);
        b->SetTop(top);
        b->SetLeft(left);
        b->SetCaption(L"Header3");
        Page.Button = b;
        b->SetOnClick(MakeEvent<&StripPage::OnClick>(&Page));
        b->OnDropDown = MakeEvent<&StripPage::OnDropDown>(&Page);
        return b;
    }
    // y 15 is the vertical middle of the 30 px button; x counts from the face's left edge.
    POINT At(TclStripButton* b, int x) { return ScreenPointOf(b->Face, x, 15); }
    StripPage Page;
};

TEST_F(StripButtonTest, PartsStandAtTheirOffsets)
{
    TclStripButton* b = Make(60, 80);
    ASSERT_NE(b->Mark, nullptr);
    // The mark spans x 86 to 90 and y 7 to 21 inside the button, relative to its 60,80 origin.
    EXPECT_EQ(b->Mark->GetLeft(), 60 + 86);
    EXPECT_EQ(b->Mark->GetTop(), 80 + 7);
    EXPECT_EQ(b->Mark->GetWidth(), 5);
    EXPECT_EQ(b->Mark->GetHeight(), 15);
    EXPECT_EQ(b->Caption->GetLeft(), 60 + 8);
    EXPECT_EQ(b->Caption->GetAlignment(), taLeftJustify);
    // The mark lies above the picture and the caption, under the face that takes the mouse.
    EXPECT_GT(ZIndex(b->Mark), ZIndex(b->Image));
    EXPECT_GT(ZIndex(b->Mark), ZIndex(b->Caption));
    EXPECT_GT(ZIndex(b->Face), ZIndex(b->Mark));
}

TEST_F(StripButtonTest, EachLookShowsItsPictureAndMark)
{
    TclStripButton* b = Make();
    const struct {
        const char* Name;
        bool Enabled, Highlighted, Hover, Pressed, Open;
        int Image, Mark;
    } cases[] = {
        { "normal", true, false, false, false, false, kNormal, 21553 },
        { "highlighted", true, true, false, false, false, kPressed, 21554 },
        { "highlighted and open", true, true, false, false, true, kPressed, 21556 },
        { "hover", true, false, true, false, false, kHover, 21554 },
        { "pressed", true, false, true, true, false, kPressed, 21554 },
        { "pressed and open", true, true, true, true, true, kPressed, 21556 },
        { "disabled", false, true, false, false, false, kDisabled, 21555 },
    };
    // Each case sets the flags directly and calls UpdateImage. Highlighted or pressed shows the
    // pressed picture, an open drop-down changes only the mark, and disabled overrides a
    // highlight.
    for (const auto& c : cases) {
        b->Highlighted = c.Highlighted;
        b->Hover = c.Hover;
        b->Pressed = c.Pressed;
        b->DropDownOpen = c.Open;
        b->SetEnabled(c.Enabled);
        b->UpdateImage();
        EXPECT_EQ(b->CurrentImageId, c.Image) << c.Name;
        EXPECT_EQ(b->CurrentMarkId, c.Mark) << c.Name;
    }
}

TEST_F(StripButtonTest, ClickOnTheMarkOpensAndKeepsTheDropDownOpen)
{
    TclStripButton* b = Make();
    // x 90 lies inside the mark, so the click both selects the edge and opens the drop-down.
    ClickAt(At(b, 90));
    EXPECT_EQ(Page.Clicks, 1);
    EXPECT_TRUE(b->DropDownOpen);
    EXPECT_EQ(b->CurrentMarkId, 21554) << "under the mouse the hover look shows";
    MoveAway();
    EXPECT_EQ(b->CurrentImageId, kPressed);
    EXPECT_EQ(b->CurrentMarkId, 21556) << "the selected edge shows its open mark";
    // Re-selecting closes it first, so a second click on the mark leaves it open.
    ClickAt(At(b, 90));
    EXPECT_EQ(Page.Clicks, 2);
    EXPECT_TRUE(b->DropDownOpen);
    // The first true is the open from the first click. The false is the close caused by the second
    // click's re-selection, and the last true is that click reopening it.
    EXPECT_EQ(Page.DropDowns, (std::vector<bool> { true, false, true }));
}

TEST_F(StripButtonTest, ClickLeftOfTheMarkLeavesTheDropDownClosed)
{
    TclStripButton* b = Make();
    ClickAt(At(b, 90));
    ASSERT_TRUE(b->DropDownOpen);
    // x 80 is outside the arrow zone, so only the re-selection happens: the drop-down closes and
    // the edge stays highlighted.
    ClickAt(At(b, 80));
    EXPECT_EQ(Page.Clicks, 2);
    EXPECT_FALSE(b->DropDownOpen);
    EXPECT_TRUE(b->Highlighted);
}

TEST_F(StripButtonTest, ArrowHitFollowsTheRealCursor)
{
    TclStripButton* b = Make();
    // The arrow zone starts at x 81, five pixels left of the mark itself.
    MoveCursor(At(b, 81));
    EXPECT_TRUE(b->IsArrowHit());
    MoveCursor(At(b, 80));
    EXPECT_FALSE(b->IsArrowHit());
}

TEST_F(StripButtonTest, HidingOrUnhighlightingClosesTheDropDown)
{
    TclStripButton* b = Make();
    b->SetHighlighted(true);
    b->OpenDropDown();
    b->SetHighlighted(false);
    EXPECT_FALSE(b->DropDownOpen);
    EXPECT_EQ(b->CurrentImageId, kNormal);
    const size_t events = Page.DropDowns.size();
    // With no change in the highlight, no OnDropDown is raised.
    b->SetHighlighted(false);
    EXPECT_EQ(Page.DropDowns.size(), events) << "an unchanged highlight does nothing";

    b->OpenDropDown();
    // Hiding closes the drop-down, hides the mark and reports the close through OnDropDown.
    b->SetVisible(false);
    EXPECT_FALSE(b->DropDownOpen);
    EXPECT_FALSE(b->Mark->GetVisible());
    EXPECT_FALSE(Page.DropDowns.back());
}

} // namespace
