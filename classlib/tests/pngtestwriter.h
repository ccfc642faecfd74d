#pragma once

// Builds PNG files for tests from scanlines given byte for byte (filter byte
// included), so every expected pixel can be worked out by hand.

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace pngtest {

using Bytes = std::vector<uint8_t>;

inline void PutBe32(Bytes& out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(uint8_t(v >> shift));
}

inline void AddChunk(Bytes& out, const char* type, const Bytes& data)
{
    PutBe32(out, uint32_t(data.size()));
    Bytes typed(type, type + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    out.insert(out.end(), typed.begin(), typed.end());
    PutBe32(out, uint32_t(crc32(0, typed.data(), uInt(typed.size()))));
}

inline Bytes Header(uint32_t w, uint32_t h, uint8_t colourType, uint8_t depth = 8, uint8_t interlace = 0)
{
    Bytes d;
    PutBe32(d, w);
    PutBe32(d, h);
    d.insert(d.end(), { depth, colourType, 0, 0, interlace });
    return d;
}

inline Bytes Compress(const Bytes& raw)
{
    uLongf len = compressBound(uLong(raw.size()));
    Bytes out(len);
    compress(out.data(), &len, raw.data(), uLong(raw.size()));
    out.resize(len);
    return out;
}

struct Png {
    Bytes ihdr;
    Bytes plte;
    Bytes trns;
    Bytes raw; // filtered scanlines
    int idatSplit = 1; // number of IDAT chunks the data is cut into
};

inline Bytes Build(const Png& p)
{
    Bytes out = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n' };
    AddChunk(out, "IHDR", p.ihdr);
    if (!p.plte.empty())
        AddChunk(out, "PLTE", p.plte);
    if (!p.trns.empty())
        AddChunk(out, "tRNS", p.trns);
    const Bytes z = Compress(p.raw);
    const size_t part = z.size() / size_t(p.idatSplit) + 1;
    for (size_t at = 0; at < z.size(); at += part)
        AddChunk(out, "IDAT", Bytes(z.begin() + at, z.begin() + std::min(z.size(), at + part)));
    AddChunk(out, "IEND", {});
    return out;
}

} // namespace pngtest
