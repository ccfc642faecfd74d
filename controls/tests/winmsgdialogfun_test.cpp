/*
 * Tests the program-wide error box. WinMsgDialog_SetForm installs kTestForm, a table of callbacks
 * that build the box from a title bar and buttons, report whether it is complete, set its text,
 * centre it, run it modally, close it and report closing. WinMsgDialog_ShowError uses the
 * program's own box once the dialog exists and the form is complete; before that, the tests expect
 * the system message box. TickScript steps act while the modal loop runs: they post clicks, raise
 * further errors into the open box or press Alt+F4. The dialog's Result (1 for OK, 0 for cancel)
 * and Shown are checked afterwards. g_parts and g_modalShows are shared by all tests.
 */
#include "winmsgdialogfun.h"

#include "controlstestutil.h"
#include "msgformutil.h"
#include "shapecontrol.h"
#include "timers.h"
#include "uitestutil.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Icon resource id passed to MsgForm_SetText; the layout test expects it to load as a 32-pixel
// icon.
constexpr int kErrorIcon = 21212;
// Set as the application title, which is how SystemBoxCloser finds this program's system boxes.
const wchar_t kTitle[] = L"RIMO box test";

// A program's form unit, made the way the programs make theirs: a 30-pixel
// title bar of minimum width 101 and buttons of 100 x 32.
TControl* NewTitleBar(TWinControl* form)
{
    auto* bar = new TShape(form);
    bar->SetParent(form);
    // Inset by 1 pixel on each side, so the form's frame stays visible around the bar; the render
    // test checks both.
    bar->SetBounds(1, 1, form->GetClientWidth() - 2, 30);
    bar->SetAnchors(akLeft | akTop | akRight);
    bar->Constraints.SetMinWidth(101);
    bar->SetBrushColor(0x4D4D4D);
    bar->SetPenColor(0x4D4D4D);
    return bar;
}

TclBoxCaptionButton* NewButton(TWinControl* form)
{
    return NewKitButton<TclBoxCaptionButton>(form, form, { 0, 0, 100, 32 }, TNotifyEvent());
}

MsgForm g_parts;
// Counts the program's own modal shows, so a test can tell them apart from system boxes.
int g_modalShows = 0;
// Lets a test play a program whose form could not be built completely.
bool g_formIncomplete = false;

// The lambdas are positional, so their order must follow the members of TclMsgDialogForm.
const TclMsgDialogForm kTestForm = {
    [](tclMsgDialog* dialog) {
        return MsgForm_Create(&g_parts, { NewTitleBar, NewButton }, dialog);
    },
    [] { return !g_formIncomplete && MsgForm_IsComplete(g_parts); },
    [](const wchar_t* text) { MsgForm_SetText(g_parts, text, kErrorIcon, L"OK", nullptr); },
    [] { MsgForm_Center(g_parts); },
    [] {
        // Counted before the modal loop starts, so a nested error raised during the loop sees the
        // show already counted.
        ++g_modalShows;
        MsgForm_ShowModal(g_parts);
    },
    [] { MsgForm_Close(g_parts); },
    [] { return MsgForm_IsClosing(g_parts); },
};

void PostClick(TclBoxCaptionButton* button)
{
    PostClickOn(button);
}

class MsgBoxTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        Application->SetTitle(kTitle);
        WinMsgDialog_SetForm(&kTestForm);
    }
    static void NeedDialog()
    {
        // The dialog can be made only once per process, so the first test to run makes it and
        // later tests reuse it.
        if (!WinMsgDialog_Dialog()) {
            ASSERT_TRUE(WinMsgDialog_Create());
        }
        ASSERT_TRUE(WinMsgDialog_IsReady());
    }
};

// Closes every system box of this program that shows up, noting its text.
struct SystemBoxCloser : SystemBoxAnswerer {
    SystemBoxCloser()
        : SystemBoxAnswerer(kTitle, IDOK)
    {
    }
};

// What a program that has not made its dialog yet shows.
[[noreturn]] void ExitWithErrorsBeforeTheDialog()
{
    // Runs in the death test's child. Checks are collected by ChildChecks, and Exit ends the
    // process, whose code EXPECT_EXIT compares with 0.
    ChildChecks c;
    c.Check(WinMsgDialog_Dialog() == nullptr, "the dialog exists already");
    SystemBoxCloser closer;
    WinMsgDialog_ShowError(nullptr);
    // Gives a box time to appear, so "no box" is a real observation and not a race.
    Pump(100);
    c.Check(closer.Boxes == 0, "a null text showed a box");
    WinMsgDialog_ShowError(L"Memory allocation failed.");
    c.Check(closer.Boxes == 1, "no system box for the error");
    c.Check(closer.Text == L"Memory allocation failed.", "the system box shows another text");
    c.Check(g_modalShows == 0, "the program's own box showed");
    c.Exit();
}

// In a fresh copy of the test program (a death test's child), where no other
// test has made the dialog, whatever order the tests run in.
TEST_F(MsgBoxTest, BeforeTheDialogExistsErrorsGoToTheSystemBox)
{
    // The empty pattern accepts any output from the child.
    EXPECT_EXIT(ExitWithErrorsBeforeTheDialog(), ::testing::ExitedWithCode(0), "");
}

TEST_F(MsgBoxTest, IncompleteFormLeavesErrorsToTheSystemBox)
{
    NeedDialog();
    SystemBoxCloser closer;
    int shows = g_modalShows;
    // Reset right after the call, so the following tests see a complete form again.
    g_formIncomplete = true;
    WinMsgDialog_ShowError(L"Start-up failed.");
    g_formIncomplete = false;
    EXPECT_EQ(1, closer.Boxes);
    EXPECT_EQ(L"Start-up failed.", closer.Text);
    EXPECT_EQ(shows, g_modalShows);
}

TEST(MsgFormBuild, PartThatCannotBeMadeFailsTheBuild)
{
    tclMsgDialog dialog(nullptr);
    MsgForm parts;
    auto noButton = [](TWinControl*) -> TclBoxCaptionButton* { return nullptr; };
    // The button maker returns null, so the build fails after the form and the text were already
    // made; the caller then owns the form and deletes it.
    EXPECT_FALSE(MsgForm_Create(&parts, { NewTitleBar, noButton }, &dialog));
    EXPECT_FALSE(MsgForm_IsComplete(parts));
    ASSERT_NE(nullptr, parts.Form);
    EXPECT_NE(nullptr, parts.Text) << "the parts before the failing one were made";
    delete parts.Form;
}

TEST_F(MsgBoxTest, DialogIsMadeOnce)
{
    NeedDialog();
    EXPECT_FALSE(WinMsgDialog_Create());
    EXPECT_EQ(0, WinMsgDialog_Dialog()->Result);
}

TEST_F(MsgBoxTest, PostedClickOnOkClosesTheBoxWhileATimerTicks)
{
    NeedDialog();
    TickScript script;
    bool visible = false;
    script.Step = [&](int tick) {
        if (tick == 3) {
            visible = g_parts.Form->GetVisible() && WinMsgDialog_Dialog()->Shown;
            PostClick(g_parts.OkButton);
        }
    };
    // Reset to 0, so a 1 afterwards can only come from the OK click.
    WinMsgDialog_Dialog()->Result = 0;
    WinMsgDialog_ShowError(L"One short line.");
    EXPECT_TRUE(visible);
    EXPECT_GE(script.Ticks, 3);
    EXPECT_EQ(1, WinMsgDialog_Dialog()->Result) << "OK";
    EXPECT_EQ(0, WinMsgDialog_Dialog()->Shown);
    EXPECT_FALSE(g_parts.Form->GetVisible());
}

TEST_F(MsgBoxTest, OneLineBoxHasItsTextOnTheIconAndOneCentredButton)
{
    NeedDialog();
    // Sets the text without showing the box; the layout is computed anyway. Icon at 16,54, 32
    // high; text at 56; button at 54+32+16 = 102; client height 102+32+16 = 150; client width is
    // 16 + 32 + text width + 38, and the 100-wide button is centred in it.
    kTestForm.SetErrorText(L"One short line.");
    const MsgForm& p = g_parts;
    ASSERT_EQ(32, p.Icon->GetHeight()) << "the error icon is loaded";
    EXPECT_EQ(54, p.Icon->GetTop());
    EXPECT_EQ(16, p.Icon->GetLeft());
    EXPECT_EQ(56, p.Text->GetLeft());
    EXPECT_EQ(54 + (32 - p.Text->GetHeight()) / 2, p.Text->GetTop());
    EXPECT_EQ(102, p.OkButton->GetTop());
    EXPECT_EQ(150, p.Form->GetClientHeight());
    EXPECT_EQ(16 + 32 + p.Text->GetWidth() + 38, p.Form->GetClientWidth());
    EXPECT_EQ((p.Form->GetClientWidth() - 100) / 2, p.OkButton->GetLeft());
    EXPECT_FALSE(p.SecondButton->GetVisible());

    TRenderedImage image;
    ASSERT_TRUE(RenderControlTree(p.Form, image));
    EXPECT_EQ(clBlack, image.Pixel(0, image.Height - 1)) << "the frame";
    EXPECT_EQ(clBlack, image.Pixel(image.Width - 1, 40)) << "the frame follows the new size";
    EXPECT_EQ(TColor(0x4D4D4D), image.Pixel(image.Width - 5, 10)) << "the title bar keeps the right edge";
    EXPECT_EQ(TColor(0xE6E6E6), image.Pixel(8, 60)) << "the form's colour";
    EXPECT_NE(TColor(0xE6E6E6), image.Pixel(16 + 16, 54 + 16)) << "the icon";

    kTestForm.SetErrorText(L"A first line\r\nand a second\r\nand a third.");
    EXPECT_GT(p.Text->GetHeight(), 32);
    EXPECT_EQ(54, p.Text->GetTop()) << "a tall text starts at the icon's top";
    // A text taller than the icon starts at 54, and the button goes 16 below the text instead of
    // below the icon.
    EXPECT_EQ(54 + p.Text->GetHeight() + 16, p.OkButton->GetTop());
}

TEST_F(MsgBoxTest, CancelOpenClosesTheBoxAsCancel)
{
    NeedDialog();
    TickScript script;
    script.Step = [&](int tick) {
        if (tick == 2)
            WinMsgDialog_CancelOpen();
    };
    // Set to 1, so a 0 afterwards shows that cancelling set it.
    WinMsgDialog_Dialog()->Result = 1;
    WinMsgDialog_ShowError(L"Cancelled.");
    EXPECT_EQ(0, WinMsgDialog_Dialog()->Result);
    EXPECT_EQ(0, WinMsgDialog_Dialog()->Shown);
    WinMsgDialog_CancelOpen(); // nothing open: nothing happens
    EXPECT_EQ(0, WinMsgDialog_Dialog()->Shown);
}

TEST_F(MsgBoxTest, SecondErrorWhileOpenTakesTheOpenBoxAndBothCallsReturn)
{
    NeedDialog();
    TickScript script;
    int showsBefore = g_modalShows;
    std::string order;
    int innerResult = -1;
    std::wstring textInPlace;
    bool stillOpen = false;
    int widthOfFirst = 0;
    script.Step = [&](int tick) {
        if (tick == 2) {
            widthOfFirst = g_parts.Form->GetClientWidth();
            // Raised inside the first call's modal loop. The open box takes the new text and
            // layout, and this call returns first ("inner outer") once the OK click arrives, with
            // Result 1. The first call then returns with Result 0, and the box ran only one modal
            // loop.
            WinMsgDialog_ShowError(L"A second error with a longer text than the first.");
            order += "inner ";
            innerResult = WinMsgDialog_Dialog()->Result;
        } else if (tick == 5) {
            textInPlace = g_parts.Text->GetCaption();
            stillOpen = g_parts.Form->GetVisible() && g_parts.Form->IsModal();
            PostClick(g_parts.OkButton);
        }
    };
    WinMsgDialog_ShowError(L"First.");
    order += "outer";
    EXPECT_EQ("inner outer", order);
    EXPECT_EQ(L"A second error with a longer text than the first.", textInPlace);
    EXPECT_TRUE(stillOpen) << "the open box took the second text";
    EXPECT_GT(g_parts.Form->GetClientWidth(), widthOfFirst) << "and its layout";
    EXPECT_EQ(1, g_modalShows - showsBefore) << "one modal loop";
    EXPECT_EQ(1, innerResult) << "the second call ends with OK";
    EXPECT_EQ(0, WinMsgDialog_Dialog()->Result) << "the first call ends cancelled";
    EXPECT_EQ(0, WinMsgDialog_Dialog()->Shown);
}

// Three errors in one box: only the last one was seen and answered, so
// every call whose text was replaced ends cancelled, the middle one too.
TEST_F(MsgBoxTest, EveryReplacedTextEndsCancelled)
{
    NeedDialog();
    TickScript script;
    int middleResult = -1;
    int lastResult = -1;
    // Only the text still shown when OK is clicked gets 1; each earlier call, including the middle
    // one, gets 0.
    script.Step = [&](int tick) {
        if (tick == 2) {
            WinMsgDialog_ShowError(L"The second error.");
            middleResult = WinMsgDialog_Dialog()->Result;
        } else if (tick == 4) {
            WinMsgDialog_ShowError(L"The third error.");
            lastResult = WinMsgDialog_Dialog()->Result;
        } else if (tick == 7) {
            PostClick(g_parts.OkButton);
        }
    };
    WinMsgDialog_ShowError(L"The first error.");
    EXPECT_EQ(1, lastResult) << "the text that was shown ends with OK";
    EXPECT_EQ(0, middleResult) << "the middle text was replaced";
    EXPECT_EQ(0, WinMsgDialog_Dialog()->Result) << "the first text was replaced";
    EXPECT_EQ(0, WinMsgDialog_Dialog()->Shown);
}

// Alt+F4 by the keyboard closes a box that took a second text in place, as Cancel.
TEST_F(MsgBoxTest, AltF4ClosesABoxHoldingASecondError)
{
    NeedDialog();
    TickScript script;
    bool sent = false;
    bool fallbackClick = false;
    int innerResult = -1;
    script.Step = [&](int tick) {
        if (tick == 2) {
            WinMsgDialog_ShowError(L"The second error.");
            innerResult = WinMsgDialog_Dialog()->Result;
        } else if (tick == 5) {
            // Keyboard input goes to the foreground window, so sent records whether the box
            // actually came to the front before the keys.
            SetForegroundWindow(g_parts.Form->GetHandle());
            sent = GetForegroundWindow() == g_parts.Form->GetHandle();
            RawChord(VK_MENU, VK_F4);
        } else if (tick == 60 && WinMsgDialog_Dialog()->Shown) {
            // Ends the test when the keys did nothing.
            fallbackClick = true;
            // Clicking OK would give the inner call 1, so the fallback shows up both in its own
            // flag and in innerResult.
            PostClick(g_parts.OkButton);
        }
    };
    // Set to 1, so the 0 checked below has to come from the Alt+F4 close.
    WinMsgDialog_Dialog()->Result = 1;
    WinMsgDialog_ShowError(L"The first error.");
    ASSERT_TRUE(sent) << "the box is in front for the keys";
    EXPECT_FALSE(fallbackClick) << "Alt+F4 closed the box";
    EXPECT_EQ(0, innerResult) << "the second call ends cancelled";
    EXPECT_EQ(0, WinMsgDialog_Dialog()->Result) << "the first call ends cancelled";
    EXPECT_EQ(0, WinMsgDialog_Dialog()->Shown);
    EXPECT_FALSE(g_parts.Form->GetVisible());
}

TEST_F(MsgBoxTest, NullTextShowsNoBox)
{
    NeedDialog();
    int shows = g_modalShows;
    // A null text neither shows the box nor counts a modal show.
    WinMsgDialog_ShowError(nullptr);
    EXPECT_EQ(shows, g_modalShows);
}

} // namespace
