#include "controlstestutil.h"

#include "tclcustomframe.h"

namespace {

constexpr TColor kKey = 0x010101;

class CustomFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Form = SharedShownForm();
        Frame = new TclCustomFrame(Form);
        Frame->SetBounds(30, 30, 120, 80);
        Frame->SetColor(kKey);
    }
    void TearDown() override { FreeFormContents(Form); }
    bool Layered() { return (GetWindowLongPtrW(Frame->GetHandle(), GWL_EXSTYLE) & WS_EX_LAYERED) != 0; }
    // The colour key and flags the system holds for the frame; false when it holds none.
    bool KeyReadBack(COLORREF& key, DWORD& flags)
    {
        BYTE alpha = 0;
        return GetLayeredWindowAttributes(Frame->GetHandle(), &key, &alpha, &flags) != FALSE;
    }

    TForm* Form = nullptr;
    TclCustomFrame* Frame = nullptr;
};

TEST_F(CustomFrameTest, ColourKeySwitchesTheLayeredStyle)
{
    Frame->SetParent(Form);
    EXPECT_FALSE(Layered());
    Frame->SetTransparentColorValue(kKey);
    EXPECT_FALSE(Layered()) << "a key alone changes nothing while it is off";
    Frame->SetTransparentColor(true);
    ASSERT_TRUE(Layered());
    COLORREF key = 0;
    DWORD flags = 0;
    ASSERT_TRUE(KeyReadBack(key, flags));
    EXPECT_EQ(ColorToRGB(kKey), key);
    EXPECT_EQ(static_cast<DWORD>(LWA_COLORKEY), flags);

    Frame->SetTransparentColorValue(0x00FF00);
    ASSERT_TRUE(KeyReadBack(key, flags));
    EXPECT_EQ(static_cast<COLORREF>(0x00FF00), key);

    // The same state again applies nothing: a style taken off by hand stays off.
    SetWindowLongPtrW(
        Frame->GetHandle(), GWL_EXSTYLE, GetWindowLongPtrW(Frame->GetHandle(), GWL_EXSTYLE) & ~WS_EX_LAYERED);
    Frame->SetTransparentColor(true);
    EXPECT_FALSE(Layered());
    Frame->SetTransparentColor(false);
    Frame->SetTransparentColor(true);
    EXPECT_TRUE(Layered());
    Frame->SetTransparentColor(false);
    EXPECT_FALSE(Layered());
    EXPECT_FALSE(Frame->GetTransparentColor());
    EXPECT_EQ(static_cast<TColor>(0x00FF00), Frame->GetTransparentColorValue());
}

TEST_F(CustomFrameTest, KeySetBeforeTheWindowExistsIsAppliedWhenItIsMade)
{
    Frame->SetTransparentColorValue(kKey);
    Frame->SetTransparentColor(true); // no parent yet: no window
    EXPECT_FALSE(Frame->HandleAllocated());
    Frame->SetParent(Form);
    ASSERT_TRUE(Frame->HandleAllocated());
    EXPECT_TRUE(Layered());
    COLORREF key = 0;
    DWORD flags = 0;
    ASSERT_TRUE(KeyReadBack(key, flags));
    EXPECT_EQ(ColorToRGB(kKey), key);
}

// The system keys out what the frame paints in its key colour. Wine 8 draws no
// colour key on a child window (measured: the key colour shows), so the screen
// cannot tell a keyed frame from one that never painted the key: the frame's
// own picture must carry the key where the parent should show, and the screen
// its other colours as they are.
TEST_F(CustomFrameTest, FramePaintsItsKeyWhereTheParentShouldShowAndItsColoursElsewhere)
{
    Frame->SetTransparentColorValue(kKey);
    Frame->SetTransparentColor(true);
    Frame->SetParent(Form);
    new TSolid(Form, Frame, clRed, RECT { 60, 0, 60, 80 });
    Form->Repaint();
    Frame->Repaint();
    Pump(200);
    TRenderedImage image;
    ASSERT_TRUE(RenderControlTree(Frame, image));
    EXPECT_EQ(kKey, image.Pixel(20, 40)) << std::hex << image.Pixel(20, 40);
    EXPECT_EQ(clRed, image.Pixel(90, 40)) << std::hex << image.Pixel(90, 40);
    EXPECT_EQ(clRed, ScreenPixel(ScreenPointOf(Frame, 90, 40)));
}

TEST_F(CustomFrameTest, GeometryOperationsActOnTheFrame)
{
    Frame->SetParent(Form);
    Frame->SetLeft(11);
    Frame->SetTop(12);
    Frame->SetWidth(130);
    Frame->SetHeight(90);
    RECT r;
    GetWindowRect(Frame->GetHandle(), &r);
    MapWindowPoints(HWND_DESKTOP, Form->GetHandle(), reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(11, r.left);
    EXPECT_EQ(12, r.top);
    EXPECT_EQ(130, r.right - r.left);
    EXPECT_EQ(90, r.bottom - r.top);
    EXPECT_EQ(130, Frame->GetWidth());
    Frame->SetVisible(false);
    EXPECT_FALSE(IsWindowVisible(Frame->GetHandle()));
    EXPECT_FALSE(Frame->GetVisible());
}

} // namespace
