/*
 * Exercises the native edit, memo and combo box wrappers on one shown form, feeding them typed
 * characters and real mouse clicks and reading back their text, window styles, change counts and
 * rendered pixels. EditEvents counts change events and filters keys; the combo test reuses its
 * counter. Each test creates its controls on the suite's form, and TearDown deletes them all, so
 * every test starts with an empty form.
 */
#include "comboboxes.h"
#include "edits.h"
#include "renderhook.h"
#include "uitestutil.h"

#include <gtest/gtest.h>

namespace {

struct EditEvents {
    int Changes = 0;
    void OnChange(TObject*) { ++Changes; }
    // Setting the key to 0 swallows the character, so only the digits '0' to '9' reach the edit.
    void OnKeyPress(TObject*, wchar_t& key)
    {
        if (key < L'0' || key > L'9')
            key = 0;
    }
};

// One shown form for the suite: hiding a shown window costs two seconds
// under Wine without a window manager (measured).
class NativeControls : public ::testing::Test {
protected:
    static void SetUpTestSuite() { Form = NewShownForm(300, 300, 240, 120); }
    static void TearDownTestSuite() { delete Form; }
    void SetUp() override { SetForegroundWindow(Form->GetHandle()); }
    void TearDown() override
    {
        // Each delete must take the control out of the form's list for this loop to end.
        while (Form->ControlCount() > 0)
            delete Form->GetControl(0);
    }
    static TForm* Form;
};

TForm* NativeControls::Form = nullptr;

TEST_F(NativeControls, TypingIntoAnEditWithAKeyFilter)
{
    EditEvents events;
    auto* edit = new TEdit(Form);
    edit->SetParent(Form);
    edit->SetBounds(10, 10, 100, 20);
    edit->SetMaxLength(3);
    edit->OnKeyPress = MakeEvent<&EditEvents::OnKeyPress>(&events);
    edit->OnChange = MakeEvent<&EditEvents::OnChange>(&events);
    edit->SetFocus();
    Pump(50);
    // The filter swallows 'x' and the blank, leaving '1','2','3','4'; the length limit of 3
    // refuses the '4'.
    TypeChars(L"1x2 34");
    EXPECT_EQ(L"123", edit->GetText()) << "letters and blanks swallowed, at most 3 characters";
    EXPECT_EQ(3, events.Changes) << "the refused fourth digit is no change";
    // The caret sits after the third character.
    EXPECT_EQ(3, edit->GetSelStart());
}

TEST_F(NativeControls, SettingTheSameTextRaisesNoChange)
{
    EditEvents events;
    auto* edit = new TEdit(Form);
    edit->SetParent(Form);
    edit->OnChange = MakeEvent<&EditEvents::OnChange>(&events);
    edit->SetText(L"0");
    EXPECT_EQ(1, events.Changes);
    edit->SetText(L"0");
    // The second SetText with "0" raises nothing.
    EXPECT_EQ(1, events.Changes) << "the identical text is not set again";
    edit->SetText(L"7");
    EXPECT_EQ(2, events.Changes) << "a programmatic change is reported";
    EXPECT_EQ(L"7", edit->GetText());
}

TEST_F(NativeControls, EditColoursComeFromTheControl)
{
    auto* edit = new TEdit(Form);
    edit->SetParent(Form);
    edit->SetBorderStyle(bsNone);
    edit->SetBounds(10, 10, 60, 20);
    edit->SetColor(clBlack);
    edit->GetFont()->SetColor(clWhite);
    TRenderedImage image;
    ASSERT_TRUE(RenderControlTree(Form, image));
    // (60,25) lies inside the edit's bounds of x 10..69, y 10..29, so it shows the edit's own
    // background.
    EXPECT_EQ(clBlack, image.Pixel(60, 25)) << "the background colour through the control-colour message";
    // bsNone leaves the WS_EX_CLIENTEDGE sunken border out of the extended style.
    EXPECT_EQ(0, GetWindowLongPtrW(edit->GetHandle(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
}

TEST_F(NativeControls, MemoReadOnlyTextAndScrollBarsAtRunTime)
{
    auto* memo = new TMemo(Form);
    memo->SetParent(Form);
    memo->SetReadOnly(true);
    memo->SetBounds(10, 10, 150, 60);
    memo->GetLines()->Add(L"first");
    memo->GetLines()->Add(L"second");
    EXPECT_EQ(2, memo->GetLines()->Count());
    // The memo's whole text joins its lines with CR LF and adds none after the last line.
    EXPECT_EQ(L"first\r\nsecond", memo->GetText());
    HWND window = memo->GetHandle();
    EXPECT_NE(0, GetWindowLongPtrW(window, GWL_STYLE) & ES_READONLY);
    memo->SetScrollBars(ssVertical);
    EXPECT_NE(0, GetWindowLongPtrW(window, GWL_STYLE) & WS_VSCROLL);
    memo->SetScrollBars(ssNone);
    EXPECT_EQ(0, GetWindowLongPtrW(window, GWL_STYLE) & WS_VSCROLL);
    memo->GetLines()->Clear();
    EXPECT_EQ(0, memo->GetLines()->Count());
    // The same handle shows the scroll-bar style changed in place rather than by creating a new
    // window.
    EXPECT_EQ(window, memo->GetHandle()) << "switching scroll bars keeps the window";
}

TEST_F(NativeControls, ComboPicksRaiseOnChangeOnceAndProgramChangesNone)
{
    EditEvents events;
    auto* combo = new TComboBox(Form);
    combo->SetParent(Form);
    combo->SetBounds(10, 10, 150, 24);
    TObject tags[3];
    combo->AddItem(L"English", &tags[0]);
    combo->AddItem(L"Deutsch", &tags[1]);
    combo->AddItem(L"Francais", &tags[2]);
    combo->OnChange = MakeEvent<&EditEvents::OnChange>(&events);
    // A programmatic selection raises no OnChange, as the zero count right after shows.
    combo->SetItemIndex(0);
    EXPECT_EQ(0, events.Changes);
    // Each item keeps the object pointer it was added with; the tags only need distinct addresses.
    EXPECT_EQ(&tags[1], combo->GetItemObject(1));

    // Clicking the combo's middle height at x 20 opens its drop-down list.
    MoveCursor(combo->ClientToScreen(POINT { 20, combo->GetHeight() / 2 }));
    LeftDown();
    LeftUp();
    COMBOBOXINFO info = {};
    info.cbSize = sizeof(info);
    ASSERT_TRUE(GetComboBoxInfo(combo->GetHandle(), &info));
    ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(info.hwndList) != FALSE; }, 1000))
        << "the list opened";
    RECT item;
    // Screen position of item 2 ("Francais") in the open list, taken from the list box itself and
    // clicked at its vertical centre.
    SendMessageW(info.hwndList, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&item));
    POINT pick = { item.left + 10, (item.top + item.bottom) / 2 };
    ClientToScreen(info.hwndList, &pick);
    MoveCursor(pick);
    LeftDown();
    LeftUp();
    PumpUntil([&] { return events.Changes > 0; }, 1000);
    // Pumps on after the first change so that a second, duplicate OnChange would also be counted.
    Pump(100);
    EXPECT_EQ(1, events.Changes);
    EXPECT_EQ(2, combo->GetItemIndex());

    combo->ClearItems();
    // Clearing the items drops the selection to -1 without raising OnChange.
    EXPECT_EQ(-1, combo->GetItemIndex());
    EXPECT_EQ(1, events.Changes);
}

} // namespace
