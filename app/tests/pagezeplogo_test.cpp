/*
 * Renders the logo page's twelve colour swatches on a test form and checks their places, colours,
 * preview pictures and clicks. The fixture builds a button group of swatches.
 * PageZepLogo_ShowColor selects a colour and returns its preview picture, and
 * PageZepLogo_DimSwatches clears the selection. Each test then renders the form and samples pixels
 * from the centre and the left edge of each swatch.
 */
#include "pagezeplogoutil.h"

#include "controlstestutil.h"
#include "logoswatchtable.h"
#include "renderhook.h"

#include <gtest/gtest.h>

namespace {

// The twelve swatches where the logo page puts them, on a form as large as the main window.
class LogoSwatchesTest : public KitFormTest {
protected:
    void SetUp() override
    {
        KitFormTest::SetUp();
        Form->SetBounds(100, 100, 800, 600);
        // The group must hold a slot for every colour before the swatches are put into
        // Group.Controls, which ShowColor and DimSwatches go through.
        ASSERT_TRUE(Buttons_InitGroup(Group, IrelTerminal_LogoColorCount));
        for (int k = 0; k < IrelTerminal_LogoColorCount; ++k) {
            // Form is both owner and parent, and each swatch gets the shared click handler so
            // Events counts clicks and keeps the sender.
            Swatches[k] = PageZepLogo_NewSwatch(Form, Form, k, Events.Click());
            ASSERT_NE(Swatches[k], nullptr);
            Swatches[k]->SetVisible(true);
            Group.Controls[k] = Swatches[k];
        }
    }
    void Render() { ASSERT_TRUE(RenderControlTree(Form, Image)); }
    TColor Centre(int k) const
    {
        const POINT p = PageZepLogo_SwatchPos(k);
        // 13 px in from the swatch's corner is inside its face, past any outline.
        return Image.Pixel(p.x + 13, p.y + 13);
    }
    TColor Edge(int k) const
    {
        const POINT p = PageZepLogo_SwatchPos(k);
        // The left edge at mid height is where an outline shows; without one it has the face or
        // shade colour.
        return Image.Pixel(p.x, p.y + 13);
    }
    TclLogoColorButton* Swatches[IrelTerminal_LogoColorCount] = {};
    ButtonGroup Group;
    TRenderedImage Image;
    ButtonEvents Events;
};

TEST_F(LogoSwatchesTest, TwoRowsOfSixInThePaletteColours)
{
    Render();
    const struct {
        int Color;
        POINT Pos;
    } places[] = { { 0, { 474, 360 } }, { 5, { 689, 360 } }, { 6, { 474, 410 } }, { 11, { 689, 410 } } };
    for (const auto& p : places) {
        EXPECT_EQ(Swatches[p.Color]->GetLeft(), p.Pos.x) << "colour " << p.Color;
        EXPECT_EQ(Swatches[p.Color]->GetTop(), p.Pos.y) << "colour " << p.Color;
    }
    for (int k = 0; k < IrelTerminal_LogoColorCount; ++k) {
        EXPECT_EQ(Centre(k), kSwatches[k].Face) << "colour " << k;
        // Preview pictures are numbered in colour order from 21481.
        EXPECT_EQ(Swatches[k]->PreviewImage, 21481 + k) << "colour " << k;
    }
}

TEST_F(LogoSwatchesTest, DimmedSwatchesShowTheirShadeAndTakeNoClick)
{
    PageZepLogo_ShowColor(Group, 3, PageZepLogo_PreviewOff);
    // Dimming drops the selection made just before, so even colour 3 shows no outline.
    PageZepLogo_DimSwatches(Group);
    EXPECT_EQ(Group.Selected, -1);
    Render();
    for (int k = 0; k < IrelTerminal_LogoColorCount; ++k) {
        EXPECT_EQ(Centre(k), kSwatches[k].Shade) << "colour " << k;
        EXPECT_EQ(Edge(k), kSwatches[k].Shade) << "colour " << k << ", the selected one too";
    }
    // A dimmed swatch takes no click, so the handler is never called.
    ClickAt(ScreenPointOf(Swatches[0]->Face, 13, 13));
    EXPECT_EQ(Events.Clicks, 0);
}

TEST_F(LogoSwatchesTest, ChosenColourIsOutlinedAndTheOthersStayClickable)
{
    PageZepLogo_DimSwatches(Group);
    const struct {
        int Color;
        int Picture;
    } cases[] = { { 7, 21488 }, { 6, 21487 }, { 0, 21481 } };
    for (const auto& c : cases) {
        EXPECT_EQ(PageZepLogo_ShowColor(Group, c.Color, PageZepLogo_PreviewCycle), c.Picture);
        EXPECT_EQ(Group.Selected, c.Color);
        Render();
        for (int k = 0; k < IrelTerminal_LogoColorCount; ++k) {
            const bool chosen = k == c.Color;
            EXPECT_EQ(Centre(k), kSwatches[k].Face) << "colour " << c.Color << ", swatch " << k;
            EXPECT_EQ(Edge(k), chosen ? kSwatches[k].Outline : kSwatches[k].Face)
                << "colour " << c.Color << ", swatch " << k;
            // The chosen swatch is disabled, so clicking the colour already shown does nothing.
            EXPECT_EQ(Swatches[k]->GetEnabled(), !chosen) << "colour " << c.Color << ", swatch " << k;
        }
    }
    ClickAt(ScreenPointOf(Swatches[1]->Face, 13, 13));
    EXPECT_EQ(Events.Clicks, 1);
    EXPECT_EQ(Events.LastSender, Swatches[1]);
}

TEST_F(LogoSwatchesTest, ColourOutsideThePaletteSelectsNoneAndKeepsThePicture)
{
    PageZepLogo_ShowColor(Group, 4, PageZepLogo_PreviewCycle);
    // 12 is one past the last colour: nothing is selected, every swatch is enabled, and the
    // picture passed in comes back unchanged.
    EXPECT_EQ(PageZepLogo_ShowColor(Group, 12, 21485), 21485);
    for (int k = 0; k < IrelTerminal_LogoColorCount; ++k) {
        EXPECT_TRUE(Swatches[k]->GetEnabled()) << "swatch " << k;
        EXPECT_FALSE(Swatches[k]->Selected) << "swatch " << k;
    }
}

} // namespace
