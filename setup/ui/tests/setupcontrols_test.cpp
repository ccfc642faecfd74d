/*
 * Tests the setup checkbox, the progress bar and the dialog-button helpers, both as pure rules
 * checked against tables of rows and as live controls on the shared wizard form. Table tests feed
 * each row to a function and stream the row's inputs with any failure. Control tests build a
 * control on SharedWizard().Form, act on it step by step, and read back its state, the events it
 * raised, its geometry, its captions and rendered or on-screen pixels. Tests that use the shared
 * wizard first assert that it was built.
 */
#include "setupcomponentutil.h"
#include "setupuitestkit.h"
#include "tclcheckbox.h"
#include "uitestutil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace {

// This is the box's client position; the real click in the steps below lands 8 pixels inside it.
constexpr int kBoxLeft = 300;
constexpr int kBoxTop = 250;

// Static trampolines receive the struct as self and append "change" or "click" to one log, so the
// order in which events were raised can be compared.
struct BoxEvents {
    EventLog Log;
    static void Change(void* self, TObject*) { static_cast<BoxEvents*>(self)->Log.Add("change"); }
    static void Click(void* self, TObject*) { static_cast<BoxEvents*>(self)->Log.Add("click"); }
};

class SetupCheckBoxTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SharedWizard().Built);
        Box = new TclCheckBox(SharedWizard().Form);
        // Each slot gets consecutive ids starting at 21201, so a ResId read later equals 21201
        // plus the index of the slot in use.
        for (int i = 0; i < TclCheckBox::kImageCount; ++i)
            Box->ImageIds[i] = 21201 + i;
        Box->SetLeft(kBoxLeft);
        Box->SetTop(kBoxTop);
        // Handlers are wired before SetParent, so anything raised while parenting would be logged;
        // the "parented" step expects nothing.
        Box->OnStateChange = TNotifyEvent(&BoxEvents::Change, &Events);
        Box->OnClick = TNotifyEvent(&BoxEvents::Click, &Events);
        Box->SetParent(SharedWizard().Form);
    }
    // Each test gets a fresh box, so its state does not leak into the next test.
    void TearDown() override { delete Box; }

    TclCheckBox* Box = nullptr;
    BoxEvents Events;
};

TEST(SetupCheckBoxRules, ImageSlotsAndClicks)
{
    struct Row {
        uint8_t State;
        bool Enabled;
        int Slot;
        uint8_t Clicked;
    };
    // State 7, which is out of range, falls back to the unchecked slots. Clicking state 0 gives 1,
    // while states 1, 2 and 7 all give 0.
    const Row rows[] = {
        { 0, true, TclCheckBox::kUncheckedEnabled, 1 },
        { 0, false, TclCheckBox::kUncheckedDisabled, 1 },
        { 1, true, TclCheckBox::kCheckedEnabled, 0 },
        { 1, false, TclCheckBox::kCheckedDisabled, 0 },
        { 2, true, TclCheckBox::kThirdEnabled, 0 },
        { 2, false, TclCheckBox::kThirdDisabled, 0 },
        { 7, true, TclCheckBox::kUncheckedEnabled, 0 },
        { 7, false, TclCheckBox::kUncheckedDisabled, 0 },
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.Slot, TclCheckBox_ImageSlot(row.State, row.Enabled))
            << int(row.State) << " " << row.Enabled;
        EXPECT_EQ(row.Clicked, TclCheckBox_ClickedState(row.State)) << int(row.State);
    }
}

// Each step acts on one box in turn; then its state, the events it raised
// (in order) and the art it shows are read.
TEST_F(SetupCheckBoxTest, TransitionsRaiseTheirEventsAndShowTheirArt)
{
    HWND form = SharedWizard().Form->GetHandle();
    struct Step {
        const char* What;
        std::function<void()> Act;
        uint8_t State;
        const char* Events;
        int32_t ResId;
    };
    // Setting the current state again, or setting the unknown state 3, changes nothing and raises
    // nothing. Clicking the third state gives 0 with both events. Enabling and disabling only swap
    // the art.
    const Step steps[] = {
        { "parented", [] {}, 0, "", 21203 },
        { "real click", [&] { ClickClient(form, kBoxLeft + 8, kBoxTop + 8); }, 1, "change click", 21201 },
        { "same state set", [&] { Box->SetState(1); }, 1, "", 21201 },
        { "state 3 set", [&] { Box->SetState(3); }, 1, "", 21201 },
        { "third state set", [&] { Box->SetState(2); }, 2, "change", 21205 },
        { "third state clicked", [&] { Box->ToggleClick(Box); }, 0, "change click", 21203 },
        { "checked", [&] { TclCheckBox_SetChecked(Box, true); }, 1, "change", 21201 },
        { "disabled", [&] { Box->SetEnabled(false); }, 1, "", 21202 },
        { "enabled", [&] { Box->SetEnabled(true); }, 1, "", 21201 },
        { "unchecked", [&] { TclCheckBox_SetChecked(Box, false); }, 0, "change", 21203 },
    };
    for (const Step& step : steps) {
        // The log is cleared before each step, so the events compared belong to that step alone.
        Events.Log.Entries.clear();
        step.Act();
        EXPECT_EQ(step.State, Box->State) << step.What;
        EXPECT_EQ(step.Events, Events.Log.Joined()) << step.What;
        EXPECT_EQ(step.ResId, Box->ResId) << step.What;
    }
    EXPECT_EQ(16, Box->GetWidth()) << "the art is loaded and sizes the box";
    EXPECT_FALSE(TclCheckBox_IsChecked(Box));
    // After the steps the box is unchecked; setting it to 2 shows that the third state is reported
    // as checked.
    Box->SetState(2);
    EXPECT_TRUE(TclCheckBox_IsChecked(Box)) << "the third state counts as checked";
}

TEST(SetupProgressRules, FillWidthAndText)
{
    struct Row {
        float Percent;
        int Fill;
        const wchar_t* Text;
    };
    // With a 452-wide frame the inside is 450 pixels. For 12.345 the fill is 55.55.., truncated to
    // 55. For 99.999 the fill truncates to 449 while the text rounds to "100.00".
    const Row rows[] = {
        { 0, 0, L"0.00 %" },
        { 37, 166, L"37.00 %" },
        { 50, 225, L"50.00 %" },
        { 100, 450, L"100.00 %" },
        { 12.345f, 55, L"12.35 %" },
        { 0.004f, 0, L"0.00 %" },
        { 99.999f, 449, L"100.00 %" },
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.Fill, ProgressBar_FillWidth(row.Percent, 452)) << row.Percent;
        EXPECT_EQ(row.Text, ProgressBar_FormatPercent(row.Percent)) << row.Percent;
    }
    EXPECT_EQ(0, ProgressBar_ClampPercent(-3));
    EXPECT_EQ(100, ProgressBar_ClampPercent(250));
    EXPECT_EQ(0, ProgressBar_ClampPercent(std::nanf("")));
}

TEST(SetupProgressBar, MadeOnceFollowsThePositionClampedAndDraws)
{
    ASSERT_TRUE(SharedWizard().Built);
    TForm* form = SharedWizard().Form;
    // This creates the bar shared by the whole process; the second call returns true and leaves
    // the same object in place.
    ASSERT_TRUE(SetupComponent_CreateProgressBar(form));
    TclStdProgressBar* bar = SetupComponent_ProgressBar();
    ASSERT_NE(nullptr, bar);
    EXPECT_TRUE(SetupComponent_CreateProgressBar(form)) << "a second call";
    EXPECT_EQ(bar, SetupComponent_ProgressBar()) << "makes nothing";
    EXPECT_FALSE(bar->Frame->GetVisible()) << "made hidden";

    SetupComponent_SetProgressBarTop(300);
    SetupComponent_ShowProgressBar(true);
    // With the top at 300 the frame is 452 wide and 16 high. The fill sits one pixel inside it at
    // 25, 301 and is 14 high, and the label lies below the frame at 320.
    EXPECT_EQ("24 300 476 316", BoundsText(bar->Frame->BoundsRect()));
    EXPECT_EQ(25, bar->Fill->GetLeft());
    EXPECT_EQ(301, bar->Fill->GetTop());
    EXPECT_EQ(14, bar->Fill->GetHeight());
    EXPECT_EQ("24 320 476 336", BoundsText(bar->Label->BoundsRect()));

    struct Row {
        int Percent;
        float Stored;
        int Fill;
        const wchar_t* Text;
    };
    // Clamping happens before the value is stored: -20 is stored as 0 and 140 as 100.
    const Row rows[] = {
        { 0, 0, 0, L"0.00 %" },
        { 50, 50, 225, L"50.00 %" },
        { 100, 100, 450, L"100.00 %" },
        { -20, 0, 0, L"0.00 %" },
        { 140, 100, 450, L"100.00 %" },
    };
    for (const Row& row : rows) {
        SetupComponent_SetProgress(row.Percent);
        EXPECT_EQ(row.Stored, bar->GetPosition()) << row.Percent;
        EXPECT_EQ(row.Fill, bar->Fill->GetWidth()) << row.Percent;
        EXPECT_EQ(row.Text, bar->Label->GetCaption()) << row.Percent;
    }

    SetupComponent_SetProgress(50);
    TRenderedImage image;
    ASSERT_TRUE(RenderControlTree(form, image));
    EXPECT_EQ(clBlack, image.Pixel(24, 308)) << "the frame";
    // At 50 % the fill is 225 pixels wide starting at x 25, so its last pixel is 25 + 225 - 1 =
    // 249.
    EXPECT_EQ(TColor(0xAB5A00), image.Pixel(25, 308)) << "the fill starts inside the frame";
    EXPECT_EQ(TColor(0xAB5A00), image.Pixel(249, 308)) << "its last pixel";
    EXPECT_EQ(clWhite, image.Pixel(251, 308)) << "the rest is empty";
    SetupComponent_ShowProgressBar(false);
    // Hiding the bar reaches each of its parts.
    EXPECT_FALSE(bar->Fill->GetVisible());
    EXPECT_FALSE(bar->Label->GetVisible());
}

TEST(SetupButtons, DialogButtonsAndMemo)
{
    ASSERT_TRUE(SharedWizard().Built);
    TclBoxCaptionButton* button = SharedWizard().Frame.LeftButton;
    EXPECT_EQ(100, button->GetWidth());
    EXPECT_EQ(24, button->GetHeight());
    EXPECT_EQ(clWhite, button->NormalBrushColor);
    EXPECT_EQ(clBlack, button->NormalPenColor);
    EXPECT_EQ(clGray, button->DisabledPenColor);
    EXPECT_EQ(clBlack, button->HoverColor);
    EXPECT_TRUE(button->GetEnabled());

    // A separate button is built and widened to 200, and its Box part must follow the new width.
    TclBoxCaptionButton* wide = SetupComponent_CreateDialogButton(SharedWizard().Form);
    ASSERT_NE(nullptr, wide);
    SetupComponent_WidenButton(wide);
    EXPECT_EQ(200, wide->GetWidth());
    EXPECT_EQ(200, wide->Box->GetWidth()) << "its parts follow";
    delete wide;

    TMemo* memo = SetupButtons_CreateMemo(SharedWizard().Form);
    ASSERT_NE(nullptr, memo);
    EXPECT_TRUE(memo->GetReadOnly());
    EXPECT_EQ(484, memo->GetWidth());
    EXPECT_EQ(akLeft | akTop | akRight | akBottom, memo->GetAnchors());
    delete memo;
    // A null owner yields no memo.
    EXPECT_EQ(nullptr, SetupButtons_CreateMemo(nullptr));
}

} // namespace
