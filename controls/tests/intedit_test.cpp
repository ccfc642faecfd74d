/*
 * Tests a numeric edit that keeps a 32-bit Value inside MinValue..MaxValue. It checks the decimal
 * parser on its own, then texts set by code, the range setters, the length limit worked out from
 * the range, real keyboard input, and freeing the edit with its owner. The fixture places a fresh
 * edit on the shared form for each test and counts OnValueChange calls, checking that each one
 * comes from the edit. SetRange first opens the range fully so any start value is accepted, then
 * narrows it and resets the count.
 */
#include "controlstestutil.h"

#include "tclintedit.h"

#include <climits>

namespace {

TEST(IntEditParse, DecimalTextsThatFit32Bits)
{
    struct Case {
        const wchar_t* Text;
        bool Ok;
        int32_t Value;
    };
    const Case cases[] = {
        { L"0", true, 0 }, { L"007", true, 7 }, { L"-0", true, 0 }, { L"-15", true, -15 },
        { L"2147483647", true, INT32_MAX }, { L"-2147483648", true, INT32_MIN }, { L"2147483648", false, 0 },
        { L"-2147483649", false, 0 }, { L"99999999999", false, 0 }, { L"", false, 0 }, { L"-", false, 0 },
        { L"--5", false, 0 }, { L"+5", false, 0 }, { L" 5", false, 0 }, { L"5a", false, 0 },
        { L"$10", false, 0 }, { L"\uFF15", false, 0 }, // a full-width digit
    };
    // The accepted forms are an optional leading minus and ASCII digits. The value starts at
    // 12345, so a failing parse must leave it untouched. "2147483648", one past INT32_MAX, must
    // fail rather than wrap.
    for (const Case& c : cases) {
        int32_t value = 12345;
        EXPECT_EQ(c.Ok, IntEdit_ParseDecimal(c.Text, value))
            << "'" << testing::PrintToString(std::wstring(c.Text));
        EXPECT_EQ(c.Ok ? c.Value : 12345, value) << testing::PrintToString(std::wstring(c.Text));
    }
}

class IntEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Form = SharedShownForm();
        Edit = new TclIntEdit(Form);
        Edit->SetBounds(20, 20, 100, 22);
        Edit->SetParent(Form);
        Edit->OnValueChange = MakeEvent<&IntEditTest::OnValueChange>(this);
    }
    void TearDown() override { FreeFormContents(Form); }
    void OnValueChange(TObject* sender)
    {
        ++Changes;
        EXPECT_EQ(Edit, sender);
    }
    // Focused, with the whole text selected, so what is typed replaces it.
    void FocusAndSelectAll()
    {
        SetForegroundWindow(Form->GetHandle());
        Edit->SetFocus();
        SendMessageW(Edit->GetHandle(), EM_SETSEL, 0, -1);
        Pump(30);
    }
    // Opening the range first matters: SetValue ignores values outside it, and the bound setters
    // ignore a maximum below the minimum or a minimum above the maximum.
    void SetRange(int32_t min, int32_t max, int32_t value)
    {
        Edit->SetMinValue(INT32_MIN);
        Edit->SetMaxValue(INT32_MAX);
        Edit->SetValue(value);
        Edit->SetMaxValue(max);
        Edit->SetMinValue(min);
        Changes = 0;
    }

    TForm* Form = nullptr;
    TclIntEdit* Edit = nullptr;
    int Changes = 0;
};

TEST_F(IntEditTest, StartsAtZeroWithoutALengthLimit)
{
    EXPECT_EQ(L"0", Edit->GetText());
    EXPECT_EQ(0, Edit->Value);
    EXPECT_EQ(0, Edit->MinValue);
    EXPECT_EQ(65535, Edit->MaxValue);
    // A maximum length of 0 means no limit here, though the range then in force would give five
    // digits.
    EXPECT_EQ(0, Edit->GetMaxLength());
    EXPECT_EQ(imSAlpha, Edit->GetImeMode());
}

// Texts set by the program, in the range 0..90 (or 5..90): the value, the
// text shown and the value-change events that follow.
TEST_F(IntEditTest, TextsSetByTheProgram)
{
    struct Case {
        const wchar_t* Text;
        int32_t Min;
        int32_t Start;
        int32_t Value;
        const wchar_t* Shown;
        int Changes;
    };
    const Case cases[] = {
        { L"42", 0, 9, 42, L"42", 1 }, { L"95", 0, 9, 9, L"9", 1 }, // out of range: restored, reported once
        { L"", 0, 9, 0, L"0", 2 }, // rewritten to 0, reported by both runs
        { L"", 5, 9, 5, L"5", 2 }, // 0 not allowed: the minimum
        { L"007", 0, 9, 7, L"007", 1 }, // a new value keeps the text as it came
        { L"007", 0, 7, 7, L"7", 2 }, // the same value is rewritten
        { L"-", 0, 9, 9, L"9", 1 }, // not a number
        { L"99999999999", 0, 9, 9, L"9", 1 }, // overflow
        { L"abc", 0, 9, 9, L"9", 1 }, // pasted letters
    };
    // Each case resets the range and start value, so Changes counts only the events caused by its
    // own SetText.
    for (const Case& c : cases) {
        SetRange(c.Min, 90, c.Start);
        Edit->SetText(c.Text);
        const std::string what
            = testing::PrintToString(std::wstring(c.Text)) + " from " + std::to_string(c.Start);
        EXPECT_EQ(c.Value, Edit->Value) << what;
        EXPECT_EQ(std::wstring(c.Shown), Edit->GetText()) << what;
        EXPECT_EQ(c.Changes, Changes) << what;
    }
}

// Traced: 50 lies in 0..90. A maximum of 30 pulls the value down to 30, which is one change. A
// maximum of -1 and a minimum of 40 are refused. Minimums of 20 and 25 keep 30. Values 31 and 24
// lie outside 25..30 and are ignored. Only 27 gives a second change.
TEST_F(IntEditTest, RangeSettersKeepTheValueInside)
{
    SetRange(0, 90, 50);
    Edit->SetMaxValue(30);
    EXPECT_EQ(30, Edit->Value) << "the value follows a lower maximum";
    EXPECT_EQ(L"30", Edit->GetText());
    EXPECT_EQ(1, Changes);
    Edit->SetMaxValue(-1);
    EXPECT_EQ(30, Edit->MaxValue) << "a maximum below the minimum is ignored";
    Edit->SetMinValue(40);
    EXPECT_EQ(0, Edit->MinValue) << "a minimum above the maximum is ignored";
    EXPECT_EQ(30, Edit->Value);
    Edit->SetMinValue(20);
    EXPECT_EQ(30, Edit->Value);
    Edit->SetMinValue(25);
    EXPECT_EQ(30, Edit->Value) << "a value inside stays";
    Edit->SetValue(31);
    Edit->SetValue(24);
    EXPECT_EQ(30, Edit->Value) << "values outside are ignored";
    EXPECT_EQ(1, Changes);
    Edit->SetValue(27);
    EXPECT_EQ(L"27", Edit->GetText());
    EXPECT_EQ(2, Changes);
}

TEST_F(IntEditTest, MaximumLengthFromTheRange)
{
    struct Case {
        int32_t Min;
        int32_t Max;
        int Length;
    };
    const Case cases[]
        = { { 0, 90, 2 }, { -100, 50, 4 }, { 0, 65535, 5 }, { -5, 3, 2 }, { INT32_MIN, 0, 11 }, { 7, 7, 1 } };
    // The limit is the character count of the longer bound, sign included. For example, -100..50
    // gives "-100", which is 4, and INT32_MIN..0 gives "-2147483648", which is 11.
    for (const Case& c : cases) {
        SetRange(c.Min, c.Max, c.Min);
        EXPECT_EQ(c.Length, Edit->GetMaxLength()) << c.Min << ".." << c.Max;
    }
}

// What the keyboard leaves in the edit: each case starts from the whole
// text selected, types its keys ('^' is the Home key, '$' End, '<' Backspace)
// and reads the text and value.
TEST_F(IntEditTest, TypingTakesOnlyWhatMakesANumber)
{
    struct Case {
        const char* What;
        int32_t Min;
        int32_t Value;
        const wchar_t* Keys;
        const wchar_t* Shown;
        int32_t Expected;
    };
    const Case cases[] = {
        { "digits", 0, 0, L"42", L"42", 42 },
        { "95 in 0..90 falls back to 9", 0, 0, L"95", L"9", 9 },
        { "letters, blank, punctuation", 0, 7, L"a Z.,", L"7", 7 },
        { "above U+007F", 0, 7, L"\u00E9\u0661\uFF15", L"7", 7 },
        { "minus refused without negative values", 0, 0, L"-3", L"3", 3 },
        { "a lone minus falls back to the value", -100, 5, L"-", L"5", 5 },
        { "minus at the start", -100, 0, L"42^-", L"-42", -42 },
        { "minus after the start", -100, 0, L"4-2", L"42", 42 },
        { "the length limit", 0, 0, L"123", L"12", 12 },
        { "9 after deleting the last digit replaces the 0", 0, 5, L"$<9", L"9", 9 },
        { "25 after deleting the last digit", 0, 5, L"$<25", L"25", 25 },
        { "90 after deleting the last digit", 0, 5, L"$<90", L"90", 90 },
        { "the minimum shown after a deletion is replaced too", 3, 5, L"$<42", L"42", 42 },
    };
    // Each case starts from its own range Min..90 and start value. Selecting all the text makes
    // the first typed key replace it.
    for (const Case& c : cases) {
        SetRange(c.Min, 90, c.Value);
        FocusAndSelectAll();
        // '^', '$' and '<' become Home, End and Backspace. Every other character is typed as
        // itself.
        for (const wchar_t* k = c.Keys; *k; ++k) {
            if (*k == L'^')
                PressKey(VK_HOME);
            else if (*k == L'$')
                PressKey(VK_END);
            else if (*k == L'<')
                PressKey(VK_BACK);
            else
                TypeChars(std::wstring(1, *k));
        }
        EXPECT_EQ(std::wstring(c.Shown), Edit->GetText()) << c.What;
        EXPECT_EQ(c.Expected, Edit->Value) << c.What;
    }
}

TEST_F(IntEditTest, DeletingAllTextShowsZeroOrTheMinimum)
{
    for (int32_t min : { 0, 5 }) {
        SetRange(min, 90, 42);
        FocusAndSelectAll();
        // Backspace clears the selected text. The edit then shows 0, or the minimum 5 when 0 lies
        // below it. At least one change is reported, but the count may be higher.
        PressKey(VK_BACK);
        EXPECT_EQ(min, Edit->Value);
        EXPECT_EQ(std::to_wstring(min), Edit->GetText());
        EXPECT_GE(Changes, 1);
    }
}

TEST_F(IntEditTest, EditFreedWithItsOwnerReportsNothing)
{
    auto* holder = new TComponent(nullptr);
    // The holder owns the edit, and the form is only its parent, so deleting the holder frees the
    // edit while it still has the focus.
    auto* edit = new TclIntEdit(holder);
    edit->SetBounds(20, 60, 100, 22);
    edit->SetParent(Form);
    struct Counter {
        int Changes = 0;
        void OnValueChange(TObject*) { ++Changes; }
    } counter;
    edit->OnValueChange = MakeEvent<&Counter::OnValueChange>(&counter);
    SetForegroundWindow(Form->GetHandle());
    edit->SetFocus();
    TypeChars(L"5");
    ASSERT_EQ(1, counter.Changes);
    delete holder; // with the focus and a text in it
    // Pump processes whatever messages follow the edit's destruction. No further change may be
    // reported through the counter.
    Pump(60);
    EXPECT_EQ(1, counter.Changes);
}

} // namespace
