#pragma once

#include <cstdint>
#include <memory>

constexpr uint16_t kLicenseEnglishId = 21100;

// The licence resource of a language code (three bytes, letter case
// significant); 21100 for a null or unknown code.
uint16_t License_GetTextId(const char* code);
// The licence of the current language, else the English one, byte-order mark
// included and NUL-terminated; null when neither resource exists.
std::unique_ptr<wchar_t[]> License_LoadText();
// The same from raw resource bytes: a NUL at the size rounded down to even.
std::unique_ptr<wchar_t[]> License_CopyText(const void* data, uint32_t size);
