/*
 * Tests the kit list box and combo box by comparing what they show with the art. The tests cover
 * row, border and thumb geometry, the picture and text colour each row state gets, thumb dragging,
 * and combo drop size and placement. They also cover picking, closing, and what happens when parts
 * are freed. KitListTest builds every list and combo in the same order: part ids and colours
 * first, then CreateParts, parent, look, size and place, and rows last. Pictures are checked pixel
 * by pixel against the PNG resources through ShowsPng, and clicks land at fixed points inside each
 * part's HitLabel.
 */
#include "combobox.h"
#include "controlstestutil.h"
#include "kitpicturecheck.h"
#include "listbox.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The language list's art.
constexpr int kRowNormal = 21470;
constexpr int kRowDisabledSelected = 21471;
constexpr int kRowHover = 21472;
constexpr int kRowSelected = 21473;
// The thumb uses six consecutive ids from here; SetUpList assigns kThumbFirst + i, and the tests
// expect +1 on the enabled thumb middle and +4 once the list is disabled.
constexpr int kThumbFirst = 21460;
constexpr int kComboNormal = 21466;
constexpr int kComboDisabled = 21467;
constexpr int kComboHover = 21468;
constexpr int kComboDropped = 21469;

constexpr TColor kTextNormal = 0xCECECE;
constexpr TColor kTextSelected = 0xFFFFFF;
constexpr TColor kTextDisabled = 0x303030;

// Slots are filled by role, not by id order: row pictures go normal, hover, disabled-selected,
// selected, and text colours go normal, selected, disabled. Both helpers call this before
// CreateParts.
void SetUpList(TclListBox* list, int rowHeight)
{
    list->RowHeight = rowHeight;
    list->TextLeft = 12;
    const int rowIds[4] = { kRowNormal, kRowHover, kRowDisabledSelected, kRowSelected };
    const TColor colors[3] = { kTextNormal, kTextSelected, kTextDisabled };
    for (int i = 0; i < 4; ++i)
        list->RowImageIds[i] = rowIds[i];
    for (int i = 0; i < 3; ++i)
        list->RowTextColors[i] = colors[i];
    for (int i = 0; i < 6; ++i)
        list->ThumbImageIds[i] = kThumbFirst + i;
    // With the default width of 94 this leaves the item panel and every row 91 wide, and puts the
    // thumb at left 91.
    list->ScrollBarWidth = 3;
}

// Appends rows captioned "Row i". The combo caption checks rely on these texts. A failing
// ASSERT_EQ leaves only this helper, not the calling test.
void Fill(TclListBox* list, int rows)
{
    for (int i = 0; i < rows; ++i) {
        int index = list->AddItem();
        ASSERT_EQ(index, i);
        list->SetItemText(index, L"Row " + std::to_wstring(i));
    }
}

class KitListTest : public KitFormTest {
protected:
    // A list the way the Display page makes one: parts, parent, look, size, place.
    TclListBox* NewList(int rows, int rowHeight, int height, RECT place = { 40, 40, 94, 0 })
    {
        auto* list = new TclListBox(Form);
        SetUpList(list, rowHeight);
        EXPECT_TRUE(list->CreateParts());
        list->SetParent(Form);
        list->SetColor(0);
        list->SetWidth(place.right);
        list->SetHeight(height);
        list->SetTop(place.top);
        list->SetLeft(place.left);
        Fill(list, rows);
        return list;
    }

    // The settings frame's language combo, dropping down unless asked otherwise.
    TclComboBox* NewCombo(int rows, int maxRows, bool dropUp)
    {
        auto* combo = new TclComboBox(Form);
        combo->NormalImageId = kComboNormal;
        combo->DisabledImageId = kComboDisabled;
        combo->HoverImageId = kComboHover;
        combo->DroppedImageId = kComboDropped;
        combo->TextIndent = 12;
        combo->TextColor = kTextNormal;
        combo->DropUp = dropUp;
        combo->MaxDropRows = maxRows;
        // Combo rows are always 30 high, so every drop height in these tests is a multiple of 30.
        SetUpList(combo->ListBox, 30);
        combo->ListBox->ShowBorder = true;
        combo->ListBox->BorderColor = kTextNormal;
        EXPECT_TRUE(combo->CreateParts());
        combo->SetParent(Form);
        Fill(combo->ListBox, rows);
        combo->ListBox->SetColor(0);
        combo->SetWidth(130);
        combo->SetHeight(30);
        // Dropping up puts the box at 250 so the list opens above it; a 90-high list then stands
        // at 160. Dropping down puts the box at 40 and the list at 70.
        combo->SetTop(dropUp ? 250 : 40);
        combo->SetLeft(200);
        combo->SetEnabled(true);
        combo->SetVisible(true);
        Pump(30);
        return combo;
    }

    // Point 60,15 falls inside the 130 x 30 box.
    void ClickCombo(TclComboBox* combo) { ClickAt(ScreenPointOf(combo->HitLabel, 60, 15)); }
    void ClickRow(TclListBox* list, int row)
    {
        // Clicks 20 pixels in, half a row down, so the point lies inside the given row whatever
        // RowHeight is.
        ClickAt(ScreenPointOf(list->GetItem(row)->HitLabel, 20, list->RowHeight / 2));
    }
};

TEST_F(KitListTest, RowsStackOnThePanelUnderTheThumbStrip)
{
    TclListBox* list = NewList(3, 30, 120);
    ASSERT_EQ(list->GetCount(), 3);
    // Three rows of 30 give a 90-high panel, and its width is 94 minus the 3-pixel scroll bar.
    EXPECT_EQ(list->ItemPanel->GetHeight(), 90);
    EXPECT_EQ(list->ItemPanel->GetWidth(), 91);
    for (int i = 0; i < 3; ++i) {
        ListRow* row = list->GetItem(i);
        EXPECT_EQ(row->HitLabel->GetTop(), 30 * i);
        EXPECT_EQ(row->HitLabel->GetWidth(), 91) << "row " << i;
        EXPECT_EQ(row->TextLabel->GetLeft(), 12);
        // The text starts 12 in (TextLeft), leaving 91 - 12 = 79.
        EXPECT_EQ(row->TextLabel->GetWidth(), 79) << "row " << i;
    }
    // The border frames the list one pixel outside it.
    EXPECT_EQ(list->BorderShape->GetLeft(), 39);
    // A 94 x 120 list plus one pixel on each side gives 96 x 122 at 39,39.
    EXPECT_EQ(list->BorderShape->GetTop(), 39);
    EXPECT_EQ(list->BorderShape->GetWidth(), 96);
    EXPECT_EQ(list->BorderShape->GetHeight(), 122);
    EXPECT_EQ(list->ThumbLabel->GetLeft(), 91);
    EXPECT_FALSE(list->ThumbLabel->GetVisible()) << "the rows fit: no thumb";
    // Refused indexes.
    EXPECT_EQ(list->GetItem(-1), nullptr);
    EXPECT_EQ(list->GetItem(3), nullptr);
    list->SetItemText(3, L"none");
    EXPECT_FALSE(list->GetItemEnabled(3));
}

TEST_F(KitListTest, RowLookFollowsSelectionHoverAndEnabledState)
{
    TclListBox* list = NewList(4, 30, 120);
    // Without distinct art, every ShowsPng check below would pass whatever picture was shown.
    ASSERT_FALSE(ShowsPng(list->GetItem(0)->Image, kRowSelected)) << "the art must tell the looks apart";
    // The table encodes these rules. Selection beats hover, and turning the highlight off hides
    // the selection. A disabled row gets the disabled text colour unless it is selected with the
    // highlight on, in which case it shows normal text on the disabled-selected picture.
    struct Case {
        const char* what;
        bool enabled, highlightOff, selected, hover;
        TColor text;
        int picture;
    } cases[] = {
        { "plain", true, false, false, false, kTextNormal, kRowNormal },
        { "hovered", true, false, false, true, kTextNormal, kRowHover },
        { "selected", true, false, true, false, kTextSelected, kRowSelected },
        { "selected and hovered", true, false, true, true, kTextSelected, kRowSelected },
        { "highlight off, selected", true, true, true, true, kTextNormal, kRowNormal },
        { "disabled", false, false, false, false, kTextDisabled, kRowNormal },
        { "disabled and selected", false, false, true, false, kTextNormal, kRowDisabledSelected },
        { "disabled, highlight off", false, true, true, false, kTextDisabled, kRowNormal },
    };
    for (const Case& c : cases) {
        list->SetHighlightOff(c.highlightOff);
        // Selecting row 0 instead keeps row 1, the row under test, unselected.
        list->ItemIndex = c.selected ? 1 : 0;
        list->SetItemEnabled(1, c.enabled);
        // Hover is set directly, without a mouse, and only UpdateItem(1) redraws the row.
        list->GetItem(1)->Hover = c.hover;
        list->UpdateItem(1);
        ListRow* row = list->GetItem(1);
        EXPECT_EQ(row->TextLabel->GetFont()->GetColor(), c.text) << c.what;
        EXPECT_TRUE(ShowsPng(row->Image, c.picture)) << c.what;
    }
}

TEST_F(KitListTest, SetItemIndexRefusesIndexesOutsideTheRows)
{
    TclListBox* list = NewList(3, 30, 90);
    list->SetItemIndex(1);
    list->SetItemIndex(-1);
    list->SetItemIndex(3);
    // Out-of-range calls leave the earlier index untouched.
    EXPECT_EQ(list->GetItemIndex(), 1);
    EXPECT_TRUE(ShowsPng(list->GetItem(1)->Image, kRowSelected));
}

TEST_F(KitListTest, AnIndexLeftPastTheRowsAfterClearActsAsNone)
{
    TclComboBox* combo = NewCombo(8, 5, false);
    TclListBox* list = combo->ListBox;
    list->SetItemIndex(7);
    combo->UpdateText();
    EXPECT_EQ(combo->TextLabel->GetCaption(), L"Row 7");
    // Opened once, the panel stands scrolled to the last row.
    ClickCombo(combo);
    // Eight rows make a 240-high panel; the five-row limit makes the list 150 high. Row 7
    // (210..240) at the bottom edge puts the panel at 150 - 240 = -90.
    ASSERT_EQ(list->ItemPanel->GetTop(), -90);
    ClickCombo(combo);
    ASSERT_FALSE(combo->Dropped);
    list->Clear();
    EXPECT_EQ(list->GetCount(), 0);
    // Clear empties the panel, but ItemIndex keeps its value.
    EXPECT_EQ(list->ItemPanel->GetHeight(), 0);
    Fill(list, 2);
    EXPECT_EQ(list->ItemIndex, 7) << "the stored index survives the clear";
    // GetItemIndex reads -1 whenever the stored index is not below the row count, here 7 against
    // 2.
    EXPECT_EQ(list->GetItemIndex(), -1) << "but names no row";
    combo->UpdateText();
    EXPECT_EQ(combo->TextLabel->GetCaption(), L"");
    // Opening scrolls to no row (and reads none); the two rows fit unscrolled.
    ClickCombo(combo);
    ASSERT_TRUE(combo->Dropped);
    // Two rows under a five-row limit: 2 x 30.
    EXPECT_EQ(list->GetHeight(), 60);
    EXPECT_EQ(list->ItemPanel->GetTop(), 0) << "rows that fit stand unscrolled, in sight";
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(ShowsPng(list->GetItem(i)->Image, kRowNormal)) << "row " << i << " is not selected";
    // Refilled past the old index, the row is chosen again.
    for (int i = 0; i < 6; ++i)
        list->AddItem();
    // Adding six rows makes eight, so the stored 7 names a row again.
    EXPECT_EQ(list->GetItemIndex(), 7);
}

TEST_F(KitListTest, ThumbShowsOnlyWhileRowsOverflow)
{
    TclListBox* list = NewList(8, 30, 150);
    ASSERT_TRUE(list->ThumbLabel->GetVisible());
    // trunc(150 x 150 / 240) = 93: the list's share of the panel, applied to the list height.
    EXPECT_EQ(list->ThumbLabel->GetHeight(), 93);
    EXPECT_EQ(list->ThumbTop->GetTop(), 0);
    EXPECT_EQ(list->ThumbMiddle->GetTop(), list->ThumbTop->GetHeight());
    // The middle fills what the two caps leave, so the three parts stack exactly from 0 to 93.
    EXPECT_EQ(
        list->ThumbMiddle->GetHeight(), 93 - list->ThumbTop->GetHeight() - list->ThumbBottom->GetHeight());
    EXPECT_EQ(list->ThumbBottom->GetTop() + list->ThumbBottom->GetHeight(), 93);
    EXPECT_TRUE(ShowsPng(list->ThumbMiddle, kThumbFirst + 1));
    list->SetEnabled(false);
    EXPECT_TRUE(ShowsPng(list->ThumbMiddle, kThumbFirst + 4)) << "disabled thumb pictures";
    list->SetEnabled(true);
    // Caps taller than the thumb leave the middle empty, not negative.
    list->SetHeight(5);
    // trunc(5 x 5 / 240) = 0, and the middle is clamped to 0 rather than going below zero.
    EXPECT_EQ(list->ThumbLabel->GetHeight(), 0);
    EXPECT_EQ(list->ThumbMiddle->GetHeight(), 0);
    list->SetHeight(240);
    // At 240 all eight rows fit, so the thumb hides.
    EXPECT_FALSE(list->ThumbLabel->GetVisible());
    list->SetHeight(150);
    list->Clear();
    EXPECT_FALSE(list->ThumbLabel->GetVisible()) << "an empty list has nothing to scroll";
}

TEST_F(KitListTest, DraggingTheThumbScrollsThePanel)
{
    TclListBox* list = NewList(8, 30, 150);
    ASSERT_TRUE(list->ThumbLabel->GetVisible());
    // Takes hold 40 pixels into the 93-high thumb. Each later drag takes hold again at the same
    // grip offset, from wherever the thumb now stands.
    POINT grip = ScreenPointOf(list->ThumbLabel, 1, 40);
    // 28 pixels down: thumb at 28, panel at trunc(-90 x 28 / 57).
    DragBetween(grip, { grip.x, grip.y + 28 });
    EXPECT_EQ(list->ThumbLabel->GetTop(), 28);
    EXPECT_EQ(list->ThumbTop->GetTop(), 28);
    EXPECT_EQ(list->ItemPanel->GetTop(), -44);
    EXPECT_FALSE(list->ThumbDragging);
    // On to the bottom and beyond: the last row at the list's bottom edge.
    grip = ScreenPointOf(list->ThumbLabel, 1, 40);
    DragBetween(grip, { grip.x, grip.y + 200 });
    // The thumb stops at the end of its track, 150 - 93 = 57, with the panel at its lowest, -90.
    EXPECT_EQ(list->ThumbLabel->GetTop(), 57);
    EXPECT_EQ(list->ItemPanel->GetTop(), -90);
    EXPECT_EQ(list->ThumbBottom->GetTop() + list->ThumbBottom->GetHeight(), 150);
    // Back past the top.
    grip = ScreenPointOf(list->ThumbLabel, 1, 40);
    DragBetween(grip, { grip.x, grip.y - 300 });
    EXPECT_EQ(list->ThumbLabel->GetTop(), 0);
    // Dragging above the track clamps to 0, with the panel unscrolled.
    EXPECT_EQ(list->ItemPanel->GetTop(), 0);
    // A drag whose capture is lost ends there.
    MoveCursor(ScreenPointOf(list->ThumbLabel, 1, 40));
    LeftDown();
    ASSERT_TRUE(list->ThumbDragging);
    // Losing capture ends the drag, so the later move and button release leave the thumb at 0.
    ReleaseCapture();
    Pump(60);
    EXPECT_FALSE(list->ThumbDragging);
    MoveCursor(ScreenPointOf(list->ThumbLabel, 1, 70));
    LeftUp();
    EXPECT_EQ(list->ThumbLabel->GetTop(), 0);
    // Moving without the button held drags nothing.
    MoveCursor(ScreenPointOf(list->ThumbLabel, 1, 40));
    MoveCursor(ScreenPointOf(list->ThumbLabel, 1, 80));
    EXPECT_EQ(list->ThumbLabel->GetTop(), 0);
}

TEST_F(KitListTest, OpeningAComboShowsAtMostItsRowLimit)
{
    TclComboBox* combo = NewCombo(8, 5, false);
    EXPECT_FALSE(combo->ListBox->GetVisible());
    ClickCombo(combo);
    ASSERT_TRUE(combo->Dropped);
    TclListBox* list = combo->ListBox;
    EXPECT_TRUE(list->GetVisible());
    // Eight rows over a limit of 5 give 5 x 30 = 150, so the list scrolls and the thumb is 93
    // high, as on a plain list of that size.
    EXPECT_EQ(list->GetHeight(), 150);
    // The box top 40 plus its height 30. The list takes the box's left and width.
    EXPECT_EQ(list->GetTop(), 70) << "below the box";
    EXPECT_EQ(list->GetLeft(), 200);
    EXPECT_EQ(list->GetWidth(), 130);
    EXPECT_TRUE(list->ThumbLabel->GetVisible());
    EXPECT_EQ(list->ThumbLabel->GetHeight(), 93);
    EXPECT_TRUE(list->BorderShape->GetVisible());
    EXPECT_TRUE(ShowsPng(combo->Image, kComboDropped));
    ClickCombo(combo);
    EXPECT_FALSE(combo->Dropped);
    EXPECT_FALSE(list->GetVisible());
    EXPECT_FALSE(list->BorderShape->GetVisible());
    // The cursor is still over the box after the click, so the hover picture shows, not the normal
    // one.
    EXPECT_TRUE(ShowsPng(combo->Image, kComboHover)) << "closed, under the mouse";
}

TEST_F(KitListTest, ComboDropsUpByDefaultAndScrollsToTheChosenRow)
{
    TclComboBox* combo = NewCombo(8, 3, true);
    combo->ListBox->SetItemIndex(6);
    ClickCombo(combo);
    TclListBox* list = combo->ListBox;
    ASSERT_TRUE(combo->Dropped);
    // Three rows of 30, drawn above the box top of 250.
    EXPECT_EQ(list->GetHeight(), 90);
    EXPECT_EQ(list->GetTop(), 250 - 90);
    // Row 6 (180..210) brought to the bottom edge: panel at 90 - 210.
    EXPECT_EQ(list->ItemPanel->GetTop(), -120);
    // The thumb follows: trunc((90 - 33) x 120 / 150).
    EXPECT_EQ(list->ThumbLabel->GetTop(), 45);
}

TEST_F(KitListTest, APickByTheMouseClosesTheListAndReportsOnce)
{
    TclComboBox* combo = NewCombo(4, 5, false);
    // changes counts OnChange calls and keeps the last sender.
    ButtonEvents changes;
    combo->OnChange = changes.Click();
    ClickCombo(combo);
    ASSERT_TRUE(combo->Dropped);
    ListRow* row = combo->ListBox->GetItem(2);
    MoveCursor(ScreenPointOf(row->HitLabel, 20, 15));
    // The row under the cursor gets the hover picture before any click.
    EXPECT_TRUE(ShowsPng(row->Image, kRowHover));
    ClickRow(combo->ListBox, 2);
    EXPECT_FALSE(combo->Dropped);
    EXPECT_FALSE(combo->ListBox->GetVisible());
    EXPECT_EQ(changes.Clicks, 1);
    EXPECT_EQ(changes.LastSender, combo);
    EXPECT_EQ(combo->ListBox->GetItemIndex(), 2);
    EXPECT_EQ(combo->TextLabel->GetCaption(), L"Row 2");
    // The same row again still closes the list and reports.
    ClickCombo(combo);
    ASSERT_TRUE(combo->Dropped);
    ClickRow(combo->ListBox, 2);
    EXPECT_FALSE(combo->Dropped);
    EXPECT_EQ(changes.Clicks, 2);
    EXPECT_EQ(combo->ListBox->GetItemIndex(), 2);
}

TEST_F(KitListTest, TheChosenRowLendsItsFontToTheBox)
{
    TclComboBox* combo = NewCombo(2, 3, false);
    combo->ListBox->SetItemFontCharset(1, SHIFTJIS_CHARSET);
    combo->ListBox->SetItemFontName(1, L"MS UI Gothic");
    combo->ListBox->SetItemFontHeight(1, -13);
    combo->ListBox->SetItemIndex(1);
    combo->UpdateText();
    const TFont* font = combo->TextLabel->GetFont();
    // UpdateText copies the chosen row's charset, face and height onto the box's text label.
    EXPECT_EQ(font->GetCharset(), SHIFTJIS_CHARSET);
    EXPECT_EQ(font->GetName(), L"MS UI Gothic");
    EXPECT_EQ(font->GetHeight(), -13);
    // The box left 200 plus TextIndent 12. The width is 130 - 12.
    EXPECT_EQ(combo->TextLabel->GetLeft(), 212);
    EXPECT_EQ(combo->TextLabel->GetWidth(), 118);
}

TEST_F(KitListTest, AComboWithoutRowsOpensAnEmptyList)
{
    TclComboBox* combo = NewCombo(0, 3, false);
    ClickCombo(combo);
    ASSERT_TRUE(combo->Dropped);
    EXPECT_EQ(combo->ListBox->GetHeight(), 0);
    // The border still frames the zero-high list, one pixel above and one below.
    EXPECT_EQ(combo->ListBox->BorderShape->GetHeight(), 2);
    EXPECT_FALSE(combo->ListBox->ThumbLabel->GetVisible());
}

TEST_F(KitListTest, ADisabledComboShowsItsDisabledPictureEvenWhileOpen)
{
    TclComboBox* combo = NewCombo(3, 3, false);
    EXPECT_TRUE(ShowsPng(combo->Image, kComboNormal));
    ClickCombo(combo);
    ASSERT_TRUE(combo->Dropped);
    combo->SetEnabled(false);
    EXPECT_TRUE(ShowsPng(combo->Image, kComboDisabled));
    EXPECT_TRUE(combo->ListBox->GetEnabled()) << "the open list stays enabled";
    EXPECT_TRUE(combo->TextLabel->GetEnabled()) << "the text is not greyed";
    // Closed by call, then clicked while disabled, the box stays closed and keeps the disabled
    // picture.
    combo->CloseUp();
    MoveCursor(ScreenPointOf(combo->HitLabel, 60, 15));
    ClickCombo(combo);
    EXPECT_FALSE(combo->Dropped) << "a disabled box takes no click";
    EXPECT_TRUE(ShowsPng(combo->Image, kComboDisabled));
}

TEST_F(KitListTest, AClickOutsideClosesAnOpenList)
{
    TclComboBox* combo = NewCombo(3, 3, false);
    ButtonEvents changes;
    combo->OnChange = changes.Click();
    ClickCombo(combo);
    ASSERT_TRUE(combo->Dropped);
    // Elsewhere on the same form.
    ClickClient(Form->GetHandle(), 20, 280);
    EXPECT_FALSE(combo->Dropped);
    EXPECT_FALSE(combo->ListBox->GetVisible());
    EXPECT_TRUE(ShowsPng(combo->Image, kComboNormal));
    // Closing without a pick reports no change, and the box reverts to its normal picture.
    EXPECT_EQ(changes.Clicks, 0);
    // Hiding the box closes it too.
    ClickCombo(combo);
    ASSERT_TRUE(combo->Dropped);
    combo->SetVisible(false);
    EXPECT_FALSE(combo->Dropped);
    EXPECT_FALSE(combo->ListBox->GetVisible());
}

TEST_F(KitListTest, PartsFreedFirstAreForgottenAndAFreedBoxHearsNoClick)
{
    TclComboBox* combo = NewCombo(3, 3, false);
    ClickCombo(combo);
    ASSERT_TRUE(combo->Dropped);
    TclListBox* list = combo->ListBox;
    // The list forgets its border, so moving and hiding the list afterwards runs without it.
    delete list->BorderShape;
    EXPECT_EQ(list->BorderShape, nullptr);
    list->SetTop(10);
    list->SetVisible(false);
    // The list goes while open: the box closes and forgets it.
    delete list;
    EXPECT_EQ(combo->ListBox, nullptr);
    EXPECT_FALSE(combo->Dropped);
    ClickCombo(combo);
    EXPECT_FALSE(combo->Dropped);
    // A box freed alone leaves its parts with the owner, unbound.
    ButtonEvents changes;
    combo->OnChange = changes.Click();
    TLabel* hit = combo->HitLabel;
    delete combo;
    // The hit label lives on under the form after the box is freed. A click on it reaches no
    // OnChange handler.
    ASSERT_TRUE(TControl::IsAlive(hit));
    ClickAt(ScreenPointOf(hit, 60, 15));
    EXPECT_EQ(changes.Clicks, 0);
}

} // namespace
