/*
 * Decodes a PNG held in memory into top-down 0xAARRGGBB pixels. Decode checks the signature and
 * reads IHDR as the first chunk. It then walks the chunks up to IEND, joining the IDAT data and
 * taking PLTE and tRNS into a Palette. The joined data is inflated into height rows, each a filter
 * byte plus stride bytes, then unfiltered in place and converted row by row. Any failed step fails
 * the whole decode, and Png_Decode then empties the result.
 */
#include "pngdecode.h"

#include <cstring>
#include <zlib.h>

namespace {

constexpr uint8_t kSignature[8] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n' };
// Big enough for any art, small enough that a forged header cannot make us
// allocate gigabytes.
constexpr uint32_t kMaxSide = 8192;
// This cap is tighter than kMaxSide squared: 8192 x 2048 passes, 8192 x 2049 is rejected.
constexpr uint64_t kMaxPixels = 16u * 1024 * 1024;

enum ColourType : uint8_t { kGrey = 0, kRgb = 2, kPalette = 3, kGreyAlpha = 4, kRgba = 6 };

uint32_t ReadBe32(const uint8_t* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

uint32_t Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b)
{
    return (a << 24) | (r << 16) | (g << 8) | b;
}

struct Header {
    uint32_t width = 0;
    uint32_t height = 0;
    uint8_t colourType = 0;
    int channels = 0;
};

struct Chunk {
    uint32_t type = 0;
    const uint8_t* data = nullptr;
    uint32_t length = 0;
};

// Packs the four type letters big-endian, the same way ReadBe32 reads a chunk's type bytes, so the
// two compare directly.
constexpr uint32_t ChunkType(const char (&s)[5])
{
    return (uint32_t(uint8_t(s[0])) << 24) | (uint32_t(uint8_t(s[1])) << 16) | (uint32_t(uint8_t(s[2])) << 8)
        | uint8_t(s[3]);
}

// Reads the chunk at `pos` and checks its CRC; advances `pos` past it.
bool NextChunk(const uint8_t* data, size_t size, size_t& pos, Chunk& chunk)
{
    // A chunk is a 4-byte length, a 4-byte type, the data and a 4-byte CRC, so 12 bytes besides
    // the data; pos never passes size, so the subtraction cannot wrap.
    if (size - pos < 12)
        return false;
    const uint32_t length = ReadBe32(data + pos);
    // The length is compared with the bytes left instead of adding pos + 12 + length, which could
    // overflow.
    if (length > 0x7FFFFFFFu || size - pos - 12 < length)
        return false;
    const uint8_t* typeAndData = data + pos + 4;
    const uint32_t crc = ReadBe32(typeAndData + 4 + length);
    // The CRC covers the type and the data but not the length field.
    if (crc32(crc32(0, nullptr, 0), typeAndData, length + 4) != crc)
        return false;
    chunk.type = ReadBe32(typeAndData);
    chunk.data = typeAndData + 4;
    chunk.length = length;
    pos += 12 + size_t(length);
    return true;
}

int ChannelCount(uint8_t colourType)
{
    switch (colourType) {
    case kGrey:
        return 1;
    case kRgb:
        return 3;
    case kPalette:
        return 1;
    case kGreyAlpha:
        return 2;
    case kRgba:
        return 4;
    default:
        return 0;
    }
}

bool ParseHeader(const Chunk& c, Header& h)
{
    if (c.type != ChunkType("IHDR") || c.length != 13)
        return false;
    h.width = ReadBe32(c.data);
    h.height = ReadBe32(c.data + 4);
    const uint8_t bitDepth = c.data[8];
    h.colourType = c.data[9];
    h.channels = ChannelCount(h.colourType);
    if (h.width == 0 || h.height == 0 || h.width > kMaxSide || h.height > kMaxSide)
        return false;
    if (uint64_t(h.width) * h.height > kMaxPixels)
        return false;
    // Only 8 bits per sample is read, and a colour type ChannelCount does not know gives 0
    // channels.
    if (bitDepth != 8 || h.channels == 0)
        return false;
    // Compression and filter method 0; no interlacing.
    return c.data[10] == 0 && c.data[11] == 0 && c.data[12] == 0;
}

struct Palette {
    // Entries start opaque; a palette tRNS replaces the alpha of its first length entries.
    uint32_t entries[256] = {};
    uint32_t count = 0;
    bool keyed = false; // grey or RGB tRNS key present
    uint16_t key[3] = {};
};

bool ParsePalette(const Chunk& c, Palette& p)
{
    // A second PLTE is rejected because count is already set.
    if (c.length == 0 || c.length % 3 != 0 || c.length / 3 > 256 || p.count != 0)
        return false;
    p.count = c.length / 3;
    for (uint32_t i = 0; i < p.count; ++i) {
        const uint8_t* e = c.data + 3 * i;
        p.entries[i] = Argb(255, e[0], e[1], e[2]);
    }
    return true;
}

bool ParseTransparency(const Chunk& c, const Header& h, Palette& p)
{
    switch (h.colourType) {
    case kPalette:
        // A palette tRNS must follow PLTE and may hold at most one alpha per entry.
        if (p.count == 0 || c.length > p.count)
            return false;
        for (uint32_t i = 0; i < c.length; ++i)
            p.entries[i] = (p.entries[i] & 0x00FFFFFF) | (uint32_t(c.data[i]) << 24);
        return true;
    case kGrey:
        if (c.length != 2)
            return false;
        p.keyed = true;
        // The key is read as 16 bits; with 8-bit samples a key above 255 never matches a pixel.
        p.key[0] = uint16_t((c.data[0] << 8) | c.data[1]);
        return true;
    case kRgb:
        if (c.length != 6)
            return false;
        p.keyed = true;
        for (int i = 0; i < 3; ++i)
            p.key[i] = uint16_t((c.data[2 * i] << 8) | c.data[2 * i + 1]);
        return true;
    default:
        return false; // alpha types carry no tRNS
    }
}

// Inflates the joined IDAT data into exactly `expected` bytes.
bool Inflate(const std::vector<uint8_t>& compressed, size_t expected, std::vector<uint8_t>& raw)
{
    // The output is sized up front and one Z_FINISH call fills it; avail_out of 0 shows that every
    // expected byte arrived.
    raw.assign(expected, 0);
    z_stream zs {};
    if (inflateInit(&zs) != Z_OK)
        return false;
    zs.next_in = const_cast<Bytef*>(compressed.data());
    zs.avail_in = uInt(compressed.size());
    zs.next_out = raw.data();
    zs.avail_out = uInt(expected);
    const int rc = inflate(&zs, Z_FINISH);
    const bool full = zs.avail_out == 0;
    inflateEnd(&zs);
    // Z_BUF_ERROR with a full buffer means more data than the picture holds;
    // tolerated, as the rows we need are all there.
    return full && (rc == Z_STREAM_END || rc == Z_BUF_ERROR || rc == Z_OK);
}

uint8_t Paeth(int a, int b, int c)
{
    // Picks the neighbour closest to a + b - c, preferring a, then b, then c on ties: a=10, b=20,
    // c=15 gives p=15 and distances 5, 5, 0, so 15.
    const int p = a + b - c;
    const int pa = p > a ? p - a : a - p;
    const int pb = p > b ? p - b : b - p;
    const int pc = p > c ? p - c : c - p;
    if (pa <= pb && pa <= pc)
        return uint8_t(a);
    return uint8_t(pb <= pc ? b : c);
}

// Undoes the per-row filters in place; `raw` holds height rows of one filter
// byte followed by `stride` bytes.
bool Unfilter(std::vector<uint8_t>& raw, size_t stride, uint32_t height, int bpp)
{
    const uint8_t* prior = nullptr;
    for (uint32_t y = 0; y < height; ++y) {
        // Rows lie stride + 1 bytes apart; bpp is the byte distance to the same sample of the
        // pixel on the left.
        uint8_t* row = raw.data() + y * (stride + 1);
        const uint8_t filter = row[0];
        uint8_t* cur = row + 1;
        for (size_t i = 0; i < stride; ++i) {
            // a is the left byte, already decoded in this row, b the byte above and c the one
            // above-left; on the first row b and c are 0, and so are a and c left of the first
            // pixel.
            const int a = i >= size_t(bpp) ? cur[i - bpp] : 0;
            const int b = prior ? prior[i] : 0;
            const int c = (prior && i >= size_t(bpp)) ? prior[i - bpp] : 0;
            switch (filter) {
            case 0:
                break;
            case 1:
                cur[i] = uint8_t(cur[i] + a);
                break;
            case 2:
                cur[i] = uint8_t(cur[i] + b);
                break;
            case 3:
                // The sum is halved with truncation, so a=3, b=4 adds 3.
                cur[i] = uint8_t(cur[i] + ((a + b) >> 1));
                break;
            case 4:
                cur[i] = uint8_t(cur[i] + Paeth(a, b, c));
                break;
            default:
                return false;
            }
        }
        // prior points at decoded bytes, which the next row's Up, Average and Paeth filters need.
        prior = cur;
    }
    return true;
}

bool ConvertRow(const uint8_t* s, uint32_t width, const Header& h, const Palette& p, uint32_t* out)
{
    for (uint32_t x = 0; x < width; ++x) {
        switch (h.colourType) {
        case kGrey: {
            const uint8_t v = s[x];
            // A key turns matching pixels fully transparent; all others are opaque.
            const bool clear = p.keyed && p.key[0] == v;
            out[x] = Argb(clear ? 0 : 255, v, v, v);
            break;
        }
        case kRgb: {
            const uint8_t* e = s + 3 * x;
            const bool clear = p.keyed && p.key[0] == e[0] && p.key[1] == e[1] && p.key[2] == e[2];
            out[x] = Argb(clear ? 0 : 255, e[0], e[1], e[2]);
            break;
        }
        case kPalette:
            // An index past the palette's entries fails the decode.
            if (s[x] >= p.count)
                return false;
            out[x] = p.entries[s[x]];
            break;
        case kGreyAlpha:
            out[x] = Argb(s[2 * x + 1], s[2 * x], s[2 * x], s[2 * x]);
            break;
        case kRgba: {
            const uint8_t* e = s + 4 * x;
            out[x] = Argb(e[3], e[0], e[1], e[2]);
            break;
        }
        }
    }
    return true;
}

bool IsCritical(uint32_t type)
{
    // Bit 5 of the first type byte is clear for an upper-case letter, which marks the chunk as
    // critical.
    return (type & 0x20000000u) == 0;
}

bool Decode(const uint8_t* data, size_t size, PngPixels& out)
{
    if (!data || size < sizeof kSignature || std::memcmp(data, kSignature, sizeof kSignature) != 0)
        return false;
    size_t pos = sizeof kSignature;
    Chunk chunk;
    Header h;
    if (!NextChunk(data, size, pos, chunk) || !ParseHeader(chunk, h))
        return false;

    Palette palette;
    std::vector<uint8_t> compressed;
    bool sawData = false, dataEnded = false, sawEnd = false;
    // The loop stops at IEND, so bytes after it are never read; without IEND, NextChunk runs out
    // of data and the decode fails.
    while (!sawEnd) {
        if (!NextChunk(data, size, pos, chunk))
            return false;
        const bool isData = chunk.type == ChunkType("IDAT");
        // Once a non-IDAT chunk follows the data, another IDAT is rejected.
        if (sawData && !isData)
            dataEnded = true;
        if (isData) {
            if (dataEnded)
                return false; // IDAT chunks must be consecutive
            sawData = true;
            compressed.insert(compressed.end(), chunk.data, chunk.data + chunk.length);
        } else if (chunk.type == ChunkType("IEND")) {
            sawEnd = true;
        } else if (chunk.type == ChunkType("PLTE")) {
            // PLTE and tRNS must come before the first IDAT.
            if (sawData || !ParsePalette(chunk, palette))
                return false;
        } else if (chunk.type == ChunkType("tRNS")) {
            if (sawData || !ParseTransparency(chunk, h, palette))
                return false;
        } else if (IsCritical(chunk.type)) {
            // Unknown ancillary chunks are skipped.
            return false; // a critical chunk we cannot honour
        }
    }
    // A file without image data, or a palette image without PLTE, is rejected.
    if (!sawData || (h.colourType == kPalette && palette.count == 0))
        return false;

    const size_t stride = size_t(h.width) * h.channels;
    std::vector<uint8_t> raw;
    // Each row adds one filter byte, so a 10-pixel-wide RGB picture 4 rows high expects (30 + 1) x
    // 4 = 124 bytes.
    if (!Inflate(compressed, (stride + 1) * h.height, raw))
        return false;
    if (!Unfilter(raw, stride, h.height, h.channels))
        return false;

    out.Width = int(h.width);
    out.Height = int(h.height);
    out.Argb.resize(size_t(h.width) * h.height);
    for (uint32_t y = 0; y < h.height; ++y) {
        // The + 1 skips the row's filter byte.
        if (!ConvertRow(raw.data() + y * (stride + 1) + 1, h.width, h, palette,
                out.Argb.data() + size_t(y) * h.width))
            return false;
    }
    return true;
}

} // namespace

bool Png_Decode(const uint8_t* data, size_t size, PngPixels& out)
{
    // out is cleared both before and after a failed Decode, so a partly filled result never
    // reaches the caller.
    out = PngPixels {};
    if (Decode(data, size, out))
        return true;
    out = PngPixels {};
    return false;
}
