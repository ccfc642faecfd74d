/*
 * Renders picture controls (images, labels, shapes and panels) onto a form that is never shown and
 * checks single pixels and the bounds of drawn "ink" against the expected geometry. Canvas gives
 * each test a borderless form of one colour, and the render hook paints its control tree into an
 * image whose pixels compare as TColor. Ink and InkCount measure where and how much is drawn, and
 * GdiExtent measures text on its own so label sizes can be checked against it. The last test uses
 * a shown form to check that clicks and the cursor reach an image.
 */
#include "imagecontrol.h"
#include "labelcontrol.h"
#include "panelcontrol.h"
#include "pngimage.h"
#include "renderhook.h"
#include "resourcestream.h"
#include "shapecontrol.h"
#include "uitestutil.h"

#include <gtest/gtest.h>

namespace {

constexpr int kPngId = 101; // 2x2 RGBA: red, green at alpha 128 / clear, (1,2,3)
constexpr int kBitmapId = 102; // 3x2, 24 bits; bottom-left and top-right are magenta
constexpr TColor kMagenta = 0xFF00FF;
constexpr TColor kGrey = 0x808080;

// A borderless form of one colour that is never shown: the render hook paints it.
struct Canvas {
    // Every control a test creates with this form as owner is freed with it when the Canvas goes
    // out of scope.
    TForm form { nullptr };
    Canvas(int w, int h, TColor colour)
    {
        form.SetBorderStyle(bsNone);
        form.SetBounds(0, 0, w, h);
        form.SetColor(colour);
    }
    TRenderedImage Render()
    {
        TRenderedImage image;
        // A failed render is recorded as a test failure but still returns the image, so the pixel
        // checks after it also run.
        EXPECT_TRUE(RenderControlTree(&form, image));
        return image;
    }
};

bool LoadTestPng(TPicture* picture)
{
    TResourceStream stream(GetModuleHandleW(nullptr), kPngId, L"BINRES");
    TPngImage png;
    // The && short-circuits: a failed decode never reaches Assign.
    return png.LoadFromStream(stream) && picture->Assign(png);
}

// The smallest rectangle holding every pixel that differs from `background`.
RECT Ink(const TRenderedImage& image, TColor background, const RECT& within)
{
    // Starts inverted (left at the right edge, right at the left edge) so the first ink pixel sets
    // all four sides; with no ink the result stays inverted and is empty.
    RECT ink = { within.right, within.bottom, within.left, within.top };
    for (int y = within.top; y < within.bottom; ++y)
        for (int x = within.left; x < within.right; ++x)
            if (image.Pixel(x, y) != background) {
                ink.left = std::min<LONG>(ink.left, x);
                ink.top = std::min<LONG>(ink.top, y);
                // Right and bottom are exclusive: ink in columns 3..5 gives left 3 and right 6.
                ink.right = std::max<LONG>(ink.right, x + 1);
                ink.bottom = std::max<LONG>(ink.bottom, y + 1);
            }
    return ink;
}

int InkCount(const TRenderedImage& image, TColor background, const RECT& within)
{
    int n = 0;
    for (int y = within.top; y < within.bottom; ++y)
        for (int x = within.left; x < within.right; ++x)
            n += image.Pixel(x, y) != background;
    return n;
}

// Text extent as GDI gives it for the font, measured apart from the label.
SIZE GdiExtent(TFont& font, const std::wstring& text)
{
    HDC dc = GetDC(nullptr);
    // Selects the font into a screen DC and puts the previous object back before the DC is
    // released.
    HGDIOBJ old = SelectObject(dc, font.Handle());
    SIZE size {};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return size;
}

TLabel* NewLabel(TWinControl* parent, const std::wstring& text)
{
    auto* label = new TLabel(parent);
    // The font is set before parenting and captioning, so the first measurement already uses it; a
    // negative height is a character height in GDI terms.
    label->GetFont()->SetName(L"Arial");
    label->GetFont()->SetHeight(-13);
    label->SetParent(parent);
    label->SetCaption(text);
    return label;
}

TEST(Image, BlendsItsPngOverTheParentAndStretchesWhenAsked)
{
    Canvas c(60, 40, clBlue);
    auto* image = new TImage(&c.form);
    ASSERT_TRUE(LoadTestPng(image->GetPicture()));
    image->SetBounds(10, 10, 20, 20);
    image->SetParent(&c.form);

    TRenderedImage plain = c.Render();
    // The control spans x and y 10..29; without stretching the 2x2 picture covers only (10..11,
    // 10..11).
    EXPECT_EQ(plain.Pixel(10, 10), clRed) << "2x2 picture at the top left";
    EXPECT_EQ(plain.Pixel(11, 11), 0x030201) << "(1,2,3) as 0x00BBGGRR";
    EXPECT_EQ(plain.Pixel(10, 11), clBlue) << "its clear pixel shows the parent";
    EXPECT_EQ(plain.Pixel(15, 15), clBlue) << "no stretching: the rest of the control is see-through";

    image->SetStretch(true);
    TRenderedImage stretched = c.Render();
    // Stretched to 20x20, each source pixel covers a 10x10 block, so (19,19) is the last pixel of
    // the red block.
    EXPECT_EQ(stretched.Pixel(19, 19), clRed) << "top-left quarter is the red pixel";
    EXPECT_EQ(stretched.Pixel(12, 25), clBlue) << "bottom-left quarter is clear";
    EXPECT_EQ(stretched.Pixel(25, 25), 0x030201);
    const TColor half = stretched.Pixel(25, 15); // green at alpha 128 over blue
    // Green at alpha 128 over blue gives green about 128 and blue about 255*127/255 = 127; in
    // 0x00BBGGRR green is bits 8..15 and blue bits 16..23.
    EXPECT_NEAR((half >> 8) & 0xFF, 128, 2);
    EXPECT_NEAR((half >> 16) & 0xFF, 127, 2);
    EXPECT_EQ(stretched.Pixel(31, 15), clBlue) << "nothing outside the control";
}

TEST(Image, AutoSizeFollowsThePictureAndConstraints)
{
    Canvas c(60, 40, clWhite);
    auto* image = new TImage(&c.form);
    image->SetParent(&c.form);
    image->SetAutoSize(true);
    // 105 is whatever width the image had before a picture was loaded.
    EXPECT_EQ(image->GetWidth(), 105) << "an empty picture leaves the size alone";
    ASSERT_TRUE(image->GetPicture()->LoadFromResourceID(GetModuleHandleW(nullptr), kBitmapId));
    EXPECT_EQ(image->GetWidth(), 3);
    EXPECT_EQ(image->GetHeight(), 2);
    image->SetAutoSize(false);
    image->SetBounds(0, 0, 30, 20);
    ASSERT_TRUE(LoadTestPng(image->GetPicture()));
    EXPECT_EQ(image->GetWidth(), 30) << "without auto size a new picture keeps the size";
    image->Constraints.SetMinWidth(8);
    image->SetAutoSize(true);
    // The 2x2 PNG asks for width 2, and the minimum width of 8 raises it.
    EXPECT_EQ(image->GetWidth(), 8) << "constraints apply after auto size";
    EXPECT_EQ(image->GetHeight(), 2);
}

TEST(Image, TransparentBitmapLeavesOutItsBottomLeftColour)
{
    // Builds a fresh canvas for each mode so the two renders share nothing.
    for (bool transparent : { false, true }) {
        Canvas c(20, 10, clLime);
        auto* image = new TImage(&c.form);
        ASSERT_TRUE(image->GetPicture()->LoadFromResourceID(GetModuleHandleW(nullptr), kBitmapId));
        image->SetBounds(0, 0, 6, 4);
        image->SetStretch(true);
        image->SetTransparent(transparent);
        image->SetParent(&c.form);
        TRenderedImage r = c.Render();
        EXPECT_EQ(r.Pixel(0, 0), clRed) << transparent;
        EXPECT_EQ(r.Pixel(2, 0), 0x302010) << transparent;
        EXPECT_EQ(r.Pixel(0, 3), transparent ? clLime : kMagenta) << transparent;
        // Stretched 3x2 into 6x4, each source pixel is a 2x2 block: (0,3) is from the bottom-left
        // pixel and (5,0) from the top-right, both magenta.
        EXPECT_EQ(r.Pixel(5, 0), transparent ? clLime : kMagenta) << "every key pixel, not just the corner";
    }
}

TEST(Label, AutoSizeMeasuresOneTwoAndEmptyLines)
{
    Canvas c(300, 100, clWhite);
    TLabel* label = NewLabel(&c.form, L"Brightness");
    const SIZE one = GdiExtent(*label->GetFont(), L"Brightness");
    EXPECT_EQ(label->GetWidth(), one.cx);
    EXPECT_EQ(label->GetHeight(), one.cy);

    label->SetCaption(L"LED\r\nBrightness");
    EXPECT_EQ(label->GetWidth(), one.cx) << "the widest line";
    EXPECT_EQ(label->GetHeight(), 2 * one.cy);

    label->SetCaption(L"");
    // An empty caption still measures as one line, the width of a single blank.
    EXPECT_EQ(label->GetWidth(), GdiExtent(*label->GetFont(), L" ").cx)
        << "an empty text measures as a blank";
    EXPECT_EQ(label->GetHeight(), one.cy);

    label->SetCaption(L"R&D");
    EXPECT_EQ(label->GetWidth(), GdiExtent(*label->GetFont(), L"R&D").cx) << "'&' is text, not a prefix";

    label->GetFont()->SetHeight(-20);
    EXPECT_GT(label->GetHeight(), one.cy) << "a font change measures again";
}

TEST(Label, WordWrapKeepsTheWidthAndGrowsTheHeightWithinConstraints)
{
    Canvas c(300, 200, clWhite);
    TLabel* label = NewLabel(&c.form, L"x");
    // The height of one line with this font, used as the unit for the wrapped heights below.
    const int line = label->GetHeight();
    label->SetAutoSize(false);
    label->SetWidth(80);
    label->SetWordWrap(true);
    label->SetCaption(L"one two three four five six seven");
    // Auto size is turned back on after the width is fixed: with word wrap it keeps the width and
    // only grows the height.
    label->SetAutoSize(true);
    EXPECT_EQ(label->GetWidth(), 80);
    EXPECT_GE(label->GetHeight(), 3 * line) << "wrapped onto several lines";
    // The height is a whole number of lines.
    EXPECT_EQ(label->GetHeight() % line, 0);

    label->Constraints.SetMaxHeight(2 * line);
    label->SetCaption(L"one two three four five six seven eight");
    EXPECT_EQ(label->GetHeight(), 2 * line) << "the maximum height wins";

    TLabel* fixed = NewLabel(&c.form, L"x");
    // Equal minimum and maximum heights fix the height at 26.
    fixed->Constraints.SetMinHeight(26);
    fixed->Constraints.SetMaxHeight(26);
    fixed->SetCaption(L"Reverse");
    EXPECT_EQ(fixed->GetHeight(), 26) << "min = max height: the width still follows the text";
    EXPECT_EQ(fixed->GetWidth(), GdiExtent(*fixed->GetFont(), L"Reverse").cx);
}

TEST(Label, LayoutAlignmentAndBackground)
{
    Canvas c(200, 60, clBlack);
    TLabel* label = NewLabel(&c.form, L"OK");
    label->GetFont()->SetColor(clWhite);
    label->SetAutoSize(false);
    label->SetBounds(20, 10, 100, 40);
    label->SetColor(kGrey);

    TRenderedImage r = c.Render();
    // The label covers x 20..119 and y 10..49, so (119,49) is its bottom-right pixel.
    EXPECT_EQ(r.Pixel(119, 49), kGrey) << "an opaque label fills itself";
    const RECT topLeft = Ink(r, kGrey, RECT { 20, 10, 120, 50 });
    // Default layout puts the text at the top left, within a few pixels of the label's corner
    // (20,10).
    EXPECT_LE(topLeft.left, 23);
    EXPECT_LE(topLeft.top, 14);

    label->SetTransparent(true);
    label->SetLayout(tlCenter);
    label->SetAlignment(taCenter);
    r = c.Render();
    EXPECT_EQ(r.Pixel(119, 49), clBlack) << "a transparent label shows its parent";
    const RECT centred = Ink(r, clBlack, RECT { 20, 10, 120, 50 });
    // The label's centre is (20 + 100/2, 10 + 40/2) = (70, 30); the vertical check allows more
    // slack because of font ascent and descent.
    EXPECT_NEAR((centred.left + centred.right) / 2.0, 70, 2);
    EXPECT_NEAR((centred.top + centred.bottom) / 2.0, 30, 3);
}

TEST(Label, BoldAndUnderlineShowInTheInk)
{
    Canvas c(200, 40, clWhite);
    TLabel* label = NewLabel(&c.form, L"Header");
    label->GetFont()->SetColor(clBlack);
    label->SetLeft(10);
    label->SetTop(5);
    const RECT area = { 0, 0, 200, 40 };
    const TRenderedImage plain = c.Render();
    const int plainInk = InkCount(plain, clWhite, area);

    label->GetFont()->SetStyle(fsBold);
    // Bold must add more than 10% ink; with integer division 100 plain pixels need more than 110.
    EXPECT_GT(InkCount(c.Render(), clWhite, area), plainInk * 11 / 10);

    label->GetFont()->SetStyle(fsUnderline);
    const TRenderedImage underlined = c.Render();
    const RECT ink = Ink(underlined, clWhite, area);
    // Ink rows are scanned across the bounding box of all ink; a run resets to 0 at each
    // background pixel.
    int longest = 0; // the longest run of ink along one row: the underline
    for (int y = ink.top; y < ink.bottom; ++y) {
        int run = 0;
        for (int x = ink.left; x < ink.right; ++x) {
            run = underlined.Pixel(x, y) != clWhite ? run + 1 : 0;
            longest = std::max(longest, run);
        }
    }
    // The underline spans nearly the whole auto-sized label width.
    EXPECT_GE(longest, label->GetWidth() - 2);
}

struct ShapeCase {
    const char* name;
    TShapeType shape;
    int penWidth;
    TBrushStyle brush;
    // Five pixels checked per case, each with the colour it must have.
    struct Probe {
        int x, y;
        TColor expected;
    } probes[5];
};

TEST(Shape, FollowsTheLibraryGeometry)
{
    // Form white, pen red, brush blue; the shape is 20 x 20 at 10, 10.
    const ShapeCase cases[] = {
        { "thin rectangle", stRectangle, 1, bsSolid,
            { { 10, 10, clRed }, { 29, 29, clRed }, { 11, 11, clBlue }, { 30, 20, clWhite },
                { 20, 28, clBlue } } },
        { "wide pen stays inside the bounds", stRectangle, 3, bsSolid,
            { { 10, 20, clRed }, { 12, 20, clRed }, { 13, 20, clBlue }, { 29, 20, clRed },
                { 27, 20, clRed } } },
        { "clear brush", stRectangle, 1, bsClear,
            { { 10, 20, clRed }, { 20, 20, clWhite }, { 29, 20, clRed }, { 20, 10, clRed },
                { 20, 29, clRed } } },
        { "round rectangle", stRoundRect, 1, bsSolid,
            { { 10, 10, clWhite }, { 20, 10, clRed }, { 10, 20, clRed }, { 29, 29, clWhite },
                { 20, 20, clBlue } } },
    };
    for (const ShapeCase& sc : cases) {
        Canvas c(40, 40, clWhite);
        auto* shape = new TShape(&c.form);
        shape->SetShape(sc.shape);
        shape->SetPenColor(clRed);
        shape->SetPenWidth(sc.penWidth);
        shape->SetBrushColor(clBlue);
        shape->SetBrushStyle(sc.brush);
        shape->SetBounds(10, 10, 20, 20);
        shape->SetParent(&c.form);
        const TRenderedImage r = c.Render();
        for (const auto& p : sc.probes)
            EXPECT_EQ(r.Pixel(p.x, p.y), p.expected) << sc.name << " at " << p.x << "," << p.y;
    }
}

TEST(Panel, BevelsBorderAndColour)
{
    const TColor hi = static_cast<TColor>(GetSysColor(COLOR_BTNHIGHLIGHT));
    const TColor lo = static_cast<TColor>(GetSysColor(COLOR_BTNSHADOW));
    // The bevel checks tell the two edges apart only if the system's highlight and shadow colours
    // differ.
    ASSERT_NE(hi, lo);
    Canvas c(60, 40, clWhite);
    auto* panel = new TPanel(&c.form);
    panel->SetBounds(10, 10, 30, 20);
    panel->SetColor(kGrey);
    panel->SetParent(&c.form);

    TRenderedImage r = c.Render();
    // The panel spans x 10..39 and y 10..29.
    EXPECT_EQ(r.Pixel(10, 10), hi) << "raised by default: light top left";
    EXPECT_EQ(r.Pixel(38, 10), hi);
    // The top-right and bottom-left corner pixels belong to the shadow edge, not the highlight.
    EXPECT_EQ(r.Pixel(39, 10), lo) << "the far corners take the shadow";
    EXPECT_EQ(r.Pixel(10, 29), lo);
    EXPECT_EQ(r.Pixel(11, 11), kGrey);

    panel->SetBorderWidth(2);
    panel->SetBevelInner(bvLowered);
    r = c.Render();
    // Outer bevel at 10, border of width 2 at 11..12, inner bevel at 13, interior from 14.
    EXPECT_EQ(r.Pixel(12, 12), kGrey) << "border of the panel's colour";
    EXPECT_EQ(r.Pixel(13, 13), lo) << "inner lowered bevel: dark top left";
    // (36,26) is the inner bevel's bottom-right, three pixels in from 39 and 29, and a lowered
    // bevel lights that edge.
    EXPECT_EQ(r.Pixel(36, 26), hi);
    EXPECT_EQ(r.Pixel(14, 14), kGrey);

    panel->SetBevelOuter(bvNone);
    panel->SetBevelInner(bvNone);
    r = c.Render();
    EXPECT_EQ(r.Pixel(10, 10), kGrey);
    EXPECT_EQ(r.Pixel(39, 29), kGrey);
}

TEST(Panel, MovedAboveItsParentsTopScrollsItsChildren)
{
    Canvas c(60, 40, clWhite);
    auto* list = new TPanel(&c.form);
    list->SetBevelOuter(bvNone);
    list->SetColor(clBlack);
    list->SetBounds(10, 5, 40, 30);
    list->SetParent(&c.form);
    auto* rows = new TPanel(&c.form);
    rows->SetBevelOuter(bvNone);
    rows->SetColor(kGrey);
    rows->SetBounds(0, 0, 40, 90);
    rows->SetParent(list);
    // RECT is left, top, width and height, as with the other solids.
    new TSolid(&c.form, rows, clRed, RECT { 0, 40, 40, 10 }); // the row at 40 .. 50

    // Before scrolling the list shows rows 0..29 of the content, so form y 30 is content y 25,
    // still grey.
    EXPECT_EQ(c.Render().Pixel(20, 5 + 25), kGrey) << "row not yet in view";
    // A negative top is kept as is, moving the content 35 pixels up inside the list.
    rows->SetTop(-35);
    EXPECT_EQ(rows->GetTop(), -35);
    const TRenderedImage r = c.Render();
    // The red row at content 40..49 now sits at list 5..14, which is form y 10..19, so y 20 is
    // grey again.
    EXPECT_EQ(r.Pixel(20, 5 + 5), clRed) << "the row now 5 pixels below the list's top";
    EXPECT_EQ(r.Pixel(20, 5 + 14), clRed);
    EXPECT_EQ(r.Pixel(20, 5 + 15), kGrey);
    EXPECT_EQ(r.Pixel(20, 2), clWhite) << "nothing above the list";
}

TEST(ImageInput, ClickAndCursorReachTheImage)
{
    TForm* form = NewShownForm(200, 200, 120, 80);
    auto* image = new TImage(form);
    ASSERT_TRUE(LoadTestPng(image->GetPicture()));
    image->SetBounds(20, 20, 40, 40);
    image->SetStretch(true);
    image->SetCursor(crHandPoint);
    image->SetParent(form);
    struct Counter {
        int clicks = 0;
        void OnClick(TObject*) { ++clicks; }
    } counter;
    image->OnClick = MakeEvent<&Counter::OnClick>(&counter);

    MoveCursor(form->ClientToScreen(POINT { 30, 30 }));
    // The picture's cursor applies over the image at form point (30,30), inside its 20..59 bounds.
    EXPECT_EQ(GetCursor(), CursorHandle(crHandPoint));
    LeftDown();
    LeftUp();
    EXPECT_EQ(counter.clicks, 1);
    // Parks the cursor off the form before deleting it.
    MoveCursor(POINT { 5, 1000 });
    delete form;
}

} // namespace
