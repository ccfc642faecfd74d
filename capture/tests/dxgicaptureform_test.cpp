/*
 * Checks that CaptureForm_Create makes a 10 x 10 black popup owned by Application, with no border,
 * caption, border icons or 3D look and with double buffering. It also checks that
 * CaptureForm_ShowAt places and shows the form, taking its last two arguments as width and height,
 * and that the first DXGI output can then be drawn into it.
 */
#include "capture_fixture.h"
#include "dxgicaptureform.h"
#include "dxgidrawutil.h"

#include "application.h"
#include "colors.h"
#include "forms.h"

namespace {

TEST(CaptureForm, IsASmallBlackFramelessFormOfTheApplicationShownWhereAsked)
{
    TForm* form = CaptureForm_Create();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->GetOwner(), static_cast<TComponent*>(Application));
    EXPECT_EQ(form->GetColor(), clBlack);
    EXPECT_EQ(form->GetBorderStyle(), bsNone);
    EXPECT_EQ(form->GetBorderIcons(), 0);
    EXPECT_TRUE(form->GetDoubleBuffered());
    EXPECT_FALSE(form->GetCtl3D());
    RECT client;
    ASSERT_TRUE(GetClientRect(form->GetHandle(), &client));
    EXPECT_EQ(client.right, 10);
    EXPECT_EQ(client.bottom, 10);
    const LONG_PTR style = GetWindowLongPtrW(form->GetHandle(), GWL_STYLE);
    EXPECT_EQ(style & WS_CAPTION, 0) << "made without a caption";
    EXPECT_EQ(style & WS_SYSMENU, 0) << "no border icons";
    EXPECT_NE(style & WS_POPUP, 0);

    // Width 40 and height 50 from (20, 30) give the window rectangle (20, 30)-(60, 80).
    CaptureForm_ShowAt(form, 20, 30, 40, 50);
    RECT window;
    ASSERT_TRUE(GetWindowRect(form->GetHandle(), &window));
    EXPECT_EQ(window.left, 20);
    EXPECT_EQ(window.top, 30);
    EXPECT_EQ(window.right, 60);
    EXPECT_EQ(window.bottom, 80);
    EXPECT_TRUE(IsWindowVisible(form->GetHandle()));
    EXPECT_TRUE(form->GetVisible());

    ASSERT_TRUE(DxgiKernel_Init());
    EXPECT_TRUE(Dxgi_OutputDrawToWindow(DxgiOutputFirst(), form->GetHandle()));
    DxgiKernel_Free();
    delete form;
}

} // namespace
