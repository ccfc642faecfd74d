/*
 * Reads and edits one key of ini-format text held in memory, by the parsing rules the code's
 * comments attribute to the profile API. Lines end in CRLF, LF or a lone CR, outer spaces are
 * trimmed, names are compared ordinally without case, and a leading UTF-8 mark is skipped. Scan
 * walks the lines once and records in Found where the section and its first matching key lie, and
 * where a new key would go. The read takes the value from those positions; the write rejects input
 * that would not read back the same, then Edited splices the line into a copy. UTF-16 text is
 * refused.
 */
#include "initextutil.h"

#include <windows.h>

#include <new>

namespace {

constexpr char kUtf8Mark[] = "\xEF\xBB\xBF";
constexpr char kLineEnd[] = "\r\n";

// The profile API counts the end-of-file character as a space (measured under Wine).
bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\x1a';
}

// One line of the text: its content [Begin, End) and where the next begins.
// CRLF, LF and a lone CR all end a line, as for the profile API.
struct Line {
    size_t Begin = 0;
    size_t End = 0;
    size_t Next = 0;
};

// For example, "a\r\nb" gives a line at 0 with End 1 and Next 3, and "a\rb" gives Next 2. A last
// line without a break has Next equal to the text size, which ends Scan's loop.
Line LineAt(const std::string& text, size_t at)
{
    Line line;
    line.Begin = at;
    line.End = text.find_first_of("\r\n", at);
    if (line.End == std::string::npos)
        line.End = text.size();
    line.Next = line.End;
    if (line.End < text.size()) {
        line.Next = line.End + 1;
        if (text[line.End] == '\r' && line.Next < text.size() && text[line.Next] == '\n')
            ++line.Next;
    }
    return line;
}

// [begin, end) narrowed to its part without outer spaces.
void Trim(const std::string& text, size_t* begin, size_t* end)
{
    while (*begin < *end && IsSpace(text[*begin]))
        ++*begin;
    while (*end > *begin && IsSpace(text[*end - 1]))
        --*end;
}

std::string Trimmed(const std::string& text)
{
    size_t begin = 0;
    size_t end = text.size();
    Trim(text, &begin, &end);
    return text.substr(begin, end - begin);
}

std::wstring Wide(const char* text, size_t size)
{
    if (size == 0)
        return std::wstring();
    // The first call measures and the second fills, reading the bytes in the ANSI code page; a
    // failed measure gives length 0 and thus an empty string.
    int length = MultiByteToWideChar(CP_ACP, 0, text, static_cast<int>(size), nullptr, 0);
    std::wstring wide(static_cast<size_t>(length), L'\0');
    if (length > 0)
        MultiByteToWideChar(CP_ACP, 0, text, static_cast<int>(size), &wide[0], length);
    return wide;
}

// Ordinal, without regard to case: the profile API compares names so, and
// not by the locale's collation ("Gen-eral" is no "General", measured).
bool SameName(const std::string& text, size_t begin, size_t end, const std::string& name)
{
    std::wstring a = Wide(text.data() + begin, end - begin);
    std::wstring b = Wide(name.data(), name.size());
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()), TRUE)
        == CSTR_EQUAL;
}

size_t TextStart(const std::string& text)
{
    // compare clamps its count, so text shorter than three bytes just fails to match the mark.
    return text.compare(0, 3, kUtf8Mark) == 0 ? 3 : 0;
}

// What a pass over the text finds for one key of one section.
struct Found {
    bool Section = false;
    // Where a line added to the section goes: after its last non-blank line.
    size_t SectionNext = 0;
    // True when the section's last non-blank line has no line break, so an added key must first
    // start a new line.
    bool SectionEndsText = false;
    bool Key = false;
    // The whole line is kept so that Edited can replace it while keeping its line break.
    Line KeyLine;
    size_t KeyBegin = 0;
    size_t KeyEnd = 0;
    bool HasValue = false;
    size_t ValueBegin = 0;
    size_t ValueEnd = 0;
};

void NoteKey(const std::string& text, const Line& line, size_t begin, size_t end, const std::string& key,
             Found* found)
{
    // The key stops at the first "=", and one found past this line's end is ignored. "Lang = en"
    // gives key "Lang" and value "en", while a line with no "=" matches with no value.
    size_t equals = text.find('=', begin);
    bool hasValue = equals < end;
    size_t keyEnd = hasValue ? equals : end;
    while (keyEnd > begin && IsSpace(text[keyEnd - 1]))
        --keyEnd;
    if (!SameName(text, begin, keyEnd, key))
        return;
    found->Key = true;
    found->KeyLine = line;
    found->KeyBegin = begin;
    found->KeyEnd = keyEnd;
    found->HasValue = hasValue;
    if (hasValue) {
        found->ValueBegin = equals + 1;
        found->ValueEnd = end;
        Trim(text, &found->ValueBegin, &found->ValueEnd);
    }
}

Found Scan(const std::string& text, const std::string& section, const std::string& key)
{
    Found found;
    bool inside = false;
    size_t at = TextStart(text);
    while (at < text.size()) {
        Line line = LineAt(text, at);
        at = line.Next;
        size_t begin = line.Begin;
        size_t end = line.End;
        Trim(text, &begin, &end);
        if (begin == end)
            continue;
        // The name runs to the last "]" of the line, as the profile API reads it.
        size_t close = text[begin] == '[' ? text.rfind(']', end - 1) : std::string::npos;
        if (close != std::string::npos && close > begin) {
            // Any header after the wanted section ends the scan, so only the first section of that
            // name is searched.
            if (inside)
                break;
            size_t nameBegin = begin + 1;
            size_t nameEnd = close;
            Trim(text, &nameBegin, &nameEnd);
            inside = SameName(text, nameBegin, nameEnd, section);
        } else if (inside && !found.Key) {
            NoteKey(text, line, begin, end, key, &found);
        }
        if (inside) {
            found.Section = true;
            // Updated on each non-blank line of the section, the header included, so a new key
            // goes before any blank lines that trail the section.
            found.SectionNext = line.Next;
            found.SectionEndsText = line.End == text.size();
        }
    }
    return found;
}

bool IsUtf16(const std::string& text)
{
    // A UTF-16 byte-order mark in either byte order.
    return text.size() >= 2
        && ((text[0] == '\xFF' && text[1] == '\xFE') || (text[0] == '\xFE' && text[1] == '\xFF'));
}

bool Storable(const std::string& section, const std::string& key, const std::string& value)
{
    const char kBreaks[] = { '\r', '\n', '\0' };
    const std::string breaks(kBreaks, sizeof(kBreaks));
    // A line break or NUL in any part would split or cut the written line.
    if (section.empty() || key.empty())
        return false;
    if (section.find_first_of(breaks) != std::string::npos || key.find_first_of(breaks) != std::string::npos
        || value.find_first_of(breaks) != std::string::npos)
        return false;
    // Such a key would read as a comment or a section; such a value would read back otherwise.
    if (key.find('=') != std::string::npos || key[0] == ';' || key[0] == '[')
        return false;
    if (!value.empty() && (IsSpace(value.front()) || IsSpace(value.back())))
        return false;
    // Matching outer quotes are stripped on reading, so a value of 'x' in single quotes would read
    // back as x.
    return !(value.size() >= 2 && value.front() == value.back() && (value[0] == '"' || value[0] == '\''));
}

std::string Edited(const std::string& text, const Found& found, const std::string& section, const std::string& key,
                   const std::string& value)
{
    std::string result;
    // The key line is rebuilt from the key's own spelling, an "=" and the new value. Leading
    // spaces and the old value are dropped, so "  lang = fr" becomes "lang=en".
    if (found.Key) {
        result.reserve(text.size() + value.size());
        result.append(text, 0, found.KeyLine.Begin);
        result.append(text, found.KeyBegin, found.KeyEnd - found.KeyBegin);
        result += '=';
        result += value;
        result.append(text, found.KeyLine.End, std::string::npos);
        return result;
    }
    std::string added;
    size_t at = found.Section ? found.SectionNext : text.size();
    // Without the section, a new line is needed only when the text has content past the mark and
    // ends without a break. For example, "x=1" becomes "x=1\r\n[S]\r\nk=v\r\n".
    bool lineOpen = found.Section ? found.SectionEndsText
                                  : text.size() > TextStart(text) && text.back() != '\n' && text.back() != '\r';
    if (lineOpen)
        added += kLineEnd;
    if (!found.Section)
        added += "[" + section + "]" + kLineEnd;
    added += key + "=" + value + kLineEnd;
    result.reserve(text.size() + added.size());
    result.append(text, 0, at);
    result += added;
    result.append(text, at, std::string::npos);
    return result;
}

} // namespace

std::string IniText_ReadString(const std::string& text, const std::string& section, const std::string& key,
                               const std::string& defaultValue)
{
    if (IsUtf16(text))
        return defaultValue;
    try {
        // Section and key are trimmed first, so " General " finds [General].
        Found found = Scan(text, Trimmed(section), Trimmed(key));
        if (!found.Key || !found.HasValue)
            return defaultValue;
        size_t begin = found.ValueBegin;
        size_t end = found.ValueEnd;
        // For example, "'a b'" reads as a b; a lone quote character is too short to be stripped.
        if (end - begin >= 2 && text[begin] == text[end - 1] && (text[begin] == '"' || text[begin] == '\'')) {
            ++begin;
            --end;
        }
        return text.substr(begin, end - begin);
    } catch (const std::bad_alloc&) {
        return defaultValue;
    }
}

bool IniText_WriteString(const std::string& text, const std::string& section, const std::string& key,
                         const std::string& value, std::string* edited)
{
    try {
        std::string name = Trimmed(section);
        std::string keyName = Trimmed(key);
        if (IsUtf16(text) || !Storable(name, keyName, value))
            return false;
        Found found = Scan(text, name, keyName);
        // An unchanged value returns the text as it is; true means *edited holds the text to
        // store, which may equal the input.
        if (found.Key && found.HasValue
            && text.compare(found.ValueBegin, found.ValueEnd - found.ValueBegin, value) == 0) {
            *edited = text;
            return true;
        }
        *edited = Edited(text, found, name, keyName, value);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}
