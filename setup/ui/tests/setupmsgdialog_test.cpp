/*
 * Tests the setup's message box: its layout arithmetic, its look and places once built, how
 * questions and errors are answered, the messages that carry the product name, and the fallback to
 * the system's box before the dialog exists. The suite setup sets the application title that the
 * system-box answerers are given and installs the setup's dialog form. Each test loads the English
 * tables and frees them afterwards. Tests that need the dialog create it on first use through
 * NeedDialog, so the before-the-dialog cases run in death-test children.
 */
#include "msgdialoglayoututil.h"
#include "setupcomponentutil.h"
#include "setupmsgdialogutil.h"
#include "setupuitestkit.h"
#include "uitestutil.h"
#include "winmsgdialogfun.h"
#include "winmsglistutil.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// This title is set as the application's title and given to each SystemBoxAnswerer.
const wchar_t kTitle[] = L"RIMO setup box test";

class SetupMsgBoxTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        Application->SetTitle(kTitle);
        WinMsgDialog_SetForm(SetupMsgDialog_FormUnit());
    }
    void SetUp() override { ASSERT_TRUE(LoadSetupTables("ENG")); }
    void TearDown() override { WinMsgList_FreeAll(); }
    static void NeedDialog()
    {
        // The dialog is created only if it is not there yet, so tests share one dialog whatever
        // order they run in.
        if (!WinMsgDialog_Dialog()) {
            ASSERT_TRUE(WinMsgDialog_Create());
        }
        ASSERT_TRUE(WinMsgDialog_IsReady());
    }
    static MsgForm& Parts() { return *SetupMsgDialog_Parts(); }
};

// The system's box asks while the dialog does not exist yet.
[[noreturn]] void ExitWithQuestionsBeforeTheDialog()
{
    // The parent sees only the child's exit code, so ChildChecks gathers the verdict and Exit ends
    // the process; EXPECT_EXIT requires code 0.
    ChildChecks c;
    c.Check(WinMsgDialog_Dialog() == nullptr, "the dialog exists already");
    struct Row {
        WPARAM Command;
        bool Answer;
        const char* Wrong;
    };
    // Only IDYES answers yes, while IDNO and IDCANCEL both answer no. Each question must raise
    // exactly one system box showing its text.
    for (const Row& row : { Row { IDYES, true, "Yes did not answer yes" },
             Row { IDNO, false, "No answered yes" }, Row { IDCANCEL, false, "Cancel answered yes" } }) {
        SystemBoxAnswerer answerer(kTitle, row.Command);
        c.Check(WinMsgDialog_AskYesNo(L"Replace it?") == row.Answer, row.Wrong);
        c.Check(answerer.Boxes == 1, "not one system box for the question");
        c.Check(answerer.Text == L"Replace it?", "the system box shows another text");
    }
    SystemBoxAnswerer none(kTitle, IDYES);
    // A null text answers no without asking; the pump gives any wrongly raised box time to appear.
    c.Check(!WinMsgDialog_AskYesNo(nullptr), "a null text answered yes");
    Pump(100);
    c.Check(none.Boxes == 0, "a null text asked");
    c.Exit();
}

// Errors reach the system's box while the dialog does not exist yet.
[[noreturn]] void ExitWithErrorsBeforeTheDialog()
{
    ChildChecks c;
    c.Check(WinMsgDialog_Dialog() == nullptr, "the dialog exists already");
    {
        SystemBoxAnswerer answerer(kTitle, IDOK);
        SetupComponent_ShowMemoryError();
        c.Check(answerer.Boxes == 1, "no system box for the memory error");
        c.Check(answerer.Text == L"Memory allocation failed.", "the memory error shows another text");
    }
    {
        SystemBoxAnswerer answerer(kTitle, IDOK);
        WinMsgDialog_ShowSystemError(ERROR_ACCESS_DENIED);
        c.Check(answerer.Boxes == 1, "no system box for a system error");
        c.Check(!answerer.Text.empty(), "the system error shows no system text");
    }
    SystemBoxAnswerer answerer(kTitle, IDOK);
    // A number with no system text must raise no box; the pump gives one time to appear.
    WinMsgDialog_ShowSystemError(0xFFFFFFF0);
    Pump(150);
    c.Check(answerer.Boxes == 0, "a number without a system text showed a box");
    c.Exit();
}

// Each in a fresh copy of the test program (a death test's child), where no
// other test has made the dialog, whatever order the tests run in.
TEST_F(SetupMsgBoxTest, BeforeTheDialogTheSystemBoxAnswersYesOnlyForYes)
{
    EXPECT_EXIT(ExitWithQuestionsBeforeTheDialog(), ::testing::ExitedWithCode(0), "");
}

TEST_F(SetupMsgBoxTest, BeforeTheDialogErrorsReachTheSystemBox)
{
    EXPECT_EXIT(ExitWithErrorsBeforeTheDialog(), ::testing::ExitedWithCode(0), "");
}

TEST(SetupMsgBoxLayout, WidthsAndButtonPlaces)
{
    // The setup top bar (minimum width 93), a 32 x 32 icon at top 54, 100 x 24 buttons.
    struct Row {
        const char* What;
        int TextWidth;
        bool Second;
        int Width, FirstLeft, SecondLeft;
    };
    // The widths follow from 100-pixel buttons with 20-pixel margins. One button with short text
    // gives 100 + 2 * 20 = 140, with the button at 20. Two buttons give 2 * 100 + 3 * 20 = 260, at
    // 20 and 140. With long text a single button is centred: (386 - 100) / 2 = 143. A second
    // button sits at 486 - 100 - 20 = 366, and the first at 366 - 100 - 20 = 246.
    const Row rows[] = {
        { "one button, short text", 10, false, 140, 20, 0 },
        { "one button, long text", 300, false, 386, 143, 0 },
        { "two buttons, short text", 10, true, 260, 20, 140 },
        { "two buttons, long text", 400, true, 486, 246, 366 },
    };
    for (const Row& row : rows) {
        MsgDialogParts parts = { 93, 54, 32, 32, row.TextWidth, 16, 100, 24, 100, row.Second };
        MsgDialogPlaces places = MsgDialogLayout_Compute(parts);
        EXPECT_EQ(row.Width, places.ClientWidth) << row.What;
        EXPECT_EQ(row.FirstLeft, places.FirstButtonLeft) << row.What;
        if (row.Second) {
            EXPECT_EQ(row.SecondLeft, places.SecondButtonLeft) << row.What;
        }
    }
    // With narrow buttons and no text the top bar bounds the box.
    MsgDialogParts bare = { 93, 54, 0, 32, 0, 16, 20, 24, 0, false };
    EXPECT_EQ(109, MsgDialogLayout_ComputeWidth(bare));
}

TEST_F(SetupMsgBoxTest, BoxesTakeTheSetupLookAndPlaces)
{
    NeedDialog();
    MsgForm& p = Parts();
    EXPECT_EQ(93, p.TitleBar->Constraints.GetMinWidth());
    EXPECT_EQ(30, p.TitleBar->GetHeight());
    EXPECT_EQ(24, p.OkButton->GetHeight());

    SetupMsgDialog_SetErrorText(L"One short line.");
    ASSERT_EQ(32, p.Icon->GetHeight()) << "the error icon";
    EXPECT_EQ(54, p.Icon->GetTop());
    // A one-line text is centred on the 32-pixel icon: (32 - height) / 2 below 54.
    EXPECT_EQ(54 + (32 - p.Text->GetHeight()) / 2, p.Text->GetTop()) << "centred on the icon";
    EXPECT_EQ(L"OK", p.OkButton->Caption->GetCaption());
    EXPECT_FALSE(p.SecondButton->GetVisible());
    EXPECT_EQ((p.Form->GetClientWidth() - 100) / 2, p.OkButton->GetLeft());
    // The buttons sit 16 pixels below the icon's bottom: 54 + 32 + 16 = 102.
    EXPECT_EQ(54 + 32 + 16, p.OkButton->GetTop());

    // Result is set to 1 beforehand, so that the question's reset to 0 is visible.
    WinMsgDialog_Dialog()->Result = 1;
    SetupMsgDialog_SetQuestionText(L"A question\r\nover two lines\r\nand a third?");
    EXPECT_EQ(0, WinMsgDialog_Dialog()->Result) << "preset to No";
    EXPECT_EQ(54, p.Text->GetTop()) << "a tall text starts at the icon's top";
    EXPECT_TRUE(p.SecondButton->GetVisible());
    EXPECT_EQ(L"Yes", p.OkButton->Caption->GetCaption());
    EXPECT_EQ(L"No", p.SecondButton->Caption->GetCaption());
    int width = p.Form->GetClientWidth();
    // Yes and No are right-aligned with 20-pixel gaps, and the form ends 16 pixels below them.
    EXPECT_EQ(width - 100 - 20, p.SecondButton->GetLeft());
    EXPECT_EQ(width - 100 - 20 - 100 - 20, p.OkButton->GetLeft());
    EXPECT_EQ(p.Form->GetClientHeight(), p.OkButton->GetTop() + 24 + 16);

    TRenderedImage image;
    ASSERT_TRUE(RenderControlTree(p.Form, image));
    EXPECT_EQ(TColor(0x0E0E0E), image.Pixel(image.Width - 5, 15)) << "the setup top bar";
    EXPECT_EQ(TColor(0xE6E6E6), image.Pixel(8, 60)) << "the form's colour";
    // The centre of the 32-pixel icon at (16, 54) must differ from the form's colour.
    EXPECT_NE(TColor(0xE6E6E6), image.Pixel(16 + 16, 54 + 16)) << "the question icon";
}

TEST_F(SetupMsgBoxTest, QuestionAnswersYesOnlyForAPostedClickOnYes)
{
    NeedDialog();
    const wchar_t* text = L"Do you want to uninstall RIMO  ?";
    SetupMsgDialog_SetQuestionText(text); // lays the box out, so its buttons can be aimed at
    struct Row {
        const char* What;
        TclBoxCaptionButton* Button;
        bool Answer;
    };
    for (const Row& row : { Row { "Yes", Parts().OkButton, true }, Row { "No", Parts().SecondButton, false },
             Row { "Cancel", nullptr, false } }) {
        TickScript script;
        bool shown = false;
        // At tick 3, while AskYesNo is still waiting, the test records whether the form is visible
        // and then answers with a posted click or a cancel.
        script.Step = [&](int tick) {
            if (tick != 3)
                return;
            shown = Parts().Form->GetVisible();
            if (row.Button)
                PostClickOn(row.Button);
            else
                WinMsgDialog_CancelOpen();
        };
        EXPECT_EQ(row.Answer, WinMsgDialog_AskYesNo(text)) << row.What;
        EXPECT_TRUE(shown) << row.What;
        // Shown returns to 0 after each answer.
        EXPECT_EQ(0, WinMsgDialog_Dialog()->Shown) << row.What;
    }
    EXPECT_FALSE(WinMsgDialog_AskYesNo(nullptr));
}

// A question that an error took the box from before anyone saw it is not
// answered by the OK that closes that error: it counts as No.
TEST_F(SetupMsgBoxTest, AQuestionReplacedByALaterErrorIsNotAnsweredYes)
{
    NeedDialog();
    TickScript script;
    int answer = -1;
    // The sequence is: the outer error is shown, at tick 2 a question is asked over it, at tick 4
    // a second error takes the box, and at tick 7 OK is clicked once.
    script.Step = [&](int tick) {
        if (tick == 2)
            answer = WinMsgDialog_AskYesNo(L"Do you want to uninstall RIMO  ?") ? 1 : 0;
        else if (tick == 4)
            WinMsgDialog_ShowError(L"The last error.");
        else if (tick == 7)
            PostClickOn(Parts().OkButton);
    };
    WinMsgDialog_ShowError(L"The first error.");
    EXPECT_EQ(0, answer) << "the question in the middle was never seen";
    EXPECT_EQ(0, WinMsgDialog_Dialog()->Shown);
}

TEST_F(SetupMsgBoxTest, ProductMessagesAndLanguageCount)
{
    // The %s in texts 20040 and 20038 is filled with the product name, an id with no text yields
    // an empty string, and after French is selected the French text is used.
    EXPECT_EQ(L"Uninstall RIMO ", SetupComponent_FormatProductMessage(20040));
    EXPECT_EQ(L"RIMO  setup is not complete. Are you sure you want to quit?",
        SetupComponent_FormatProductMessage(20038));
    EXPECT_EQ(L"", SetupComponent_FormatProductMessage(29999)) << "an id without a text";
    ASSERT_TRUE(WinMsgList_SelectByCode("FRA"));
    EXPECT_EQ(L"D\u00E9sinstaller RIMO ", SetupComponent_FormatProductMessage(20040));

    // Several languages are loaded here; once FreeAll has run, no list remains and the answer is
    // false.
    EXPECT_TRUE(WinMsgList_HasSeveralLanguages());
    WinMsgList_FreeAll();
    EXPECT_FALSE(WinMsgList_HasSeveralLanguages()) << "no list";
}

} // namespace
