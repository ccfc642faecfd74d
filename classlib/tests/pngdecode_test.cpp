/*
 * Builds small PNG files in memory with the pngtest writer and checks that Png_Decode turns each
 * colour type and filter into the expected 0xAARRGGBB pixels. It also checks that bad input is
 * refused with an empty result. One table-driven test covers decoding and another covers refusals.
 * Three more attack a 5x5 palette file: every truncated prefix, every single flipped bit, and
 * random damage whose chunk CRCs are recomputed, so that the decoder's later stages have to cope
 * with it.
 */
#include "pngdecode.h"
#include "pngtestwriter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>

using pngtest::Build;
using pngtest::Bytes;
using pngtest::Header;
using pngtest::Png;

namespace {

struct DecodeCase {
    const char* name;
    Png png;
    int width, height;
    // Expected pixels in row order, each as 0xAARRGGBB.
    std::vector<uint32_t> argb;
};

std::vector<DecodeCase> DecodeCases()
{
    return {
        { "grey, no filter", { Header(3, 1, 0), {}, {}, { 0, 0x00, 0x80, 0xFF } }, 3, 1,
            { 0xFF000000, 0xFF808080, 0xFFFFFFFF } },
        { "grey with tRNS key", { Header(2, 1, 0), {}, { 0x00, 0x80 }, { 0, 0x80, 0x81 } }, 2, 1,
            { 0x00808080, 0xFF818181 } },
        { "RGB, sub filter", { Header(2, 1, 2), {}, {}, { 1, 10, 20, 30, 5, 6, 250 } }, 2, 1,
            { 0xFF0A141E, 0xFF0F1A18 } },
        { "RGB with tRNS key, up filter",
            { Header(1, 2, 2), {}, { 0, 1, 0, 2, 0, 3 }, { 0, 1, 2, 3, 2, 0, 0, 1 } }, 1, 2,
            { 0x00010203, 0xFF010204 } },
        { "palette with partial tRNS",
            { Header(3, 1, 3), { 255, 0, 0, 0, 255, 0, 0, 0, 255 }, { 0x40 }, { 0, 0, 1, 2 } }, 3, 1,
            { 0x40FF0000, 0xFF00FF00, 0xFF0000FF } },
        { "grey and alpha, average filter",
            { Header(2, 2, 4), {}, {}, { 0, 100, 200, 50, 60, 3, 10, 10, 0, 0 } }, 2, 2,
            // row 2: a=0,b=100 -> 10+50=60; alpha 10+100=110; x=1: a=(60,110) b=(50,60) -> 0+55, 0+85
            { 0xC8646464, 0x3C323232, 0x6E3C3C3C, 0x55373737 } },
        { "RGBA, paeth filter over two rows",
            { Header(2, 2, 6), {}, {}, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 4, 1, 1, 1, 1, 1, 1, 1, 1 } }, 2, 2,
            // row 2, x=0: paeth(0,b,0)=b; x=1: a=row2[0], b=row1[1], c=row1[0] -> paeth picks b (5..8)
            { 0x04010203, 0x08050607, 0x05020304, 0x09060708 } },
        { "RGBA split over three IDAT chunks", { Header(1, 1, 6), {}, {}, { 0, 0x11, 0x22, 0x33, 0x44 }, 3 },
            1, 1, { 0x44112233 } },
    };
}

TEST(PngDecode, DecodesEachColourTypeToExpectedPixels)
{
    for (const DecodeCase& c : DecodeCases()) {
        const Bytes file = Build(c.png);
        PngPixels px;
        // Decoding must succeed before the pixel checks; a failure stops this test at the named
        // case.
        ASSERT_TRUE(Png_Decode(file.data(), file.size(), px)) << c.name;
        EXPECT_EQ(px.Width, c.width) << c.name;
        EXPECT_EQ(px.Height, c.height) << c.name;
        ASSERT_EQ(px.Argb.size(), c.argb.size()) << c.name;
        for (size_t i = 0; i < c.argb.size(); ++i)
            EXPECT_EQ(px.Argb[i], c.argb[i])
                << c.name << ", pixel " << i << std::hex << ": got 0x" << px.Argb[i];
    }
}

TEST(PngDecode, RejectsWhatItCannotOrMustNotRead)
{
    const Bytes row = { 0, 1, 2, 3 };
    struct Case {
        const char* name;
        Png png;
    } cases[] = {
        { "zero width", { Header(0, 1, 2), {}, {}, { 0 } } },
        { "huge forged size", { Header(100000, 100000, 6), {}, {}, row } },
        { "16-bit samples", { Header(1, 1, 2, 16), {}, {}, { 0, 1, 2, 3, 4, 5, 6 } } },
        { "unknown colour type", { Header(1, 1, 5), {}, {}, row } },
        { "interlaced", { Header(1, 1, 2, 8, 1), {}, {}, row } },
        { "palette image without palette", { Header(1, 1, 3), {}, {}, { 0, 0 } } },
        { "palette index past the palette", { Header(1, 1, 3), { 1, 2, 3 }, {}, { 0, 1 } } },
        { "tRNS longer than the palette", { Header(1, 1, 3), { 1, 2, 3 }, { 1, 2 }, { 0, 0 } } },
        { "tRNS on an alpha type", { Header(1, 1, 6), {}, { 0, 0 }, { 0, 1, 2, 3, 4 } } },
        { "unknown filter type", { Header(1, 1, 2), {}, {}, { 5, 1, 2, 3 } } },
        { "too little image data", { Header(2, 2, 2), {}, {}, { 0, 1, 2, 3, 4, 5, 6 } } },
    };
    for (const Case& c : cases) {
        const Bytes file = Build(c.png);
        PngPixels px;
        // On refusal the output must also be left empty with width 0, not half filled.
        EXPECT_FALSE(Png_Decode(file.data(), file.size(), px)) << c.name;
        EXPECT_TRUE(px.Argb.empty()) << c.name;
        EXPECT_EQ(px.Width, 0) << c.name;
    }
}

TEST(PngDecode, RejectsUnknownCriticalChunkButSkipsAncillaryOne)
{
    Bytes base = Build({ Header(1, 1, 2), {}, {}, { 0, 1, 2, 3 } });
    // 8 signature bytes, then the IHDR chunk: 12 bytes of length, type and CRC around 13 bytes of
    // data.
    const size_t afterHeader = 8 + 12 + 13;
    for (const char* type : { "tEXt", "XyZw" }) {
        Bytes file(base.begin(), base.begin() + afterHeader);
        pngtest::AddChunk(file, type, { 'x' });
        file.insert(file.end(), base.begin() + afterHeader, base.end());
        PngPixels px;
        // An upper-case first letter of the type marks a chunk as critical in PNG, so "XyZw" must
        // fail while "tEXt" is skipped.
        const bool critical = type[0] >= 'A' && type[0] <= 'Z';
        EXPECT_EQ(Png_Decode(file.data(), file.size(), px), !critical) << type;
    }
}

Bytes FuzzSubject()
{
    // Palette with transparency and all five filters: every stage of the decoder takes part.
    Png p { Header(5, 5, 3), { 0, 0, 0, 255, 255, 255, 200, 10, 10 }, { 0, 128 }, {} };
    p.raw = { 0, 0, 1, 2, 1, 0, // none
        2, 0, 0, 0, 0, 0, // up: a copy of the row above
        1, 2, 0, 0, 0, 0, // sub: all 2
        3, 0, 0, 0, 0, 0, // average: all 1
        4, 0, 0, 0, 0, 0 }; // paeth: all 1
    return Build(p);
}

TEST(PngDecode, EveryTruncationFailsCleanly)
{
    const Bytes file = FuzzSubject();
    PngPixels px;
    ASSERT_TRUE(Png_Decode(file.data(), file.size(), px));
    ASSERT_EQ(px.Argb.size(), 25u);
    EXPECT_EQ(px.Argb[0], 0x00000000u); // entry 0, fully clear
    // Row 1 (up) copies row 0, so pixel 6 (row 1, column 1) is entry 1.
    EXPECT_EQ(px.Argb[6], 0x80FFFFFFu); // up filter repeated entry 1
    EXPECT_EQ(px.Argb[10], 0xFFC80A0Au); // sub filter: entry 2
    // The average row is 0 + (0 + 2)/2 = 1 and then (1 + 2)/2 = 1; paeth over a row of ones picks
    // 1 throughout.
    EXPECT_EQ(px.Argb[24], 0x80FFFFFFu); // paeth
    for (size_t len = 0; len < file.size(); ++len) {
        EXPECT_FALSE(Png_Decode(file.data(), len, px)) << "length " << len;
        // px is reused on every pass, so this also checks that a failure clears pixels left over
        // from the earlier successful decode.
        EXPECT_TRUE(px.Argb.empty());
    }
}

TEST(PngDecode, EverySingleBitFlipIsCaught)
{
    // The signature and every chunk's CRC cover the whole file, so no flip may
    // decode to a picture.
    const Bytes file = FuzzSubject();
    for (size_t bit = 0; bit < file.size() * 8; ++bit) {
        Bytes damaged = file;
        damaged[bit / 8] ^= uint8_t(1u << (bit % 8));
        PngPixels px;
        EXPECT_FALSE(Png_Decode(damaged.data(), damaged.size(), px)) << "bit " << bit;
    }
}

TEST(PngDecode, DamageBehindValidCrcsNeverBreaksThePicture)
{
    // Corrupt chunk contents and fix up the CRCs, so that the header checks,
    // inflate and the filters see the damage.
    const Bytes file = FuzzSubject();
    // A fixed seed makes the 3000 damaged files the same on every run.
    std::mt19937 rng(12345);
    int decoded = 0;
    for (int round = 0; round < 3000; ++round) {
        Bytes damaged = file;
        const int flips = 1 + int(rng() % 4);
        for (int i = 0; i < flips; ++i)
            damaged[8 + rng() % (damaged.size() - 8)] ^= uint8_t(1u << (rng() % 8));
        // Walks the chunks and rewrites each CRC, computed over type and data, so the damage is
        // not caught by the CRC check.
        for (size_t pos = 8; pos + 12 <= damaged.size();) {
            const uint32_t len = (uint32_t(damaged[pos]) << 24) | (uint32_t(damaged[pos + 1]) << 16)
                | (uint32_t(damaged[pos + 2]) << 8) | damaged[pos + 3];
            // A damaged length that runs past the file ends the walk; the CRCs of the chunks after
            // it are left as they are.
            if (len > damaged.size() - pos - 12)
                break;
            const uint32_t crc = uint32_t(crc32(0, damaged.data() + pos + 4, len + 4));
            for (int k = 0; k < 4; ++k)
                damaged[pos + 8 + len + k] = uint8_t(crc >> (24 - 8 * k));
            pos += 12 + len;
        }
        PngPixels px;
        if (Png_Decode(damaged.data(), damaged.size(), px)) {
            ++decoded;
            ASSERT_GT(px.Width, 0);
            // Any file that still decodes must give a positive width and exactly width × height
            // pixels.
            ASSERT_EQ(px.Argb.size(), size_t(px.Width) * size_t(px.Height));
        } else {
            ASSERT_TRUE(px.Argb.empty());
        }
    }
    std::printf("%d of 3000 damaged files still decoded\n", decoded);
}

} // namespace
