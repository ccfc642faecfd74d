/*
 * Tests small UI helpers: loading png and bitmap resources into TImage, frame and line shapes
 * sized from their owner, the arithmetic of centring forms and its use on the work area, the
 * screen, another form or the main form, removing a caption while keeping the client size, and the
 * optional child-form mask. Resource ids and picture sizes come from the generated art index.
 * Fixture tests place their controls on a shared shown form that is emptied after each test; the
 * other tests use local forms.
 */
#include "controlstestutil.h"

#include "bccomponentutil.h"
#include "bcimageutil.h"
#include "childformmaskutil.h"
#include "formutil.h"
#include "panelcontrol.h"
#include "screen.h"

#include "art_index.h"

#include <cstdlib>
#include <cstring>

namespace {

// Art of the program, looked up in the generated index rather than copied.
const ArtIndexEntry& Art(const char* format)
{
    // The first entry whose program and format both match is returned.
    for (const ArtIndexEntry& e : kArtIndex) {
        if (std::strcmp(e.Program, "RIMO") == 0 && std::strcmp(e.Format, format) == 0)
            return e;
    }
    // With no match, the test records a failure instead of aborting and gets a shared empty entry.
    static const ArtIndexEntry none = {};
    ADD_FAILURE() << "no " << format << " art";
    return none;
}

// The tests below expect every load with this id to fail.
constexpr int kMissingId = 29999;

// Formats as "left,top WxH"; for example, a line at left 12, top 40, 200 wide and 1 high gives
// "12,40 200x1".
std::string Bounds(const TControl* c)
{
    return std::to_string(c->GetLeft()) + "," + std::to_string(c->GetTop()) + " "
        + std::to_string(c->GetWidth()) + "x" + std::to_string(c->GetHeight());
}
constexpr int kNotAPngId = 29001; // a BINRES of the test program that holds text

TEST(BcImage, LoadsEitherKindAndFailsCleanly)
{
    const ArtIndexEntry& png = Art("png");
    const ArtIndexEntry& bmp = Art("bmp");
    const int pngId = std::atoi(png.Id);
    const int bmpId = std::atoi(bmp.Id);
    struct Case {
        const char* What;
        int Id;
        uint8_t Kind;
        bool Loads;
        int Width; // of the picture afterwards; -1: the one before, unchanged
        int Height;
    };
    const Case cases[] = {
        { "png", pngId, kBcImagePng, true, png.Width, png.Height },
        { "bitmap", bmpId, kBcImageBitmap, true, bmp.Width, bmp.Height },
        { "another kind is a bitmap", bmpId, 7, true, bmp.Width, bmp.Height },
        { "kind 0 is a bitmap", bmpId, 0, true, bmp.Width, bmp.Height },
        { "no png", kBcImageNone, kBcImagePng, false, -1, -1 },
        { "no bitmap", kBcImageNone, kBcImageBitmap, false, -1, -1 },
        { "missing png", kMissingId, kBcImagePng, false, 0, 0 },
        { "missing bitmap", kMissingId, kBcImageBitmap, false, 0, 0 },
        { "a bitmap's id asked for as png", bmpId, kBcImagePng, false, 0, 0 },
        { "data that is not a png", kNotAPngId, kBcImagePng, false, 0, 0 },
    };
    for (const Case& c : cases) {
        TImage image(nullptr);
        // Each case starts from a loaded png, so a failed load can be told apart by whether it
        // kept that picture or cleared it. kBcImageNone keeps it (-1 in the table), and the other
        // failures leave a 0x0 picture. Kinds 7 and 0 load as bitmaps.
        ASSERT_TRUE(BcImage_LoadImageResource(&image, pngId, kBcImagePng)) << "a picture before";
        const int beforeWidth = image.GetPicture()->Width();
        const int beforeHeight = image.GetPicture()->Height();
        EXPECT_EQ(c.Loads, BcImage_LoadImageResource(&image, c.Id, c.Kind)) << c.What;
        EXPECT_EQ(c.Width < 0 ? beforeWidth : c.Width, image.GetPicture()->Width()) << c.What;
        EXPECT_EQ(c.Height < 0 ? beforeHeight : c.Height, image.GetPicture()->Height()) << c.What;
    }
    // A null image control makes the png load return false.
    EXPECT_FALSE(BcImage_LoadPngResource(nullptr, pngId));
}

class UiHelpersTest : public ::testing::Test {
protected:
    // The shown form is shared; TearDown frees what each test put on it, so the next test starts
    // empty.
    void SetUp() override { Form = SharedShownForm(); }
    void TearDown() override { FreeFormContents(Form); }
    TForm* Form = nullptr;
};

TEST_F(UiHelpersTest, ResourceImageIsShownAtItsPicturesSize)
{
    const ArtIndexEntry& png = Art("png");
    TImage* image = BcImage_CreateResourceImage(Form, std::atoi(png.Id));
    ASSERT_NE(nullptr, image);
    EXPECT_EQ(Form, image->GetOwner());
    EXPECT_EQ(Form, image->GetParent());
    EXPECT_TRUE(image->GetVisible());
    EXPECT_TRUE(image->GetTransparent());
    EXPECT_EQ(png.Width, image->GetWidth());
    EXPECT_EQ(png.Height, image->GetHeight());

    TImage* empty = BcImage_CreateResourceImage(Form, kMissingId);
    ASSERT_NE(nullptr, empty) << "a picture that does not load still gives the control";
    EXPECT_TRUE(empty->GetPicture()->Empty());
}

TEST_F(UiHelpersTest, FrameShapeFollowsItsOwnersSize)
{
    auto* owner = new TPanel(Form);
    owner->SetBorderWidth(0);
    owner->SetBounds(0, 0, 500, 300);
    owner->SetParent(Form);
    ASSERT_EQ(500, owner->GetClientWidth());
    // The frame takes the owner's whole client area, clear inside and drawn with the given pen
    // width and colour.
    TShape* frame = BcComponent_CreateFrameShape(owner, 2, 0x123456);
    ASSERT_NE(nullptr, frame);
    EXPECT_EQ(owner, frame->GetOwner());
    EXPECT_EQ(owner, frame->GetParent());
    EXPECT_EQ("0,0 500x300", Bounds(frame));
    EXPECT_EQ(bsClear, frame->GetBrush().Style);
    EXPECT_EQ(2, frame->GetPen().Width);
    EXPECT_EQ(static_cast<TColor>(0x123456), frame->GetPen().Color);
    // The frame follows the owner's new size, 500x300 to 380x240, without being set again.
    owner->SetBounds(0, 0, 380, 240);
    EXPECT_EQ("0,0 380x240", Bounds(frame));

    // The resulting bounds "12,40 200x1" show the argument order: top 40, then left 12, then width
    // 200, with a fixed height of 1.
    TShape* line = BcComponent_CreateLineShape(owner, 40, 12, 200, 0x00AA00);
    ASSERT_NE(nullptr, line);
    EXPECT_EQ(owner, line->GetParent());
    EXPECT_EQ("12,40 200x1", Bounds(line));
    EXPECT_EQ(static_cast<TColor>(0x00AA00), line->GetPen().Color);
    EXPECT_EQ(static_cast<TColor>(0x00AA00), line->GetBrush().Color);
    TRenderedImage rendered;
    // Drawing the owner's tree checks what is really painted: row 40 is the line's colour, row 41
    // is not, and columns 0 and 379 are the frame at its new size.
    ASSERT_TRUE(RenderControlTree(owner, rendered));
    EXPECT_EQ(static_cast<TColor>(0x00AA00), rendered.Pixel(100, 40));
    EXPECT_NE(static_cast<TColor>(0x00AA00), rendered.Pixel(100, 41)) << "one pixel high";
    EXPECT_EQ(static_cast<TColor>(0x123456), rendered.Pixel(0, 100)) << "the frame at the new size";
    EXPECT_EQ(static_cast<TColor>(0x123456), rendered.Pixel(379, 100));
}

// The origin is area.left + (area width - width) / 2, and likewise for y, with C++ division
// truncating toward zero. For example: (1920-920)/2 = 500; (1040-743)/2 = 148.5, giving 148;
// (800-811)/2 = -5.5, giving -5 and not -6; -1280 + (1280-200)/2 = -740.
TEST(FormCentring, OriginTruncatesEachHalfTowardZero)
{
    struct Case {
        RECT Area;
        int Width;
        int Height;
        POINT Origin;
    };
    const Case cases[] = {
        { { 0, 0, 1920, 1040 }, 920, 743, { 500, 148 } },
        { { 100, 50, 1100, 850 }, 11, 10, { 594, 445 } },
        { { 0, 0, 800, 600 }, 811, 600, { -5, 0 } }, // 11 wider: 5 left of the area
        { { 0, 0, 800, 600 }, 813, 603, { -6, -1 } },
        { { -1280, 0, 0, 1024 }, 200, 100, { -740, 462 } },
    };
    for (const Case& c : cases) {
        const POINT p = Form_CenteredOrigin(c.Area, c.Width, c.Height);
        EXPECT_EQ(c.Origin.x, p.x) << c.Width << "x" << c.Height;
        EXPECT_EQ(c.Origin.y, p.y) << c.Width << "x" << c.Height;
    }
}

// A work area smaller than the screen, so that the two centrings differ; the
// one found before is set again when the scope ends, however the test ends.
class SmallerWorkArea {
public:
    SmallerWorkArea()
    {
        // set_ is true only if the old area was saved, the new one was set, and reading it back
        // gives exactly Area.
        saved_ = SystemParametersInfoW(SPI_GETWORKAREA, 0, &before_, 0) != FALSE;
        RECT check = {};
        set_ = saved_ && SystemParametersInfoW(SPI_SETWORKAREA, 0, &Area, 0)
            && SystemParametersInfoW(SPI_GETWORKAREA, 0, &check, 0) && EqualRect(&check, &Area);
    }
    ~SmallerWorkArea()
    {
        // The area is restored only if it was saved, so a failed read never writes an empty
        // rectangle.
        if (saved_)
            SystemParametersInfoW(SPI_SETWORKAREA, 0, &before_, 0);
    }
    SmallerWorkArea(const SmallerWorkArea&) = delete;
    SmallerWorkArea& operator=(const SmallerWorkArea&) = delete;
    // True when the smaller area was set and reads back.
    bool Set() const { return set_; }

    // Declared before before_, saved_ and set_, so Area is filled in before the constructor body
    // uses it. The insets (100 left, 60 top, 20 right, 80 bottom) differ on each side, so its
    // centre differs from the screen's on both axes.
    RECT Area = { 100, 60, Screen->GetWidth() - 20, Screen->GetHeight() - 80 };

private:
    RECT before_ = {};
    bool saved_ = false;
    bool set_ = false;
};

TEST(WorkArea, CentresOnTheWorkAreaTheScreenOrAnotherForm)
{
    SmallerWorkArea work;
    ASSERT_TRUE(work.Set()) << "the work area cannot be set and read back";
    TForm box(nullptr); // never shown: centring needs no window on screen
    box.SetBorderStyle(bsNone);
    box.SetBounds(0, 0, 301, 211);
    const RECT screen = { 0, 0, Screen->GetWidth(), Screen->GetHeight() };
    Form_CenterOnWorkArea(&box);
    POINT expected = Form_CenteredOrigin(work.Area, 301, 211);
    EXPECT_EQ(expected.x, box.GetLeft());
    EXPECT_EQ(expected.y, box.GetTop());

    // The test expects centring on the screen when no other form is given, not on the work area.
    Form_CenterOnForm(&box, nullptr);
    expected = Form_CenteredOrigin(screen, 301, 211);
    EXPECT_EQ(expected.x, box.GetLeft()) << "no other form: the screen, not the work area";
    EXPECT_EQ(expected.y, box.GetTop());

    TForm other(nullptr);
    other.SetBorderStyle(bsNone);
    other.SetBounds(40, 30, 500, 400);
    Form_CenterOnForm(&box, &other);
    // The box is centred on the other form's bounds: 40 + (500-301)/2 = 139 and 30 + (400-211)/2 =
    // 124.
    EXPECT_EQ(40 + (500 - 301) / 2, box.GetLeft());
    EXPECT_EQ(30 + (400 - 211) / 2, box.GetTop());

    // The bounds are reset, so this result cannot come from the earlier centring.
    box.SetBounds(0, 0, 301, 211);
    Form_CenterOnMainForm(&box);
    TForm* main = Application->GetMainForm();
    // When the program has no main form, the test expects the screen to be used.
    expected = Form_CenteredOrigin(main ? main->BoundsRect() : screen, 301, 211);
    EXPECT_EQ(expected.x, box.GetLeft());
    EXPECT_EQ(expected.y, box.GetTop());

    // Null forms only have to return; there is nothing to check.
    Form_CenterOnWorkArea(nullptr);
    Form_CenterOnForm(nullptr, &other);
}

TEST(FormCaption, RemovedCaptionKeepsTheClientSizeAsTheSize)
{
    TForm form(nullptr);
    form.SetBorderStyle(bsSingle);
    form.SetBounds(50, 50, 300, 200);
    HWND window = form.GetHandle();
    ASSERT_NE(nullptr, window);
    ASSERT_NE(0, GetWindowLongW(window, GWL_STYLE) & WS_CAPTION);
    const int clientWidth = form.GetClientWidth();
    const int clientHeight = form.GetClientHeight();
    // The caption must take room, or the size comparison below would prove nothing.
    ASSERT_LT(clientHeight, 200) << "the caption takes room";
    Form_RemoveCaption(&form);
    EXPECT_EQ(0, GetWindowLongW(window, GWL_STYLE) & WS_CAPTION);
    // With the caption gone, the form's outer size becomes its former client size.
    EXPECT_EQ(clientWidth, form.GetWidth());
    EXPECT_EQ(clientHeight, form.GetHeight());
    Form_RemoveCaption(nullptr);
}

// ChildFormMask_Control is a global; ChildFormMask_SetVisible changes only the control it points
// to, and does nothing while it is null.
TEST_F(UiHelpersTest, ChildFormMaskShowsAndHidesOnlyARegisteredMask)
{
    ASSERT_EQ(nullptr, ChildFormMask_Control) << "no program registers one";
    ChildFormMask_SetVisible(true);
    auto* mask = new TPanel(Form);
    mask->SetParent(Form);
    mask->SetVisible(false);
    ChildFormMask_Control = mask;
    ChildFormMask_SetVisible(true);
    EXPECT_TRUE(mask->GetVisible());
    ChildFormMask_SetVisible(false);
    EXPECT_FALSE(mask->GetVisible());
    // Cleared before TearDown frees the panel, so the global does not point at a freed control in
    // later tests.
    ChildFormMask_Control = nullptr;
    ChildFormMask_SetVisible(true);
    EXPECT_FALSE(mask->GetVisible());
}

} // namespace
