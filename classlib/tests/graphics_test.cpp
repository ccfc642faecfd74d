/*
 * Tests resource streams, PNG loading, pictures and bitmap drawing against two resources linked
 * into the test executable: a 2x2 RGBA PNG and a 3x2 24-bit bitmap. A Surface is a filled 32-bit
 * bitmap selected into a memory DC. Pictures are drawn onto one and single pixels are read back as
 * 0x00RRGGBB. Loading checks premultiplied alpha and that Assign copies; drawing checks alpha
 * blending, stretching and keying out the bottom-left colour.
 */
#include "graphicspicture.h"
#include "pngimage.h"
#include "resourcestream.h"

#include "pngtestwriter.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

constexpr int kPngId = 101; // 2x2 RGBA: red, green at alpha 128 / clear, (1,2,3)
constexpr int kBitmapId = 102; // 3x2, 24 bits; bottom-left and top-right are magenta
const wchar_t kBinRes[] = L"BINRES";

HMODULE Self()
{
    return GetModuleHandleW(nullptr);
}

bool LoadTestPng(TPicture& picture)
{
    TResourceStream stream(Self(), kPngId, kBinRes);
    TPngImage png;
    return png.LoadFromStream(stream) && picture.Assign(png);
}

// A 32-bit top-down surface filled with one colour, to draw on and read back.
struct Surface {
    TBitmap bitmap;
    // Members start in declaration order, so the DC exists before the body selects the bitmap into
    // it, and GDI drawing then lands in the bitmap's pixels.
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = nullptr;
    Surface(int w, int h, uint32_t fill)
    {
        bitmap.SetSize(w, h);
        for (int i = 0; i < w * h; ++i)
            bitmap.Pixels()[i] = fill;
        old = SelectObject(dc, bitmap.Handle());
    }
    ~Surface()
    {
        SelectObject(dc, old);
        DeleteDC(dc);
    }
    // GdiFlush finishes pending GDI drawing before memory is read; the mask drops the alpha byte.
    uint32_t At(int x, int y)
    {
        GdiFlush();
        return bitmap.Pixels()[y * bitmap.Width() + x] & 0xFFFFFF;
    }
};

TEST(ResourceStream, ReadsTheResourceAndReportsAMissingOne)
{
    TResourceStream png(Self(), kPngId, kBinRes);
    ASSERT_TRUE(png.Ok());
    // 82 bytes in all, so a seek to 80 leaves 2 for the read below.
    EXPECT_EQ(png.Size(), 82u);
    uint8_t head[4] = {};
    EXPECT_EQ(png.Read(head, 4), 4u);
    EXPECT_EQ(head[1], 'P');
    png.Seek(80);
    EXPECT_EQ(png.Read(head, 4), 2u) << "a read stops at the end";

    TResourceStream missing(Self(), 999, kBinRes);
    EXPECT_FALSE(missing.Ok());
    EXPECT_EQ(missing.Size(), 0u);
    EXPECT_EQ(missing.Read(head, 4), 0u);
    // The same id under another resource type fails, so a lookup needs both the id and the type.
    TResourceStream wrongType(Self(), kPngId, L"OTHER");
    EXPECT_FALSE(wrongType.Ok());

    TPngImage image;
    EXPECT_FALSE(image.LoadFromStream(missing));
    EXPECT_TRUE(image.Empty());
}

TEST(Picture, PngFromResourceIsPremultipliedAndAssignCopies)
{
    TPicture picture;
    int changes = 0;
    // The change callback gets the context pointer, which lets the test count changes.
    picture.SetOnChange([](void* n) { ++*static_cast<int*>(n); }, &changes);
    ASSERT_TRUE(LoadTestPng(picture));
    EXPECT_EQ(changes, 1);
    ASSERT_EQ(picture.Width(), 2);
    ASSERT_TRUE(picture.Bitmap().HasAlpha());
    const uint32_t* p = picture.Bitmap().Pixels();
    EXPECT_EQ(p[0], 0xFFFF0000u);
    // Premultiplying green 255 at alpha 128 gives 255 * 128 / 255 = 128, so 0x80 in both bytes.
    EXPECT_EQ(p[1], 0x80008000u) << "green at alpha 128 premultiplied";
    EXPECT_EQ(p[2], 0x00000000u);
    EXPECT_EQ(p[3], 0xFF010203u);

    TPicture copy;
    ASSERT_TRUE(copy.Assign(picture));
    // The copy keeps its pixels after the source is cleared, so Assign copied them.
    picture.Clear();
    EXPECT_EQ(changes, 2);
    EXPECT_TRUE(picture.Empty());
    ASSERT_EQ(copy.Height(), 2);
    EXPECT_EQ(copy.Bitmap().Pixels()[3], 0xFF010203u);
    EXPECT_NE(copy.Bitmap().Handle(), nullptr);
}

TEST(Picture, BitmapResourceLoadsOpaqueAndMissingOneFails)
{
    TPicture picture;
    ASSERT_TRUE(picture.LoadFromResourceID(Self(), kBitmapId));
    const TBitmap& b = picture.Bitmap();
    ASSERT_EQ(b.Width(), 3);
    ASSERT_EQ(b.Height(), 2);
    EXPECT_FALSE(b.HasAlpha());
    EXPECT_EQ(b.ColorAt(0, 0), 0x0000FFu) << "red as 0x00BBGGRR";
    EXPECT_EQ(b.ColorAt(1, 0), 0x302010u);
    EXPECT_EQ(b.ColorAt(0, 1), 0xFF00FFu) << "bottom-left: the key";
    EXPECT_EQ(b.ColorAt(1, 1), 0xFF0000u) << "blue";

    TPicture none;
    EXPECT_FALSE(none.LoadFromResourceID(Self(), 998));
    EXPECT_TRUE(none.Empty());
}

TEST(BitmapDraw, AlphaBlendsOverWhatLiesBeneath)
{
    TPicture picture;
    ASSERT_TRUE(LoadTestPng(picture));
    // Surface pixels are 0x00RRGGBB, so 0x000000FF is blue, unlike ColorAt's 0x00BBGGRR.
    Surface s(4, 4, 0x000000FF); // blue
    RECT at { 1, 1, 3, 3 };
    ASSERT_TRUE(picture.Bitmap().Draw(s.dc, at, false));
    EXPECT_EQ(s.At(0, 0), 0x0000FFu) << "outside stays";
    EXPECT_EQ(s.At(1, 1), 0xFF0000u) << "opaque red";
    // Half green over blue: green near 128, and blue 255 * (255 - 128) / 255 = 127; 2 of slack
    // covers rounding.
    const uint32_t half = s.At(2, 1);
    EXPECT_NEAR(double((half >> 8) & 0xFF), 128, 2) << std::hex << half;
    EXPECT_NEAR(double(half & 0xFF), 127, 2) << std::hex << half;
    EXPECT_EQ(s.At(1, 2), 0x0000FFu) << "clear pixel shows the background";
    EXPECT_EQ(s.At(2, 2), 0x010203u);
}

TEST(BitmapDraw, StretchesAndKeysOutTheBottomLeftColour)
{
    TBitmap b;
    ASSERT_TRUE(b.LoadFromResourceID(Self(), kBitmapId));
    struct Case {
        bool transparent;
        uint32_t keyPixel; // what lands where the key colour is
    } cases[] = { { false, 0xFF00FFu }, { true, 0x00FF00u } };
    for (const Case& c : cases) {
        // 3x2 drawn to 6x4 doubles each pixel. Magenta sits at source (0,1) and (2,0), so dest 1,3
        // and 5,0; with keying, the green beneath shows there.
        Surface s(6, 4, 0x0000FF00); // green
        ASSERT_TRUE(b.Draw(s.dc, RECT { 0, 0, 6, 4 }, c.transparent));
        // Doubled in both directions: source (1,0) covers 2..3 x 0..1.
        EXPECT_EQ(s.At(2, 0), 0x102030u) << c.transparent;
        EXPECT_EQ(s.At(3, 1), 0x102030u) << c.transparent;
        // Source (0,0) is red, 0x0000FF in ColorAt's order and 0xFF0000 on the surface.
        EXPECT_EQ(s.At(0, 0), 0xFF0000u) << c.transparent;
        EXPECT_EQ(s.At(1, 3), c.keyPixel) << c.transparent;
        EXPECT_EQ(s.At(5, 0), c.keyPixel) << c.transparent;
        EXPECT_EQ(s.At(3, 3), 0x0000FFu) << c.transparent;
    }
}

TEST(BitmapDraw, OpaquePngIsNeverColourKeyed)
{
    // Grey 2x1: white, black; the bottom-left pixel's colour must still show.
    const pngtest::Bytes file = pngtest::Build({ pngtest::Header(2, 1, 0), {}, {}, { 0, 0xFF, 0x00 } });
    TPngImage png;
    ASSERT_TRUE(png.LoadFromMemory(file.data(), file.size()));
    TPicture picture;
    ASSERT_TRUE(picture.Assign(png));
    TPicture copy;
    ASSERT_TRUE(copy.Assign(picture));
    // Whether a bitmap came from a PNG survives Assign.
    EXPECT_TRUE(copy.Bitmap().FromPng()) << "a copy stays a PNG";
    Surface s(2, 1, 0x000000FF);
    // Keying is asked for, yet white, the bottom-left pixel of this one-row picture, still draws,
    // so PNG bitmaps are not keyed.
    ASSERT_TRUE(copy.Bitmap().Draw(s.dc, RECT { 0, 0, 2, 1 }, true));
    EXPECT_EQ(s.At(0, 0), 0xFFFFFFu);
    EXPECT_EQ(s.At(1, 0), 0x000000u);
}

} // namespace
