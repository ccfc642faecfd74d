#include "capture_fixture.h"
#include "dxgicaptureform.h"
#include "dxgidrawutil.h"

#include "application.h"
#include "colors.h"
#include "forms.h"

namespace {

TEST(CaptureForm, IsASmallBlackBorderedFormOfTheApplication)
{
    TForm* form = CaptureForm_Create();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->GetOwner(), static_cast<TComponent*>(Application));
    EXPECT_EQ(form->GetColor(), clBlack);
    EXPECT_EQ(form->GetBorderStyle(), bsSingle);
    EXPECT_EQ(form->GetBorderIcons(), 0);
    EXPECT_TRUE(form->GetDoubleBuffered());
    EXPECT_FALSE(form->GetCtl3D());
    RECT client;
    ASSERT_TRUE(GetClientRect(form->GetHandle(), &client));
    EXPECT_EQ(client.right, 10);
    EXPECT_EQ(client.bottom, 10);
    const LONG_PTR style = GetWindowLongPtrW(form->GetHandle(), GWL_STYLE);
    EXPECT_EQ(style & WS_SYSMENU, 0) << "no border icons";
    EXPECT_NE(style & WS_BORDER, 0);

    ASSERT_TRUE(DxgiKernel_Init());
    form->Show();
    EXPECT_TRUE(Dxgi_OutputDrawToWindow(DxgiOutputFirst(), form->GetHandle()));
    DxgiKernel_Free();
    delete form;
}

} // namespace
