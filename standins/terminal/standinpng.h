#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes 0x00RRGGBB pixels (top row first) as an 8-bit RGB PNG file.
bool StandinPng_Write(const std::string& path, int width, int height, const std::vector<uint32_t>& pixels);
