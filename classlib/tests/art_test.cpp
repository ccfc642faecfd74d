/*
 * Checks each picture that the art index lists for ART_PROGRAM. Each must load from the module's
 * resources at its listed size, and each bitmap must keep its transparency key colour in its
 * corners.
 */
#include "graphicspicture.h"
#include "pngimage.h"
#include "resourcestream.h"

#include "art_index.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

HMODULE Self()
{
    return GetModuleHandleW(nullptr);
}

bool LoadPicture(const ArtIndexEntry& e, TPicture& picture)
{
    const int id = std::atoi(e.Id);
    // Bitmaps load from a bitmap resource; any other format is read as PNG from a BINRES resource
    // and assigned to the picture.
    if (std::strcmp(e.Format, "bmp") == 0)
        return picture.LoadFromResourceID(Self(), id);
    TResourceStream stream(Self(), id, L"BINRES");
    TPngImage png;
    return png.LoadFromStream(stream) && picture.Assign(png);
}

TEST(Art, EveryPictureDecodesAtItsListedSize)
{
    int checked = 0;
    for (const ArtIndexEntry& e : kArtIndex) {
        if (std::strcmp(e.Program, ART_PROGRAM) != 0)
            continue;
        // Icons are checked only by loading MAINICON, not by size.
        if (std::strcmp(e.Format, "ico") == 0) {
            EXPECT_NE(LoadIconW(Self(), L"MAINICON"), nullptr) << e.Shows;
            continue;
        }
        TPicture picture;
        ASSERT_TRUE(LoadPicture(e, picture)) << e.Id << " " << e.Shows;
        EXPECT_EQ(picture.Width(), e.Width) << e.Id << " " << e.Shows;
        EXPECT_EQ(picture.Height(), e.Height) << e.Id << " " << e.Shows;
        ++checked;
    }
    // Fails when the index lists no non-icon picture for this program, so the test cannot pass by
    // checking nothing.
    EXPECT_GT(checked, 0) << "no art listed for " ART_PROGRAM;
}

TEST(Art, BitmapsHaveTheirColourKeyInTheBottomLeftCorner)
{
    // A transparent image leaves out the bottom-left pixel's colour; a bitmap
    // whose corner is part of the drawing would lose that colour everywhere.
    for (const ArtIndexEntry& e : kArtIndex) {
        if (std::strcmp(e.Program, ART_PROGRAM) != 0 || std::strcmp(e.Format, "bmp") != 0)
            continue;
        TPicture picture;
        ASSERT_TRUE(LoadPicture(e, picture)) << e.Id;
        const TBitmap& b = picture.Bitmap();
        // The bottom-left pixel gives the key, which the top-left and bottom-right corners must
        // match.
        const uint32_t key = b.ColorAt(0, b.Height() - 1);
        EXPECT_EQ(b.ColorAt(0, 0), key) << e.Id << ": the key frames the picture";
        EXPECT_EQ(b.ColorAt(b.Width() - 1, b.Height() - 1), key) << e.Id;
        int keyed = 0;
        for (int y = 0; y < b.Height(); ++y)
            for (int x = 0; x < b.Width(); ++x)
                keyed += b.ColorAt(x, y) == key;
        // At least one pixel must differ from the key.
        EXPECT_LT(keyed, b.Width() * b.Height()) << e.Id << ": something is drawn";
    }
}

} // namespace
