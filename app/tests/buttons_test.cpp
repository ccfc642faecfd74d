/*
 * Exercises the kit's part makers and the ButtonGroup helpers against real controls on one shown
 * form. The form is made once per suite and deleted at its end, so controls a test does not delete
 * itself stay on it for later tests. NewTab hands each test a menu button of fixed size (160 by
 * 32, top 10) at a chosen left. Group tests size the Controls array with Buttons_InitGroup, fill
 * every slot, then check selection, index lookup, enabling and row layout. The other tests check
 * the sizes, anchors, colours and pictures each maker gives its control.
 */
#include "buttonsutil.h"
#include "kovaframeutil.h"
#include "maincomponentutil.h"
#include "tclcustomframe.h"
#include "tclmenubutton.h"

#include "imagebuttons.h"
#include "imagecontrol.h"
#include "shapecontrol.h"
#include "uitestutil.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Controls of the kit on one form, shared by the suite (hiding a window costs
// about 2 s under Wine).
class PartMakers : public ::testing::Test {
protected:
    static void SetUpTestSuite() { Form = NewShownForm(100, 100, 600, 400); }
    static void TearDownTestSuite()
    {
        // Nulling after the delete keeps the static from pointing at a freed form if the suite is
        // set up again.
        delete Form;
        Form = nullptr;
    }
    static TclMenuButton* NewTab(int left)
    {
        auto* tab = new TclMenuButton(Form);
        // EXPECT rather than ASSERT because a gtest ASSERT cannot return from a helper that
        // returns a value; a failure is recorded and the tab is still returned.
        EXPECT_TRUE(tab->CreateParts());
        tab->SetParent(Form);
        tab->SetLeft(left);
        tab->SetTop(10);
        tab->SetWidth(160);
        tab->SetHeight(32);
        // Every tab gets this same font, which the caption-width test copies onto its measuring
        // label.
        tab->SetFontHeight(-14);
        return tab;
    }
    static TForm* Form;
};
TForm* PartMakers::Form = nullptr;

// One letter per member in Controls order, 'E' enabled and 'd' disabled: three members with member
// 1 chosen give "EdE". It reads exactly Count slots, so each must be filled first.
std::string EnabledStates(const ButtonGroup& g)
{
    std::string s;
    for (int32_t i = 0; i < g.Count; ++i)
        s += g.Controls[size_t(i)]->GetEnabled() ? 'E' : 'd';
    return s;
}

TEST_F(PartMakers, GroupSelectionDisablesTheChosenMemberOnly)
{
    ButtonGroup group;
    ASSERT_TRUE(Buttons_InitGroup(group, 3));
    for (int32_t i = 0; i < 3; ++i)
        group.Controls[size_t(i)] = NewTab(10 + 170 * i);
    // Selecting index i disables member i alone. Indexes -1 and 3 lie outside the three members,
    // so all stay enabled and no member is returned, yet Selected still stores the index as given.
    const struct {
        int32_t Select;
        const char* States;
        bool HasSelected;
    } cases[] = { { 1, "EdE", true }, { 0, "dEE", true }, { 2, "EEd", true }, { -1, "EEE", false },
        { 3, "EEE", false } };
    for (const auto& c : cases) {
        Buttons_Select(group, c.Select);
        EXPECT_EQ(EnabledStates(group), c.States) << "select " << c.Select;
        EXPECT_EQ(group.Selected, c.Select);
        EXPECT_EQ(Buttons_GetSelected(group) != nullptr, c.HasSelected) << "select " << c.Select;
    }
    // Reselecting 1 after the out-of-range cases shows that GetSelected returns the member pointer
    // itself.
    Buttons_Select(group, 1);
    EXPECT_EQ(Buttons_GetSelected(group), group.Controls[1]);
    EXPECT_EQ(Buttons_IndexOf(group.Controls[2], group), 2);
    // Both the form, which is no member, and null give -1.
    EXPECT_EQ(Buttons_IndexOf(Form, group), -1) << "a control outside the group";
    EXPECT_EQ(Buttons_IndexOf(nullptr, group), -1);
    // Turns off all three, including the ones the selection at 1 had left enabled.
    Buttons_SetEnabled(group, false);
    EXPECT_EQ(EnabledStates(group), "ddd");
}

TEST(ButtonGroup, InitAndResetGiveTheirStartingChoice)
{
    ButtonGroup group;
    // A default-built group starts at -1, while InitGroup sets 0 even when the group is empty.
    EXPECT_EQ(group.Selected, -1);
    ASSERT_TRUE(Buttons_InitGroup(group, 0));
    EXPECT_EQ(group.Count, 0);
    EXPECT_EQ(group.Selected, 0);
    EXPECT_EQ(Buttons_GetSelected(group), nullptr) << "0 is outside an empty group";
    ASSERT_TRUE(Buttons_InitGroup(group, 4)) << "an earlier array is freed, not leaked";
    EXPECT_EQ(group.Count, 4);
    EXPECT_EQ(Buttons_GetSelected(group), nullptr) << "members are null until filled";
    // ResetGroup goes back to the default state: no members, no array, Selected -1.
    Buttons_ResetGroup(group);
    EXPECT_EQ(group.Count, 0);
    EXPECT_EQ(group.Selected, -1);
    EXPECT_EQ(group.Controls, nullptr);
    // Buttons_NewGroup returns a heap group the caller deletes, here through unique_ptr; like
    // InitGroup it starts at Selected 0.
    std::unique_ptr<ButtonGroup> made(Buttons_NewGroup(2));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Count, 2);
    EXPECT_EQ(made->Selected, 0);
}

TEST_F(PartMakers, RowLayoutKeepsTheFirstAndSpacesTheOthersBy8)
{
    ButtonGroup group;
    ASSERT_TRUE(Buttons_InitGroup(group, 1));
    group.Controls[0] = NewTab(24);
    // LayoutRow keeps member 0's left and puts each next member 8 right of the one before: widths
    // 160, 100 and 160 with the first at 24 give lefts 24, 192 and 300.
    Buttons_LayoutRow(group);
    EXPECT_EQ(group.Controls[0]->GetLeft(), 24) << "one member stays where it is";
    // Reinitialising the same group for three members; the one-member tab stays on the form.
    ASSERT_TRUE(Buttons_InitGroup(group, 3));
    group.Controls[0] = NewTab(24);
    group.Controls[1] = NewTab(400);
    // The starting lefts 400 and 0 are out of order, so the layout must move both members.
    group.Controls[2] = NewTab(0);
    group.Controls[1]->SetWidth(100);
    Buttons_LayoutRow(group);
    EXPECT_EQ(group.Controls[0]->GetLeft(), 24);
    EXPECT_EQ(group.Controls[1]->GetLeft(), 24 + 160 + 8);
    EXPECT_EQ(group.Controls[2]->GetLeft(), 24 + 160 + 8 + 100 + 8);
}

TEST_F(PartMakers, MenuButtonIsAsWideAsItsCaptionButNeverBelowItsMinimum)
{
    TclMenuButton* tab = NewTab(10);
    tab->SetCaptionMinWidth(160);
    // The tab's width comes out as the larger of its caption minimum and the caption's measured
    // width.
    tab->SetCaption(L"ZEP");
    EXPECT_EQ(tab->GetWidth(), 160) << "a short caption keeps the minimum";
    // The caption's own width, measured with the label's font.
    const std::wstring longText = L"A translation of Display far longer than the tab";
    // A free-standing label with the caption's font measures the text apart from the tab; it is
    // parented only while measuring and detached before the stack object goes.
    TLabel probe(nullptr);
    probe.GetFont()->Assign(*tab->Caption->GetFont());
    probe.SetParent(Form);
    probe.SetCaption(longText);
    const int measured = probe.GetWidth();
    probe.SetParent(nullptr);
    // Guards the premise: if the text fitted within 160, the widening would go unchecked.
    ASSERT_GT(measured, 160);
    tab->SetCaption(longText);
    EXPECT_EQ(tab->GetWidth(), measured) << "a long caption widens the tab";
    EXPECT_EQ(tab->Caption->GetWidth(), measured);
    EXPECT_EQ(tab->Caption->GetHeight(), tab->GetHeight());
}

TEST_F(PartMakers, DialogTitleBarKeepsItsRightEdgeAndMinimumWidth)
{
    TForm* dialog = NewShownForm(150, 150, 400, 200);
    dialog->SetBorderStyle(bsNone);
    TShape* bar = MainComponent_NewDialogTitleBar(dialog);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetLeft(), 1);
    EXPECT_EQ(bar->GetTop(), 1);
    EXPECT_EQ(bar->GetHeight(), 30);
    // The bar is inset 1 on the left and top, so it is 2 narrower than the client area.
    EXPECT_EQ(bar->GetWidth(), dialog->GetClientWidth() - 2);
    dialog->SetClientWidth(500);
    // Pump lets the resize reach the anchored bar before its width is read.
    Pump(50);
    EXPECT_EQ(bar->GetWidth(), 498) << "anchored right, it follows the form";
    dialog->SetClientWidth(60);
    Pump(50);
    // A client width of 60 would give 58, below the bar's minimum of 101.
    EXPECT_EQ(bar->GetWidth(), 101) << "never narrower than its minimum";
    // The dialog is this test's own form, so it is deleted here, unlike the suite's shared one.
    delete dialog;
}

TEST_F(PartMakers, BoxButtonHasTheMessageFormsLook)
{
    TclBoxCaptionButton* button = MainComponent_NewBoxButton(Form);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetWidth(), 100);
    EXPECT_EQ(button->GetHeight(), 32);
    EXPECT_TRUE(button->GetEnabled());
    // Moved so that the probe points fall on it: (310, 316) lies 10 in and at mid height of the
    // 32-high button, and (300, 316) lies in its left column.
    button->SetLeft(300);
    button->SetTop(300);
    Pump(50);
    TRenderedImage image;
    ASSERT_TRUE(RenderControlTree(Form, image));
    EXPECT_EQ(image.Pixel(310, 316), TColor(0xE6E6E6)) << "the box fill";
    EXPECT_EQ(image.Pixel(300, 316), clBlack) << "the box outline";
}

TEST_F(PartMakers, PopUpFrameTakesItsPicturesSizeAndKeyColour)
{
    auto* frame = new TclCustomFrame(Form);
    frame->SetParent(Form);
    TImage* background = KovaFrame_SetBackground(frame, 21402);
    ASSERT_NE(background, nullptr);
    // The frame takes the size of picture 21402.
    EXPECT_EQ(frame->GetWidth(), 358);
    EXPECT_EQ(frame->GetHeight(), 252);
    EXPECT_TRUE(frame->GetTransparentColor());
    EXPECT_EQ(frame->GetTransparentColorValue(), KovaFrame_KeyColor);
    TLabel* title = KovaFrame_AddTitle(frame);
    ASSERT_NE(title, nullptr);
    // The title sits at 16, 5 inside the frame, in its own font colour.
    EXPECT_EQ(title->GetLeft(), 16);
    EXPECT_EQ(title->GetTop(), 5);
    EXPECT_EQ(title->GetFont()->GetColor(), TColor(0xC8C8C8));
}

TEST_F(PartMakers, HiddenImageIsSizedToItsPicture)
{
    TImage* image = MainComponent_NewHiddenImage(Form, 21401);
    ASSERT_NE(image, nullptr);
    EXPECT_FALSE(image->GetVisible());
    EXPECT_EQ(image->GetWidth(), 8);
    EXPECT_EQ(image->GetHeight(), 8);
}

// The switch's, the editor's and the title bar's first pictures: each state
// shows its own of the four, stretched to the size the caller gives.
TEST_F(PartMakers, ImageButtonShowsItsFourPicturesByStateStretched)
{
    // Each button shows first for normal, first + 1 for hover, first + 2 for disabled and first +
    // 3 for pressed.
    for (int first : { 21510, 21564, 21410 }) {
        SCOPED_TRACE("first picture " + std::to_string(first));
        // unique_ptr deletes each button at the end of its pass, so the three do not pile up on
        // the form.
        std::unique_ptr<TclImageButton> button(MainComponent_NewImageButton(Form, first));
        ASSERT_NE(button, nullptr);
        ASSERT_NE(button->Image, nullptr);
        // The picture is parented to the form, not to the button.
        EXPECT_EQ(button->Image->GetParent(), Form);
        EXPECT_EQ(button->CurrentImageId, first) << "normal";
        button->MouseEnter();
        EXPECT_EQ(button->CurrentImageId, first + 1) << "hover";
        // Pressed is shown while the mouse is still over the button.
        button->MouseDown(mbLeft, ssLeft, 1, 1);
        EXPECT_EQ(button->CurrentImageId, first + 3) << "pressed";
        // Releasing and leaving bring the button back to normal before it is disabled.
        button->MouseUp(mbLeft, 0, 1, 1);
        button->MouseLeave();
        button->SetEnabled(false);
        EXPECT_EQ(button->CurrentImageId, first + 2) << "disabled";
        // Resizing the button stretches its picture to the same size.
        button->SetWidth(57);
        button->SetHeight(23);
        EXPECT_EQ(button->Image->GetWidth(), 57);
        EXPECT_EQ(button->Image->GetHeight(), 23);
    }
}

} // namespace
