/*
 * Encodes pixels as a minimal PNG in memory: one IHDR chunk, a single zlib-compressed IDAT chunk
 * and an IEND chunk. The bytes are then written to a file beside the target and renamed over it.
 * Any bad size, compression failure or I/O failure returns false.
 */
#include "standinpng.h"

#include <zlib.h>

#include <cstdio>

namespace {

void PutBig(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

void PutChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data)
{
    PutBig(out, static_cast<uint32_t>(data.size()));
    // The chunk CRC covers the type and data but not the length, so the position where the type
    // starts is recorded.
    const size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    const uLong crc = crc32(0, out.data() + typeAt, static_cast<uInt>(out.size() - typeAt));
    PutBig(out, static_cast<uint32_t>(crc));
}

} // namespace

bool StandinPng_Write(const std::string& path, int width, int height, const std::vector<uint32_t>& pixels)
{
    // Zero or negative sizes and buffers that are too short are rejected; extra pixels are
    // ignored.
    if (width <= 0 || height <= 0 || pixels.size() < static_cast<size_t>(width) * static_cast<size_t>(height))
        return false;
    std::vector<uint8_t> raw;
    // Each row is one filter byte plus three bytes per pixel, so a width of 4 gives 13 bytes per
    // row.
    raw.reserve(static_cast<size_t>(height) * (static_cast<size_t>(width) * 3 + 1));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0); // no filter
        for (int x = 0; x < width; ++x) {
            const uint32_t c
                = pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
            // The top byte of each pixel is dropped; only red, green and blue are stored.
            raw.push_back(static_cast<uint8_t>(c >> 16));
            raw.push_back(static_cast<uint8_t>(c >> 8));
            raw.push_back(static_cast<uint8_t>(c));
        }
    }
    // compressBound gives the worst-case size, and compress2 lowers packedSize to the actual
    // length, which the resize below keeps.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 6) != Z_OK)
        return false;
    packed.resize(packedSize);

    std::vector<uint8_t> header;
    PutBig(header, static_cast<uint32_t>(width));
    PutBig(header, static_cast<uint32_t>(height));
    // Bit depth 8 and colour type 2 (truecolour), followed by compression, filter and interlace
    // methods all 0.
    header.insert(header.end(), { 8, 2, 0, 0, 0 }); // 8-bit RGB

    std::vector<uint8_t> file = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n' };
    PutChunk(file, "IHDR", header);
    PutChunk(file, "IDAT", packed);
    PutChunk(file, "IEND", {});

    // Written beside and then moved over, so a reader never sees half a file.
    const std::string partial = path + ".part";
    FILE* f = std::fopen(partial.c_str(), "wb");
    if (!f)
        return false;
    const bool written = std::fwrite(file.data(), 1, file.size(), f) == file.size();
    if (std::fclose(f) != 0 || !written) {
        std::remove(partial.c_str());
        return false;
    }
    // On Windows, rename fails when the destination exists, so the old file is removed first.
    std::remove(path.c_str());
    return std::rename(partial.c_str(), path.c_str()) == 0;
}
