/*
 * Tests the wizard frame. It covers the pure layout rules for buttons, title width and step
 * indicators, and the built frame's positions, colours and rendered pixels. It also checks that
 * language changes keep the frame left to right, that the step badges match each page, and that a
 * real double click on Install runs only once, using a small three-page wizard. The fixture only
 * points W and F at the shared wizard, so these tests read and change one form rather than a fresh
 * one each.
 */
#include "clcustompage.h"
#include "msglangcreateutil.h"
#include "setupcomponentutil.h"
#include "setupuitestkit.h"
#include "uitestutil.h"
#include "winmsglistutil.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class SetupFrameTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SharedWizard().Built);
        W = &SharedWizard();
        F = &W->Frame;
    }
    TestWizard* W = nullptr;
    SetupFrame* F = nullptr;
};

TEST(SetupFrameRules, ButtonAndTitleLayout)
{
    struct Row {
        int Width, Middle, Right;
        SetupButtonLefts Lefts;
    };
    // The three numbers are the form width and the widths of the middle and right buttons. The
    // right button's left is width - right - 10, and the middle's is that left - middle - 10: 500
    // - 100 - 10 = 390, then 390 - 100 - 10 = 280. For the third row, 640 - 150 - 10 = 480, then
    // 480 - 100 - 10 = 370.
    const Row rows[] = {
        { 500, 100, 100, { 10, 280, 390 } },
        { 500, 200, 200, { 10, 80, 290 } },
        { 640, 100, 150, { 10, 370, 480 } },
    };
    for (const Row& row : rows) {
        SetupButtonLefts lefts = SetupButtons_ButtonLefts(row.Width, row.Middle, row.Right);
        EXPECT_EQ(row.Lefts.Left, lefts.Left) << row.Width << " " << row.Middle;
        EXPECT_EQ(row.Lefts.Middle, lefts.Middle) << row.Width << " " << row.Middle;
        EXPECT_EQ(row.Lefts.Right, lefts.Right) << row.Width << " " << row.Middle;
    }
    EXPECT_EQ(412, SetupButtons_TitleWidth(500, 80));
}

TEST(SetupFrameRules, InitFrameClearsAllButTheTitleLeft)
{
    SetupFrame frame;
    // BandHeight and Form get non-zero values first, so that clearing them is visible; the Form
    // pointer is a dummy that is never used as a form.
    frame.BandHeight = 7;
    frame.Form = reinterpret_cast<TForm*>(&frame);
    SetupButtons_InitFrame(&frame);
    EXPECT_EQ(nullptr, frame.Form);
    EXPECT_EQ(0, frame.BandHeight);
    EXPECT_EQ(80, frame.TitleLeft);
    EXPECT_EQ(nullptr, frame.RightButton);
    // With Form cleared, creating the buttons must fail.
    EXPECT_FALSE(SetupButtons_Create(&frame)) << "no form";
}

TEST_F(SetupFrameTest, FrameStandsAtItsPlaces)
{
    EXPECT_EQ(500, W->Form->GetClientWidth());
    EXPECT_EQ(400, W->Form->GetClientHeight());
    EXPECT_EQ(30, F->BandHeight);
    EXPECT_EQ(80, F->TitleLeft);
    EXPECT_EQ(412, F->TitleWidth);
    // The top bar runs from x 1 to 499 and from y 1 to 31, leaving the one-pixel frame at x 0 that
    // the pixel check below reads.
    EXPECT_EQ("1 1 499 31", BoundsText(F->TopBar->BoundsRect()));
    EXPECT_EQ(93, F->TopBar->Constraints.GetMinWidth());
    EXPECT_EQ(L"Ver 1.02.01", F->VersionLabel->GetCaption());
    EXPECT_EQ(10, F->VersionLabel->GetTop());
    EXPECT_EQ(clWhite, F->VersionLabel->GetFont()->GetColor());
    EXPECT_EQ(50, F->TitleLabel->GetTop());

    SetupButtons_SetTitle(F, L"Welcome to the Setup Wizard");
    SetupButtons_Layout(F);
    EXPECT_EQ(80, F->TitleLabel->GetLeft());
    // The height of a one-line title is kept so the wrapped title can be compared against it.
    int oneLine = F->TitleLabel->GetHeight();
    struct {
        TclBoxCaptionButton* Button;
        int Left;
    } buttons[] = { { F->LeftButton, 10 }, { F->MiddleButton, 280 }, { F->RightButton, 390 } };
    for (const auto& b : buttons) {
        EXPECT_EQ(b.Left, b.Button->GetLeft());
        EXPECT_EQ(368, b.Button->GetTop());
        EXPECT_EQ(100, b.Button->GetWidth());
    }
    EXPECT_EQ(akRight | akBottom, F->RightButton->GetAnchors());
    EXPECT_EQ(akLeft | akBottom, F->LeftButton->GetAnchors());

    // A long title wraps inside the fixed 412-pixel width and grows downwards from top 50.
    SetupButtons_SetTitle(F, L"A title far too long for one line of the wizard's top band, so it wraps");
    EXPECT_EQ(412, F->TitleLabel->GetWidth()) << "never widens";
    EXPECT_GT(F->TitleLabel->GetHeight(), oneLine) << "grows downwards";
    EXPECT_EQ(50, F->TitleLabel->GetTop());
    // The short title is restored so the shared frame is left with it for later tests.
    SetupButtons_SetTitle(F, L"Welcome to the Setup Wizard");

    SetupComponent_PlaceStartPicture(F, kSetupStartPictureLeftInstall);
    EXPECT_EQ("166 140 334 212", BoundsText(F->Picture->BoundsRect())) << "the installer's picture";
    W->ProductImage->SetLeft(kSetupProductImageLeft);
    EXPECT_EQ("22 34 70 82", BoundsText(W->ProductImage->BoundsRect()));

    TRenderedImage image;
    ASSERT_TRUE(RenderControlTree(W->Form, image));
    EXPECT_EQ(clBlack, image.Pixel(0, 200)) << "the frame";
    EXPECT_EQ(TColor(0x0E0E0E), image.Pixel(300, 20)) << "the top bar";
    EXPECT_EQ(TColor(0xF0F0F0), image.Pixel(480, 80)) << "the top band";
    EXPECT_EQ(TColor(0xF0F0F0), image.Pixel(250, 360)) << "the bottom band";
    EXPECT_EQ(clWhite, image.Pixel(480, 300)) << "the form";
    // A pixel on the logo's area of the bar must differ from the bar's colour, which shows that
    // the logo is drawn there.
    EXPECT_NE(TColor(0x0E0E0E), image.Pixel(8 + 20, 5 + 8)) << "the logo on the bar";
}

// The language set-up keeps every language left to right; the page lists
// place the version label and the product image again afterwards.
TEST_F(SetupFrameTest, LanguageChangeKeepsLeftToRightAndThePlaces)
{
    ASSERT_TRUE(LoadSetupTables("ENG"));
    // Right-to-left settings are forced before the loop, so each pass shows that applying a
    // language resets them.
    SysLocale.MiddleEast = true;
    Application->SetBiDiMode(bdRightToLeft);
    // ENG comes last, so the shared wizard is left in English.
    for (const char* code : { "JPN", "KOR", "RUS", "ENG" }) {
        ASSERT_TRUE(WinMsgList_SelectByCode(code));
        // A null font name is passed on as an empty string.
        std::wstring font = MsgLangCreate_GetCurrentFontName() ? MsgLangCreate_GetCurrentFontName() : L"";
        SetupButtons_ApplyLanguage(F, MsgLangCreate_GetCharset(), font);
        SetupButtons_Layout(F);
        // The test places these itself, as the page lists do after a language change; the checks
        // below expect 101, 22 and 390.
        F->VersionLabel->SetLeft(kSetupVersionLeft);
        W->ProductImage->SetLeft(kSetupProductImageLeft);
        StepIndicators_Layout(W->Steps, kSetupStepIndicatorsLeft);
        EXPECT_FALSE(SysLocale.MiddleEast) << code;
        EXPECT_EQ(bdLeftToRight, Application->GetBiDiMode()) << code;
        EXPECT_EQ(bdLeftToRight, W->Form->GetBiDiMode()) << code;
        EXPECT_EQ(MsgLangCreate_GetCharset(), W->Form->GetFont()->GetCharset()) << code;
        EXPECT_EQ(MsgLangCreate_GetCharset(), F->TitleLabel->GetFont()->GetCharset()) << code;
        EXPECT_EQ(101, F->VersionLabel->GetLeft()) << code;
        EXPECT_EQ(22, W->ProductImage->GetLeft()) << code;
        EXPECT_EQ(390, F->RightButton->GetLeft()) << code;
    }
    // The loaded tables are freed so later tests start without a selected language.
    WinMsgList_FreeAll();
}

TEST(StepIndicatorRules, PlacesLeftToRight)
{
    // The record is zeroed, then given a 12 x 10 separator and 23 x 23 badges.
    StepIndicators record = {};
    record.SeparatorImageId = 21305;
    record.SeparatorWidth = 12;
    record.SeparatorHeight = 10;
    record.BadgeWidth = 23;
    record.BadgeHeight = 23;
    struct Row {
        int X, Separator, Badge, Next;
    };
    // With a separator image each step puts the separator at X, the badge 20 pixels on and the
    // next X 51 pixels on: 32, 52, 83. Without one, the badge starts at X and the next X is 39
    // pixels on: 32 gives 71.
    for (const Row& row : { Row { 32, 32, 52, 83 }, Row { 83, 83, 103, 134 }, Row { 134, 134, 154, 185 } }) {
        StepIndicatorPlace place = StepIndicators_PlaceItem(record, row.X);
        EXPECT_EQ(row.Separator, place.SeparatorLeft) << row.X;
        EXPECT_EQ(row.Badge, place.BadgeLeft) << row.X;
        EXPECT_EQ(row.Next, place.NextX) << row.X;
    }
    EXPECT_EQ(106, StepIndicators_SeparatorTop(record, 100));
    record.SeparatorImageId = 0;
    StepIndicatorPlace bare = StepIndicators_PlaceItem(record, 32);
    EXPECT_EQ(32, bare.BadgeLeft);
    EXPECT_EQ(71, bare.NextX);
    // A count of zero or less allocates nothing.
    EXPECT_EQ(nullptr, StepIndicators_Alloc(0));
    EXPECT_EQ(nullptr, StepIndicators_Alloc(-1));
}

TEST_F(SetupFrameTest, StepIndicatorsShowEachStepOfBothSequences)
{
    StepIndicators* steps = W->Steps;
    ASSERT_EQ(3, steps->Count);
    EXPECT_EQ(TColor(0x230DC3), steps->CurrentBrushColor);
    for (int i = 0; i < 3; ++i) {
        StepIndicatorItem* item = StepIndicators_Item(steps, i);
        // The three items repeat every 51 pixels, as in the rule test: the separator is at 32 +
        // 51i and the badge spans 52 + 51i to 75 + 51i across and 100 to 123 down.
        EXPECT_EQ(32 + 51 * i, item->Separator->GetLeft());
        EXPECT_EQ(106, item->Separator->GetTop());
        EXPECT_EQ("" + std::to_string(52 + 51 * i) + " 100 " + std::to_string(75 + 51 * i) + " 123",
            BoundsText(item->Badge->BoundsRect()));
        EXPECT_EQ(item->Badge->GetLeft(), item->Number->GetLeft());
        EXPECT_EQ(std::to_wstring(i + 1), item->Number->GetCaption());
        EXPECT_EQ(stRoundRect, item->Badge->GetShape());
    }
    // The install sequence's pages, then the uninstall sequence's, then a
    // step beyond the count.
    for (int step : { 1, 0, 0, 2, 3, 1, 2, 3, 4 }) {
        StepIndicators_Select(steps, step);
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE("step " + std::to_string(step) + " badge " + std::to_string(i + 1));
            StepIndicatorItem* item = StepIndicators_Item(steps, i);
            // Step 0 hides everything, and the first badge never shows a separator. Step 4 is past
            // the count, so all badges show but none is current.
            bool shown = step != 0;
            bool current = i + 1 == step;
            EXPECT_EQ(shown, item->Badge->GetVisible());
            EXPECT_EQ(shown, item->Number->GetVisible());
            EXPECT_EQ(shown && i > 0, item->Separator->GetVisible());
            if (!shown)
                continue;
            EXPECT_EQ(current ? TColor(0x230DC3) : clBlack, item->Badge->GetBrush().Color);
            EXPECT_EQ(clBlack, item->Badge->GetPen().Color);
            EXPECT_EQ(current ? clWhite : TColor(0xB5B5B5), item->Number->GetFont()->GetColor());
        }
    }
    StepIndicators_Select(nullptr, 2); // nothing to show: no crash
}

// On the real screen: badge 2's fill, away from its digit, in the current colour.
TEST_F(SetupFrameTest, CurrentBadgeShowsRedOnTheScreen)
{
    StepIndicators_Select(W->Steps, 2);
    // Pumping lets the window repaint before pixels are read back from the screen.
    Pump(150);
    HWND form = W->Form->GetHandle();
    StepIndicatorItem* second = StepIndicators_Item(W->Steps, 1);
    int x = second->Badge->GetLeft() + 4, y = second->Badge->GetTop() + 11;
    EXPECT_EQ(TColor(0x230DC3), ClientPixel(form, x, y)) << "badge 2 (C3 0D 23 on screen)";
    StepIndicatorItem* first = StepIndicators_Item(W->Steps, 0);
    EXPECT_EQ(clBlack, ClientPixel(form, first->Badge->GetLeft() + 4, y)) << "badge 1";
}

// A wizard of two pages wired the way the setup programs wire theirs: the
// page list shows the page's step, then switches; the progress page runs its
// whole sequence inside Show and moves on to a final page.
class WizardPageList : public clCustomPageList {
public:
    bool SetActivePage(clCustomPage* page) override
    {
        // The step is selected before switching pages, so the indicators already show the new
        // page's step when its Show runs. A null page selects 0, which hides all badges.
        StepIndicators_Select(Steps, page ? page->Step : 0);
        return clCustomPageList::SetActivePage(page);
    }
    StepIndicators* Steps = nullptr;
};

struct WizardPages {
    struct Start : clCustomPage {
        // Show attaches the Install handler to the shared button and Hide detaches it, so a click
        // that arrives after the page has been left reaches nothing.
        void Show() override { Pages->Button->SetOnClick(MakeEvent<&Start::OnInstallClick>(this)); }
        void Hide() override { Pages->Button->SetOnClick(TNotifyEvent()); }
        void OnInstallClick(TObject*) { Pages->List.SetActivePage(Pages->ProgressPage); }
        WizardPages* Pages = nullptr;
    };
    struct Progress : clCustomPage {
        void Show() override
        {
            // Runs counts how many times the sequence started; a second click on Install would
            // raise it above 1.
            ++Pages->Runs;
            for (int percent : { 0, 30, 60, 100 })
                SetupComponent_SetProgress(percent);
            Pages->List.Busy = 0;
            // This switches to the final page from inside Show, so the progress page is left
            // before its own activation returns.
            Pages->List.SetActivePage(Pages->FinalPage);
        }
        WizardPages* Pages = nullptr;
    };

    explicit WizardPages(TclBoxCaptionButton* button, StepIndicators* steps)
        : Button(button)
    {
        List.Steps = steps;
        StartPage = new Start;
        StartPage->Pages = this;
        // The pages carry steps 1 to 3 and are added in that order.
        StartPage->Step = 1;
        ProgressPage = new Progress;
        ProgressPage->Pages = this;
        ProgressPage->Step = 2;
        FinalPage = new clCustomPage;
        FinalPage->Step = 3;
        List.AddPage(StartPage);
        List.AddPage(ProgressPage);
        List.AddPage(FinalPage);
    }

    TclBoxCaptionButton* Button;
    WizardPageList List;
    Start* StartPage;
    Progress* ProgressPage;
    clCustomPage* FinalPage;
    int Runs = 0;
};

TEST_F(SetupFrameTest, DoubleClickOnInstallRunsTheSequenceOnce)
{
    ASSERT_TRUE(SetupComponent_CreateProgressBar(W->Form));
    WizardPages pages(F->MiddleButton, W->Steps);
    ASSERT_TRUE(pages.List.SetActivePage(pages.StartPage));
    SetForegroundWindow(W->Form->GetHandle());
    Pump(100);
    TclBoxCaptionButton* install = F->MiddleButton;
    // Both clicks land at the button's centre, 50 and 12 pixels into the 100 x 24 button.
    RawDoubleClickAt(
        ClientToScreenPoint(W->Form->GetHandle(), install->GetLeft() + 50, install->GetTop() + 12));
    ASSERT_TRUE(PumpUntil([&] { return pages.List.ActivePage == pages.FinalPage; }, 3000));
    // After reaching the final page, the test keeps pumping so that any second click has time to
    // start the sequence again.
    Pump(300);
    EXPECT_EQ(1, pages.Runs);
    EXPECT_EQ(pages.FinalPage, pages.List.ActivePage);
    EXPECT_TRUE(StepIndicators_Item(W->Steps, 2)->Badge->GetBrush().Color == TColor(0x230DC3))
        << "step 3 shown";
    // The handler is removed because pages, which it points into, is destroyed when the test ends.
    F->MiddleButton->SetOnClick(TNotifyEvent());
}

} // namespace
