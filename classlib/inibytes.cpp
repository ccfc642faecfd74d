#include "inibytes.h"

#include <windows.h>

#include <new>

namespace {

// Everything of a line from its first NUL to its break goes.
std::string CutAtNul(const std::string& text) {
  if (text.find('\0') == std::string::npos) return text;
  std::string kept;
  kept.reserve(text.size());
  bool cut = false;
  for (char c : text) {
    if (c == '\r' || c == '\n') {
      cut = false;
    } else if (c == '\0') {
      cut = true;
    }
    if (!cut) kept += c;
  }
  return kept;
}

TIniEncoding MarkOf(const std::string& bytes) {
  if (bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE') return TIniEncoding::kUtf16Le;
  if (bytes.size() >= 2 && bytes[0] == '\xFE' && bytes[1] == '\xFF') return TIniEncoding::kUtf16Be;
  return TIniEncoding::kAnsi;
}

// The UTF-16 units after the mark; an odd last byte is damage and goes.
std::wstring Units(const std::string& bytes, bool big_endian) {
  std::wstring units((bytes.size() - 2) / 2, L'\0');
  for (size_t i = 0; i < units.size(); ++i) {
    const unsigned char first = static_cast<unsigned char>(bytes[2 + 2 * i]);
    const unsigned char second = static_cast<unsigned char>(bytes[3 + 2 * i]);
    units[i] = static_cast<wchar_t>(big_endian ? (first << 8) | second : (second << 8) | first);
  }
  return units;
}

// The units in the ANSI code page; *exact false when one had no character there.
std::string ToAnsi(const std::wstring& units, bool* exact) {
  *exact = true;
  if (units.empty()) return std::string();
  const int count = static_cast<int>(units.size());
  // A UTF-8 ANSI code page holds every character, and takes neither the flag
  // nor the question.
  const bool utf8 = GetACP() == CP_UTF8;
  const DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
  BOOL defaulted = FALSE;
  BOOL* asked = utf8 ? nullptr : &defaulted;
  const int size = WideCharToMultiByte(CP_ACP, flags, units.data(), count, nullptr, 0, nullptr, asked);
  if (size <= 0) {
    *exact = false;
    return std::string();
  }
  std::string text(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_ACP, flags, units.data(), count, &text[0], size, nullptr, asked);
  *exact = !defaulted;
  return text;
}

}  // namespace

bool IniBytes_Decode(const std::string& bytes, TIniDecoded* decoded) {
  try {
    decoded->Encoding = MarkOf(bytes);
    decoded->Exact = true;
    if (decoded->Encoding == TIniEncoding::kAnsi) {
      decoded->Text = CutAtNul(bytes);
      return true;
    }
    const std::wstring units = Units(bytes, decoded->Encoding == TIniEncoding::kUtf16Be);
    decoded->Text = CutAtNul(ToAnsi(units, &decoded->Exact));
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool IniBytes_Encode(const std::string& text, TIniEncoding encoding, std::string* bytes) {
  try {
    if (encoding == TIniEncoding::kAnsi) {
      *bytes = text;
      return true;
    }
    std::wstring units;
    if (!text.empty()) {
      const int count = static_cast<int>(text.size());
      const int size = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, text.data(), count, nullptr, 0);
      if (size <= 0) {
        SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return false;
      }
      units.resize(static_cast<size_t>(size));
      MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, text.data(), count, &units[0], size);
    }
    const bool big_endian = encoding == TIniEncoding::kUtf16Be;
    std::string out = big_endian ? "\xFE\xFF" : "\xFF\xFE";
    out.reserve(2 + 2 * units.size());
    for (wchar_t unit : units) {
      const char high = static_cast<char>((unit >> 8) & 0xFF), low = static_cast<char>(unit & 0xFF);
      out += big_endian ? high : low;
      out += big_endian ? low : high;
    }
    *bytes = std::move(out);
    return true;
  } catch (const std::bad_alloc&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return false;
  }
}
