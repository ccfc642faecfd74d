/*
 * Each swatch button is built from the logo palette arrays and placed on the test form. The whole
 * form is then rendered and two pixels are sampled, which are compared with the expected colours
 * in kSwatches for the normal, disabled, selected and hover looks. Further tests check that a
 * disabled swatch takes no clicks and that the swatch's drawn parts follow the button when it is
 * moved or hidden.
 */
#include "tcllogocolorbutton.h"

#include "controlstestutil.h"
#include "logoswatchtable.h"
#include "renderhook.h"
#include "terminalreportutil.h"

#include <gtest/gtest.h>

namespace {

class LogoColorButtonTest : public KitFormTest {
protected:
    // The three colours come from parallel palette arrays indexed by the same colour, so color
    // must lie below IrelTerminal_LogoColorCount. The parts are created before the button is
    // parented and sized.
    TclLogoColorButton* Make(int color, int left)
    {
        auto* b = new TclLogoColorButton(Form);
        b->FaceColor = IrelTerminal_LogoPalette[color];
        b->ShadeColor = IrelTerminal_LogoPaletteDim[color];
        b->BorderColor = IrelTerminal_LogoPaletteBorder[color];
        EXPECT_TRUE(b->CreateParts());
        b->SetParent(Form);
        b->SetVisible(true);
        b->SetWidth(27);
        b->SetHeight(27);
        b->SetTop(kTop);
        b->SetLeft(left);
        b->SetEnabled(true);
        b->SetOnClick(Events.Click());
        return b;
    }
    // Centre and outline pixels of the swatch as the form draws them.
    struct Seen {
        TColor Centre, Outline;
    };
    // Re-renders the whole control tree on every call, so a look reflects any state set just
    // before it.
    Seen Look(const TclLogoColorButton* b)
    {
        TRenderedImage image;
        EXPECT_TRUE(RenderControlTree(Form, image));
        // With a 27 px button, +13 is the centre; the outline sample is the left edge at half
        // height.
        return { image.Pixel(b->GetLeft() + 13, kTop + 13), image.Pixel(b->GetLeft(), kTop + 13) };
    }
    static constexpr int kTop = 40;
    ButtonEvents Events;
};

TEST_F(LogoColorButtonTest, EveryColourInEachLook)
{
    for (int color = 0; color < IrelTerminal_LogoColorCount; ++color) {
        // Buttons sit 30 px apart and wrap after twelve: colour 13 gets left 10 + 30 * 1 = 40.
        TclLogoColorButton* b = Make(color, 10 + 30 * (color % 12));
        const auto& want = kSwatches[color];
        Seen normal = Look(b);
        EXPECT_EQ(normal.Centre, want.Face) << "colour " << color;
        EXPECT_EQ(normal.Outline, want.Face) << "colour " << color;

        b->SetEnabled(false);
        Seen shaded = Look(b);
        EXPECT_EQ(shaded.Centre, want.Shade) << "colour " << color << " disabled";
        EXPECT_EQ(shaded.Outline, want.Shade) << "colour " << color << " disabled";

        // Selected while disabled goes back to the face colour in the centre, with the table's own
        // outline colour at the edge.
        b->Selected = true;
        b->SetEnabled(false);
        Seen selected = Look(b);
        EXPECT_EQ(selected.Centre, want.Face) << "colour " << color << " selected";
        EXPECT_EQ(selected.Outline, want.Outline) << "colour " << color << " selected";
    }
}

TEST_F(LogoColorButtonTest, HoverOutlinesInGreyAndClicks)
{
    TclLogoColorButton* b = Make(7, 60);
    MoveCursor(ScreenPointOf(b->Face, 13, 13));
    Pump(30);
    Seen hover = Look(b);
    EXPECT_EQ(hover.Centre, kSwatches[7].Face);
    // Hover keeps the face colour in the centre but outlines the swatch in grey.
    EXPECT_EQ(hover.Outline, static_cast<TColor>(0x808080));
    LeftDown();
    LeftUp();
    EXPECT_EQ(Events.Clicks, 1);
    EXPECT_EQ(Events.LastSender, b);

    MoveAway();
    EXPECT_EQ(Look(b).Outline, kSwatches[7].Face);
}

TEST_F(LogoColorButtonTest, DisabledSwatchTakesNoClick)
{
    TclLogoColorButton* b = Make(0, 60);
    b->Selected = true;
    b->SetEnabled(false);
    ClickAt(ScreenPointOf(b->Face, 13, 13));
    EXPECT_EQ(Events.Clicks, 0);
    // Selected and disabled, the swatch keeps its selected outline even with the cursor over it.
    EXPECT_EQ(Look(b).Outline, kSwatches[0].Outline) << "no hover outline on a disabled swatch";
}

TEST_F(LogoColorButtonTest, PartsFollowTheButton)
{
    TclLogoColorButton* b = Make(2, 60);
    b->SetLeft(100);
    b->SetTop(70);
    // After the move, the drawn swatch must have the same bounds as the face that takes the mouse,
    // and the face must be stacked above it.
    EXPECT_TRUE(SameBounds(b->Swatch, b->Face));
    EXPECT_EQ(b->Swatch->GetPen().Width, 2);
    EXPECT_GT(ZIndex(b->Face), ZIndex(b->Swatch));
    b->SetVisible(false);
    EXPECT_FALSE(b->Swatch->GetVisible());
}

} // namespace
