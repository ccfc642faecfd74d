#include "dxgikernelfun.h"
#include "dxgistandin.h"
#include "ledmonitorutil.h"
#include "ledstripkernelfun.h"
#include "pagedisplayautoutil.h"
#include "tclmonitorpanel.h"
#include "uitestutil.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr int kBar = 128;
constexpr COLORREF kPicture = RGB(0x30, 0x80, 0xC0);

// A letterboxed full-screen picture on the outputs, the program's own window
// over the top bars: a snapshot that still shows the window finds a top bar
// only as high as the window's top.
class AutoDetection : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        Screen = new PaintedScreen(StandinDxgi_OutputsArea());
        Screen->Show(false);
        Form = NewShownForm(0, 40, StandinDxgi_OutputsArea().right, 60);
        Form->SetColor(clRed);
        Pump(50);
    }
    static void TearDownTestSuite()
    {
        delete Form;
        delete Screen;
        Form = nullptr;
        Screen = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(StandinDxgi().Ok()) << "the DXGI stand-in is not loaded";
        ASSERT_TRUE(LedStripKernel_CreateMonitorList());
        const RECT area = StandinDxgi_OutputsArea();
        Screen->Paint({ { { 0, 0, Screen->Width, Screen->Height }, RGB(0, 0, 0) },
            { { 0, kBar, area.right, area.bottom - kBar }, kPicture } });
        if (IsIconic(Form->GetHandle()))
            ShowWindow(Form->GetHandle(), SW_RESTORE);
        Form->SetLeft(0);
        Form->Show();
        Pump(100);
    }
    void TearDown() override
    {
        LedStripKernel_DestroyMonitorList();
        DxgiKernel_Free();
        SetEnvironmentVariableA(STANDIN_DXGI_OUTPUTS_VAR, nullptr);
    }
    static void UseOutputs(const char* layout)
    {
        SetEnvironmentVariableA(STANDIN_DXGI_OUTPUTS_VAR, layout);
        ASSERT_TRUE(DxgiKernel_Init());
        LedStripKernel_RebuildMonitors();
        ASSERT_NE(nullptr, LedStripKernel_FindMonitor(static_cast<int32_t>(strlen(layout)))) << layout;
    }

    static PaintedScreen* Screen;
    static TForm* Form;
};
PaintedScreen* AutoDetection::Screen = nullptr;
TForm* AutoDetection::Form = nullptr;

TEST_F(AutoDetection, FindsTheBarsOfEveryMonitorBehindTheHiddenWindow)
{
    // Monitors 1 to 3 of one, two and three outputs.
    for (const char* layout : { "a", "aa", "aaa" }) {
        ASSERT_NO_FATAL_FAILURE(UseOutputs(layout));
        const int count = static_cast<int>(strlen(layout));
        PageDisplay_AutoDetectAll(Form);
        for (int n = 1; n <= count; ++n) {
            const PictureInsets insets = LedMonitor_Insets(LedStripKernel_FindMonitor(n));
            EXPECT_EQ(kBar, insets.Top) << layout << " monitor " << n;
            EXPECT_EQ(kBar, insets.Bottom) << layout << " monitor " << n;
            EXPECT_EQ(0, insets.Left) << layout << " monitor " << n;
        }
        EXPECT_TRUE(PageDisplay_WindowShowing(Form->GetHandle())) << "the window is shown again";
    }
}

TEST_F(AutoDetection, AMinimisedWindowStaysMinimised)
{
    ASSERT_NO_FATAL_FAILURE(UseOutputs("a"));
    // Measured: without a window manager Wine leaves a minimised window's
    // picture where it was, so it goes beside the outputs first.
    Form->SetLeft(StandinDxgi_OutputsArea().right + 40);
    ShowWindow(Form->GetHandle(), SW_MINIMIZE);
    Pump(100);
    ASSERT_FALSE(PageDisplay_WindowShowing(Form->GetHandle()));
    PageDisplay_AutoDetectAll(Form);
    EXPECT_TRUE(IsIconic(Form->GetHandle()));
    EXPECT_EQ(kBar, LedMonitor_Insets(LedStripKernel_FindMonitor(1)).Top);
}

TEST_F(AutoDetection, AMonitorWithoutSnapshotLosesItsInsets)
{
    ASSERT_NO_FATAL_FAILURE(UseOutputs("a"));
    clLedMonitor* monitor = LedStripKernel_FindMonitor(1);
    LedMonitor_SetInsets(monitor, { 30, 30, 7, 7 });
    clDxgiOutput* output = monitor->Output;
    monitor->Output = nullptr; // a monitor whose picture cannot be had
    PageDisplay_AutoDetectAll(nullptr);
    const PictureInsets insets = LedMonitor_Insets(monitor);
    EXPECT_EQ(0, insets.Top);
    EXPECT_EQ(0, insets.Left);
    monitor->Output = output;
}

// The panel's own form stands beside the outputs, out of their picture.
TEST_F(AutoDetection, PreviewShowsTheColourBandsOfItsMonitorOnly)
{
    ASSERT_NO_FATAL_FAILURE(UseOutputs("aa"));
    const RECT area = StandinDxgi_OutputsArea();
    const int half = area.right / 2;
    // Monitor 1 (the left half of the outputs): red left, green right.
    Screen->Paint({ { { 0, 0, half / 2, area.bottom }, RGB(255, 0, 0) },
        { { half / 2, 0, half, area.bottom }, RGB(0, 255, 0) },
        { { half, 0, area.right, area.bottom }, RGB(0, 0, 255) } });
    Pump(50);
    TForm* form = NewShownForm(area.right + 40, 300, 400, 200);
    form->SetColor(clGray);
    auto* bound = new TclMonitorPanel(form);
    bound->SetBounds(10, 10, 100, 102);
    bound->SetParent(form);
    auto* unbound = new TclMonitorPanel(form);
    unbound->SetBounds(200, 10, 100, 102);
    unbound->SetParent(form);
    bound->BoundMonitor = LedStripKernel_FindMonitor(1);
    ASSERT_NE(nullptr, bound->BoundMonitor);

    TRenderedImage image;
    ASSERT_TRUE(RenderControlTree(form, image));
    EXPECT_EQ(RGB(255, 0, 0), image.Pixel(10 + 20, 60)) << std::hex << image.Pixel(30, 60);
    EXPECT_EQ(RGB(0, 255, 0), image.Pixel(10 + 80, 60)) << std::hex << image.Pixel(90, 60);
    EXPECT_EQ(clGray, image.Pixel(200 + 50, 60)) << "an unbound panel shows its background";

    // Monitors freed by a rebuild or a suspend are never read again.
    LedStripKernel_ClearMonitors();
    ASSERT_TRUE(RenderControlTree(form, image));
    EXPECT_EQ(clGray, image.Pixel(10 + 20, 60));
    delete form;
}

TEST(WindowShowing, FollowsTheWindowsRealState)
{
    EXPECT_FALSE(PageDisplay_WindowShowing(nullptr));
    TForm* form = SharedShownForm();
    EXPECT_TRUE(PageDisplay_WindowShowing(form->GetHandle()));
}

} // namespace
