/*
 * Converts a private-profile file's bytes to and from the text TIniText edits, and reads and sets
 * values through that text with ANSI names and values on the caller's side. Decode picks the
 * encoding from a UTF-16 mark, or from a NUL beside an ASCII first character when SoundText
 * accepts the whole text. It turns UTF-16 into UTF-8 and cuts each line at its first NUL; Encode
 * turns the text back and adds the mark. ReadString, ReadSection and SetValues each decode first
 * and use FromAnsi to bring the caller's names into the text's code page. They work on a TIniText
 * and return results through ToAnsi. SetValues reports a failure by the last error; the readers
 * fall back to the default or to nothing.
 */
#include "inibytes.h"

#include <new>

namespace {

// Everything of a line from its first NUL to its break goes.
std::string CutAtNul(const std::string& text)
{
    // A text with no NUL comes back whole, without the scan.
    if (text.find('\0') == std::string::npos)
        return text;
    std::string kept;
    kept.reserve(text.size());
    // Cutting runs from a NUL up to the next CR or LF, and the break itself is kept:
    // "A=1\0X\r\nB=2" gives "A=1\r\nB=2", so no NUL survives in the result.
    bool cut = false;
    for (char c : text) {
        if (c == '\r' || c == '\n') {
            cut = false;
        } else if (c == '\0') {
            cut = true;
        }
        if (!cut)
            kept += c;
    }
    return kept;
}

TIniEncoding MarkOf(const std::string& bytes)
{
    // FF FE and FE FF are the UTF-16 little- and big-endian byte order marks; any other start, a
    // UTF-8 mark included, is ANSI.
    if (bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE')
        return TIniEncoding::kUtf16Le;
    if (bytes.size() >= 2 && bytes[0] == '\xFE' && bytes[1] == '\xFF')
        return TIniEncoding::kUtf16Be;
    return TIniEncoding::kAnsi;
}

// The UTF-16 units from start on; an odd last byte is damage and goes.
std::wstring Units(const std::string& bytes, size_t start, bool big_endian)
{
    // Callers pass start 2 only after MarkOf saw two bytes, so start never passes the end; 7 bytes
    // from start 2 give 2 units.
    std::wstring units((bytes.size() - start) / 2, L'\0');
    for (size_t i = 0; i < units.size(); ++i) {
        const unsigned char first = static_cast<unsigned char>(bytes[start + 2 * i]);
        const unsigned char second = static_cast<unsigned char>(bytes[start + 1 + 2 * i]);
        // Bytes 41 00 give 0x0041 little-endian; 00 41 give it big-endian.
        units[i] = static_cast<wchar_t>(big_endian ? (first << 8) | second : (second << 8) | first);
    }
    return units;
}

bool IsHigh(unsigned unit)
{
    // High surrogates are D800 to DBFF and low ones DC00 to DFFF.
    return unit >= 0xD800 && unit < 0xDC00;
}
bool IsLow(unsigned unit)
{
    return unit >= 0xDC00 && unit < 0xE000;
}

// A file without a mark whose first character is ASCII in UTF-16: the NUL
// beside it gives the byte order. ANSI text never has a NUL there; only
// damage does.
bool LedAsUtf16(const std::string& bytes, bool* big_endian)
{
    if (bytes.size() < 2)
        return false;
    const unsigned char first = static_cast<unsigned char>(bytes[0]);
    const unsigned char second = static_cast<unsigned char>(bytes[1]);
    *big_endian = first == 0;
    // "[" stored little-endian is 5B 00 and big-endian 00 5B; two NULs, or a first byte of 0x80 or
    // more, lead to false.
    return *big_endian ? second != 0 && second < 0x80 : first < 0x80 && second == 0;
}

// Whether units read as UTF-16 text beyond doubt, as the system's own test
// of an unmarked text weighs it: every surrogate in its pair, no NUL or
// reversed mark before a power cut's tail of NULs, and at least half of the
// characters ASCII, as the names and numbers of a settings file are.
bool SoundText(std::wstring units)
{
    // For an all-NUL text, find_last_not_of gives npos, npos + 1 wraps to 0, everything is erased,
    // and the zero count below refuses it.
    units.erase(units.find_last_not_of(L'\0') + 1);
    size_t ascii = 0, characters = 0;
    // A surrogate pair advances i twice, through the ++i below, but counts as one character.
    for (size_t i = 0; i < units.size(); ++i, ++characters) {
        const unsigned unit = static_cast<unsigned short>(units[i]);
        if (unit == 0 || unit == 0xFFFE || IsLow(unit))
            return false;
        if (IsHigh(unit) && !(i + 1 < units.size() && IsLow(static_cast<unsigned short>(units[++i]))))
            return false;
        ascii += unit < 0x80;
    }
    // Ten characters pass with five ASCII (2 * 5 >= 10) and fail with four.
    return characters > 0 && 2 * ascii >= characters;
}

void AppendUtf8(unsigned point, std::string* text)
{
    // Points below 0x10000 take three bytes or fewer, lone surrogates included: D800 becomes ED A0
    // 80.
    if (point < 0x80) {
        *text += static_cast<char>(point);
    } else if (point < 0x800) {
        *text += static_cast<char>(0xC0 | (point >> 6));
        *text += static_cast<char>(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
        *text += static_cast<char>(0xE0 | (point >> 12));
        *text += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        *text += static_cast<char>(0x80 | (point & 0x3F));
    } else {
        *text += static_cast<char>(0xF0 | (point >> 18));
        *text += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
        *text += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        *text += static_cast<char>(0x80 | (point & 0x3F));
    }
}

// Not through WideCharToMultiByte, which puts U+FFFD for a unit without its
// pair: every unit comes back as it was.
std::string ToUtf8(const std::wstring& units)
{
    std::string text;
    text.reserve(units.size());
    for (size_t i = 0; i < units.size(); ++i) {
        const unsigned unit = static_cast<unsigned short>(units[i]);
        // At the end next is 0, never a low unit, so a final high unit is written alone.
        const unsigned next = i + 1 < units.size() ? static_cast<unsigned short>(units[i + 1]) : 0;
        if (IsHigh(unit) && IsLow(next)) {
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            AppendUtf8(0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00), &text);
            ++i;
        } else {
            AppendUtf8(unit, &text);
        }
    }
    return text;
}

// ToUtf8 undone; false for bytes it never gives.
bool FromUtf8(const std::string& text, std::wstring* units)
{
    units->clear();
    units->reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        // Continuation bytes 80 to BF, C0, C1 and F5 upward never lead a sequence and get length
        // 0.
        const size_t length = lead < 0x80 ? 1
            : lead < 0xC2                 ? 0
            : lead < 0xE0                 ? 2
            : lead < 0xF0                 ? 3
            : lead < 0xF5                 ? 4
                                          : 0;
        if (length == 0 || i + length > text.size())
            return false;
        // The lead keeps 0x1F, 0x0F or 0x07 of its bits for lengths 2, 3 and 4.
        unsigned point = length == 1 ? lead : lead & (0x7F >> length);
        for (size_t k = 1; k < length; ++k) {
            const unsigned char trail = static_cast<unsigned char>(text[i + k]);
            if ((trail & 0xC0) != 0x80)
                return false;
            point = (point << 6) | (trail & 0x3F);
        }
        static const unsigned kSmallest[] = { 0, 0, 0x80, 0x800, 0x10000 };
        // Overlong forms fail (E0 80 80 is 0, below 0x800), but ED A0 80 passes as D800, so the
        // lone units ToUtf8 writes come back.
        if (point < kSmallest[length] || point > 0x10FFFF)
            return false;
        if (point < 0x10000) {
            *units += static_cast<wchar_t>(point);
        } else {
            *units += static_cast<wchar_t>(0xD800 + ((point - 0x10000) >> 10));
            *units += static_cast<wchar_t>(0xDC00 + ((point - 0x10000) & 0x3FF));
        }
        i += length;
    }
    return true;
}

bool AnsiToUnits(const std::string& ansi, std::wstring* units)
{
    units->clear();
    if (ansi.empty())
        return true;
    const int count = static_cast<int>(ansi.size());
    // The first call measures; MB_ERR_INVALID_CHARS makes bytes the code page cannot map fail
    // rather than be replaced.
    const int size = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, ansi.data(), count, nullptr, 0);
    if (size <= 0)
        return false;
    units->resize(static_cast<size_t>(size));
    MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, ansi.data(), count, &(*units)[0], size);
    return true;
}

// As the ANSI profile calls give it: "?" for a character the code page lacks.
std::string UnitsToAnsi(const std::wstring& units)
{
    if (units.empty())
        return std::string();
    const int count = static_cast<int>(units.size());
    // A UTF-8 ANSI code page holds every character, and takes no flag.
    const DWORD flags = GetACP() == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
    const int size = WideCharToMultiByte(CP_ACP, flags, units.data(), count, nullptr, 0, nullptr, nullptr);
    // A failed conversion comes back as an empty string.
    if (size <= 0)
        return std::string();
    std::string text(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_ACP, flags, units.data(), count, &text[0], size, nullptr, nullptr);
    return text;
}

// ANSI text in the code page of a decoded text, and back.
bool FromAnsi(const std::string& ansi, TIniEncoding encoding, std::string* text)
{
    // An ANSI file's text is already in the caller's code page; a UTF-16 file's text is UTF-8,
    // reached through UTF-16 units.
    if (encoding == TIniEncoding::kAnsi) {
        *text = ansi;
        return true;
    }
    std::wstring units;
    if (!AnsiToUnits(ansi, &units))
        return false;
    *text = ToUtf8(units);
    return true;
}

std::string ToAnsi(const std::string& text, TIniEncoding encoding)
{
    if (encoding == TIniEncoding::kAnsi)
        return text;
    std::wstring units;
    // Text that is not valid UTF-8 reads as an empty string.
    return FromUtf8(text, &units) ? UnitsToAnsi(units) : std::string();
}

// The values with their names and text in the decoded text's code page.
bool ValuesIn(const std::vector<TIniValue>& values, TIniEncoding encoding, std::vector<TIniValue>* converted)
{
    converted->clear();
    for (const TIniValue& v : values) {
        TIniValue c;
        // The first name or value without UTF-16 stops the batch; converted may keep the entries
        // before it.
        if (!FromAnsi(v.Section, encoding, &c.Section) || !FromAnsi(v.Key, encoding, &c.Key)
            || !FromAnsi(v.Value, encoding, &c.Value))
            return false;
        converted->push_back(std::move(c));
    }
    return true;
}

DWORD RefusalError(TIniRefusal refusal)
{
    // kText means text that cannot be edited and kValue a value that would not read back; kMemory,
    // and any other value, maps to no memory.
    switch (refusal) {
    case TIniRefusal::kNone:
        return 0;
    case TIniRefusal::kText:
        return ERROR_INVALID_DATA;
    case TIniRefusal::kValue:
        return ERROR_INVALID_PARAMETER;
    case TIniRefusal::kMemory:
        break;
    }
    return ERROR_NOT_ENOUGH_MEMORY;
}

bool Fail(DWORD error)
{
    SetLastError(error);
    return false;
}

} // namespace

UINT IniBytes_CodePage(TIniEncoding encoding)
{
    return encoding == TIniEncoding::kAnsi ? CP_ACP : CP_UTF8;
}

bool IniBytes_Decode(const std::string& bytes, TIniDecoded* decoded)
{
    // Only running out of memory is caught here; other exceptions pass through.
    try {
        decoded->Editable = true;
        decoded->Encoding = MarkOf(bytes);
        if (decoded->Encoding != TIniEncoding::kAnsi) {
            // Start 2 leaves the mark out of Text; Encode writes it back.
            decoded->Text = CutAtNul(ToUtf8(Units(bytes, 2, decoded->Encoding == TIniEncoding::kUtf16Be)));
            return true;
        }
        bool big_endian = false;
        // Without a mark, UTF-16 is considered only when the first two bytes look like ASCII in
        // UTF-16.
        if (LedAsUtf16(bytes, &big_endian)) {
            std::wstring units = Units(bytes, 0, big_endian);
            // An odd length fails, so every byte of an accepted file belongs to a unit.
            if (bytes.size() % 2 == 0 && SoundText(units)) {
                decoded->Encoding = big_endian ? TIniEncoding::kUtf16Be : TIniEncoding::kUtf16Le;
                decoded->Text = CutAtNul(ToUtf8(units));
                return true;
            }
            // Read as the profile API reads it, but never written back so.
            decoded->Editable = false;
        }
        // Everything else, including a file led like UTF-16 that failed the test, is taken as its
        // bytes.
        decoded->Text = CutAtNul(bytes);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool IniBytes_Encode(const std::string& text, TIniEncoding encoding, std::string* bytes)
{
    try {
        if (encoding == TIniEncoding::kAnsi) {
            *bytes = text;
            return true;
        }
        std::wstring units;
        if (!FromUtf8(text, &units))
            return Fail(ERROR_NO_UNICODE_TRANSLATION);
        const bool big_endian = encoding == TIniEncoding::kUtf16Be;
        std::string out = big_endian ? "\xFE\xFF" : "\xFF\xFE";
        out.reserve(2 + 2 * units.size());
        for (wchar_t unit : units) {
            // U+00E9 is written E9 00 little-endian and 00 E9 big-endian.
            const char high = static_cast<char>((unit >> 8) & 0xFF), low = static_cast<char>(unit & 0xFF);
            out += big_endian ? high : low;
            out += big_endian ? low : high;
        }
        *bytes = std::move(out);
        return true;
    } catch (const std::bad_alloc&) {
        return Fail(ERROR_NOT_ENOUGH_MEMORY);
    }
}

std::string IniBytes_ReadString(const std::string& bytes, const std::string& section, const std::string& key,
    const std::string& default_value)
{
    try {
        TIniDecoded decoded;
        std::string section_text, key_text;
        // A section or key without UTF-16 for it gives the default.
        if (!IniBytes_Decode(bytes, &decoded) || !FromAnsi(section, decoded.Encoding, &section_text)
            || !FromAnsi(key, decoded.Encoding, &key_text))
            return default_value;
        const TIniText text(std::move(decoded.Text), IniBytes_CodePage(decoded.Encoding));
        // Marked apart from any stored text, so the default need not be converted.
        const std::string absent("\0", 1);
        // CutAtNul leaves no NUL in the text, so a stored value never equals this one-NUL string.
        const std::string value = text.ReadString(section_text, key_text, absent);
        return value == absent ? default_value : ToAnsi(value, decoded.Encoding);
    } catch (const std::bad_alloc&) {
        return default_value;
    }
}

TIniPairs IniBytes_ReadSection(const std::string& bytes, const std::string& section)
{
    try {
        TIniDecoded decoded;
        std::string name;
        if (!IniBytes_Decode(bytes, &decoded) || !FromAnsi(section, decoded.Encoding, &name))
            return TIniPairs();
        TIniPairs pairs
            = TIniText(std::move(decoded.Text), IniBytes_CodePage(decoded.Encoding)).Section(name);
        for (auto& pair : pairs) {
            // A name or value ANSI cannot take round-trip through FromUtf8 arrives empty; one ANSI
            // lacks a character for reads that character as "?".
            pair.first = ToAnsi(pair.first, decoded.Encoding);
            pair.second = ToAnsi(pair.second, decoded.Encoding);
        }
        return pairs;
    } catch (const std::bad_alloc&) {
        return TIniPairs();
    }
}

bool IniBytes_SetValues(
    const std::string& bytes, const std::vector<TIniValue>& values, std::string* edited, bool* changed)
{
    try {
        *changed = false;
        TIniDecoded decoded;
        if (!IniBytes_Decode(bytes, &decoded))
            return Fail(ERROR_NOT_ENOUGH_MEMORY);
        std::vector<TIniValue> wanted;
        if (!ValuesIn(values, decoded.Encoding, &wanted))
            return Fail(ERROR_NO_UNICODE_TRANSLATION);
        TIniText text(std::move(decoded.Text), IniBytes_CodePage(decoded.Encoding));
        // Values that read back already keep their lines, so a file holding them
        // all is left untouched.
        std::vector<TIniValue> missing;
        // Missing gathers the wanted values the text does not already read back.
        if (!text.Missing(wanted, &missing))
            return Fail(ERROR_NOT_ENOUGH_MEMORY);
        // Nothing to change: true, *edited untouched.
        if (missing.empty())
            return true;
        // A file that is not Editable is refused only when a change is needed.
        if (!decoded.Editable)
            return Fail(ERROR_INVALID_DATA);
        if (const DWORD error = RefusalError(text.SetValues(missing)))
            return Fail(error);
        // The edited text must read back every value, not only the missing ones.
        if (!text.Holds(wanted))
            return Fail(ERROR_INVALID_PARAMETER);
        // Encode has already set the last error.
        if (!IniBytes_Encode(text.Text(), decoded.Encoding, edited))
            return false;
        *changed = true;
        return true;
    } catch (const std::bad_alloc&) {
        return Fail(ERROR_NOT_ENOUGH_MEMORY);
    }
}
