/*
 * Tests how controls inside a TForm lay themselves out, inherit fonts, paint and keep their
 * windows. The anchor test grows the form's client area and checks each TSolid's bounds, once
 * before the form has a window and once after. Painting tests render the control tree with
 * RenderControlTree and read single pixels. TSolid bounds are left, top, width, height, as the
 * Expected comment and the pixels checked in the painting tests bear out.
 */
#include "renderhook.h"
#include "uitestutil.h"

#include <gtest/gtest.h>

namespace {

struct AnchorCase {
    const char* Name;
    TAnchors Anchors;
    RECT Expected; // left, top, width, height after the parent grows by 60 x 30
};

TEST(Anchors, ParentResizeMovesOrWidensAsAnchored)
{
    // From a 200 x 100 client grown to 260 x 130: right-anchored moves 60 (10 to 70), left and
    // right widens 60 (50 to 110), bottom moves 30 (20 to 50). With no anchors the control moves
    // half the growth, 30 and 15, to 40, 35.
    const AnchorCase cases[] = {
        { "left top", akLeft | akTop, { 10, 20, 50, 40 } },
        { "right", akRight | akTop, { 70, 20, 50, 40 } },
        { "left right", akLeft | akRight | akTop, { 10, 20, 110, 40 } },
        { "bottom", akLeft | akBottom, { 10, 50, 50, 40 } },
        { "all four", akLeft | akTop | akRight | akBottom, { 10, 20, 110, 70 } },
        { "none: centred", 0, { 40, 35, 50, 40 } },
    };
    // Runs both before and after the form has a window, so both ways a resize can reach the
    // children are tested.
    for (bool withHandle : { false, true }) {
        TForm form(nullptr);
        form.SetBorderStyle(bsNone);
        form.SetBounds(100, 100, 200, 100);
        if (withHandle)
            form.HandleNeeded();
        for (const auto& c : cases) {
            auto* child = new TSolid(&form, &form, clRed, RECT { 10, 20, 50, 40 });
            child->SetAnchors(c.Anchors);
            child->Name = std::wstring(c.Name, c.Name + strlen(c.Name));
        }
        form.SetClientWidth(260);
        form.SetClientHeight(130);
        ASSERT_EQ(260, form.GetClientWidth());
        // Controls are listed in creation order, so child i pairs with cases[i].
        for (int i = 0; i < form.ControlCount(); ++i) {
            TControl* child = form.GetControl(i);
            const RECT& e = cases[i].Expected;
            EXPECT_EQ(e.left, child->GetLeft()) << cases[i].Name << " handle " << withHandle;
            EXPECT_EQ(e.top, child->GetTop()) << cases[i].Name << " handle " << withHandle;
            EXPECT_EQ(e.right, child->GetWidth()) << cases[i].Name << " handle " << withHandle;
            EXPECT_EQ(e.bottom, child->GetHeight()) << cases[i].Name << " handle " << withHandle;
        }
    }
}

TEST(Anchors, ConstraintStopsWideningButKeepsTheRightDistance)
{
    TForm form(nullptr);
    form.SetBorderStyle(bsNone);
    form.SetBounds(0, 0, 300, 100);
    auto* bar = new TSolid(&form, &form, clRed, RECT { 1, 1, 298, 30 });
    bar->SetAnchors(akLeft | akTop | akRight);
    bar->Constraints.SetMinWidth(101);
    // Shrinking would give 50 - 1 - 1 = 48, and the minimum holds 101. Widening to 400 then gives
    // 400 - 1 - 1 = 398, so the 1 px right distance was kept from before the constraint, not taken
    // from the 101 px width.
    form.SetClientWidth(50);
    EXPECT_EQ(101, bar->GetWidth());
    form.SetClientWidth(400);
    EXPECT_EQ(398, bar->GetWidth()) << "the distance to the right edge survives the constraint";
}

TEST(Constraints, LimitWidthAndHeight)
{
    TForm form(nullptr);
    TSolid box(nullptr, &form, clRed, RECT { 0, 0, 10, 10 });
    box.Constraints.SetMinHeight(20);
    box.Constraints.SetMaxHeight(20);
    box.Constraints.SetMaxWidth(50);
    EXPECT_EQ(20, box.GetHeight()) << "setting a minimum re-applies the bounds";
    // The max caps the width of 80 at 50, and the min raises the height of 5 to 20.
    box.SetBounds(0, 0, 80, 5);
    EXPECT_EQ(50, box.GetWidth());
    EXPECT_EQ(20, box.GetHeight());
}

TEST(Fonts, ChildFollowsParentFontUntilItsOwnChanges)
{
    TForm form(nullptr);
    TSolid a(nullptr, &form, clRed, RECT { 0, 0, 10, 10 });
    TSolid b(nullptr, &form, clRed, RECT { 0, 0, 10, 10 });
    form.GetFont()->SetName(L"Arial");
    form.GetFont()->SetHeight(-14);
    EXPECT_EQ(L"Arial", a.GetFont()->GetName());
    EXPECT_EQ(-14, b.GetFont()->GetHeight());
    // a has never changed its own font, so it still follows the form.
    EXPECT_TRUE(a.GetParentFont());

    // Changing any property of a child's font clears ParentFont, so later changes to the form's
    // font pass it by.
    b.GetFont()->SetColor(clRed);
    EXPECT_FALSE(b.GetParentFont());
    form.GetFont()->SetCharset(SHIFTJIS_CHARSET);
    EXPECT_EQ(SHIFTJIS_CHARSET, a.GetFont()->GetCharset());
    EXPECT_EQ(DEFAULT_CHARSET, b.GetFont()->GetCharset()) << "an own font no longer follows";
    EXPECT_EQ(clRed, b.GetFont()->GetColor());

    // Made without a parent; SetParent takes the parent's font at that moment.
    TSolid late(nullptr, nullptr, clRed, RECT { 0, 0, 1, 1 });
    late.SetParent(&form);
    EXPECT_EQ(SHIFTJIS_CHARSET, late.GetFont()->GetCharset()) << "a new child takes the parent's font";
}

TEST(Fonts, HandleIsCachedUntilTheShapeChanges)
{
    TFont font;
    HFONT first = font.Handle();
    ASSERT_NE(nullptr, first);
    // Asking again without any change gives the same handle.
    EXPECT_EQ(first, font.Handle());
    font.SetColor(clRed);
    EXPECT_EQ(first, font.Handle()) << "the colour is no part of the GDI font";
    font.SetStyle(fsBold);
    HFONT bold = font.Handle();
    ASSERT_NE(nullptr, bold);
    LOGFONTW lf = {};
    // Reads the LOGFONT back to prove the style reached the GDI font itself.
    GetObjectW(bold, sizeof(lf), &lf);
    EXPECT_EQ(FW_BOLD, lf.lfWeight);
}

TEST(Painting, WindowlessControlsPaintInZOrderClippedToThemselves)
{
    TForm form(nullptr);
    form.SetBorderStyle(bsNone);
    form.SetBounds(0, 0, 100, 60);
    form.SetColor(clWhite);
    auto* red = new TSolid(&form, &form, clRed, RECT { 10, 10, 40, 30 });
    auto* blue = new TSolid(&form, &form, clBlue, RECT { 30, 20, 40, 30 });
    auto* hidden = new TSolid(&form, &form, clLime, RECT { 0, 0, 100, 5 });
    hidden->Hide();

    TRenderedImage image;
    ASSERT_TRUE(RenderControlTree(&form, image));
    EXPECT_EQ(clRed, image.Pixel(15, 15));
    EXPECT_EQ(clBlue, image.Pixel(35, 25)) << "the later control lies on top";
    EXPECT_EQ(clWhite, image.Pixel(75, 55)) << "overdraw stays inside the control";
    EXPECT_EQ(clWhite, image.Pixel(50, 2)) << "a hidden control paints nothing";

    // BringToFront makes red paint last, so it covers the overlap at 35,25; SendToBack makes it
    // paint first, so blue shows there again.
    red->BringToFront();
    ASSERT_TRUE(RenderControlTree(&form, image));
    EXPECT_EQ(clRed, image.Pixel(35, 25));
    red->SendToBack();
    ASSERT_TRUE(RenderControlTree(&form, image));
    EXPECT_EQ(clBlue, image.Pixel(35, 25));
    (void)blue;
}

TEST(Painting, ChildWindowPaintsItsOwnTreeAboveWindowlessSiblings)
{
    TForm form(nullptr);
    form.SetBorderStyle(bsNone);
    form.SetBounds(0, 0, 100, 60);
    form.SetColor(clWhite);
    auto* panel = new TWinControl(&form);
    panel->SetBounds(20, 10, 50, 40);
    panel->SetColor(clBlack);
    panel->SetParent(&form);
    new TSolid(&form, panel, clBlue, RECT { 5, 5, 10, 10 });
    new TSolid(&form, &form, clRed, RECT { 0, 0, 100, 60 }); // created later, still under the window
    // Creating the form's window also creates the panel's, as the assertion below checks.
    form.HandleNeeded();
    ASSERT_TRUE(panel->HandleAllocated()) << "child windows are made with their parent's";

    TRenderedImage image;
    ASSERT_TRUE(RenderControlTree(&form, image));
    // 5,5 lies outside the panel, so the form-wide red shows; 22,12 is inside the panel, which
    // starts at 20,10.
    EXPECT_EQ(clRed, image.Pixel(5, 5));
    EXPECT_EQ(clBlack, image.Pixel(22, 12));
    EXPECT_EQ(clBlue, image.Pixel(27, 17)) << "the panel's child at panel 5,5 = form 25,15";
}

TEST(WindowedControls, HandleSurvivesReparentingThroughNoParent)
{
    TForm first(nullptr);
    first.SetBorderStyle(bsNone);
    first.HandleNeeded();
    // The panel has no owner, so the test deletes it itself at the end.
    auto* panel = new TWinControl(nullptr);
    panel->SetBounds(5, 6, 30, 20);
    panel->SetParent(&first);
    HWND window = panel->GetHandle();
    ASSERT_NE(nullptr, window);
    EXPECT_EQ(first.GetHandle(), GetParent(window));

    panel->SetParent(nullptr);
    TForm second(nullptr);
    second.SetBorderStyle(bsNone);
    panel->SetParent(&second); // no window yet
    second.HandleNeeded();
    EXPECT_EQ(window, panel->GetHandle()) << "never recreated";
    EXPECT_EQ(second.GetHandle(), GetParent(window)) << "taken over by the new parent's window";
    RECT r;
    GetWindowRect(window, &r);
    // Maps the screen rectangle into the second form's client area; 5,6 are the bounds set on the
    // panel before any reparenting.
    MapWindowPoints(HWND_DESKTOP, second.GetHandle(), reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(5, r.left);
    EXPECT_EQ(6, r.top);
    delete panel;
}

} // namespace
