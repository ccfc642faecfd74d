#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A decoded picture: Width x Height pixels, rows top-down, each pixel
// 0xAARRGGBB with straight (not premultiplied) alpha, which is the byte
// order of a 32-bit DIB.
struct PngPixels {
    int Width = 0;
    int Height = 0;
    std::vector<uint32_t> Argb;
};

// Decodes a PNG of 8 bits per sample (grey, RGB, palette, grey with alpha,
// RGBA; tRNS honoured; not interlaced). Every chunk's CRC is checked. False
// for anything damaged, truncated or unsupported; `out` is then left empty.
bool Png_Decode(const uint8_t* data, size_t size, PngPixels& out);
