/*
 * Reads and edits private-profile text in memory by scanning it line by line, never building a
 * tree. NextLine splits the lines, HeaderName and ParseKey classify them, Places finds the first
 * section of each requested name in one pass, and ScanBody finds the first line of each key inside
 * one section. A write groups the values with BySection and builds a list of Edits: key lines
 * replaced, missing keys inserted after a section's last non-blank line, and new sections appended
 * at the end. Applied then rebuilds the text in one pass, and Held re-reads the result before
 * SetValues commits it. Every public entry catches bad_alloc.
 */
#include "initext.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// Compared only at offset 0 by TextStart, which then starts every scan at byte 3.
constexpr char kUtf8Mark[] = "\xEF\xBB\xBF";
// Only lines added by a write use it; every existing line break is copied byte for byte.
constexpr char kLineEnd[] = "\r\n";

// The profile API counts the end-of-file character as a space (measured under Wine).
bool IsSpace(char c)
{
    // Not '\r' or '\n': NextLine splits the breaks off before any trimming, so Trim never crosses
    // a line.
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\x1a';
}

struct Line {
    // For "a\r\nb" the lines are {0,1,3} and {3,4,4}; at the text's end without a break, Next
    // equals End.
    size_t Begin, End, Next; // End before the line break, Next after it
};

// CRLF, LF and a lone CR all end a line, as for the profile API.
bool NextLine(const std::string& text, size_t at, Line* line)
{
    // A text ending in a break yields no empty last line, because its Next already equals the
    // size.
    if (at >= text.size())
        return false;
    size_t end = at;
    while (end < text.size() && text[end] != '\n' && text[end] != '\r')
        ++end;
    size_t next = end;
    if (next < text.size()) {
        ++next;
        // CRLF is taken as one break, while "\n\r" counts as two breaks with an empty line between
        // them.
        if (text[end] == '\r' && next < text.size() && text[next] == '\n')
            ++next;
    }
    *line = { at, end, next };
    return true;
}

void Trim(const std::string& text, size_t* begin, size_t* end)
{
    // Both ends move inward; an all-space range ends with begin equal to end.
    while (*begin < *end && IsSpace(text[*begin]))
        ++*begin;
    while (*end > *begin && IsSpace(text[*end - 1]))
        --*end;
}

std::string Trimmed(const std::string& text)
{
    size_t begin = 0, end = text.size();
    Trim(text, &begin, &end);
    return text.substr(begin, end - begin);
}

size_t TextStart(const std::string& text)
{
    return text.compare(0, 3, kUtf8Mark) == 0 ? 3 : 0;
}

bool IsUtf16(const std::string& text)
{
    // Either UTF-16 byte-order mark: such text reads as holding no sections and is refused for
    // writes.
    return text.size() >= 2
        && ((text[0] == '\xFF' && text[1] == '\xFE') || (text[0] == '\xFE' && text[1] == '\xFF'));
}

bool Writable(const std::string& text)
{
    // A NUL byte anywhere also refuses writes, through SetValues and Missing.
    return !IsUtf16(text) && text.find('\0') == std::string::npos;
}

// Ordinal, without regard to case: the profile API compares names so, and
// not by the locale's collation ("Gen-eral" is no "General", measured).
bool SameWide(const char* a, size_t a_size, const char* b, size_t b_size, UINT code_page)
{
    // An empty name, or one that fails to convert, becomes an empty wide string.
    auto wide = [code_page](const char* text, size_t size) {
        std::wstring result;
        const int length
            = size ? MultiByteToWideChar(code_page, 0, text, static_cast<int>(size), nullptr, 0) : 0;
        if (length <= 0)
            return result;
        result.resize(static_cast<size_t>(length));
        MultiByteToWideChar(code_page, 0, text, static_cast<int>(size), &result[0], length);
        return result;
    };
    const std::wstring x = wide(a, a_size), y = wide(b, b_size);
    // TRUE asks for the case-insensitive ordinal comparison.
    return CompareStringOrdinal(
               x.c_str(), static_cast<int>(x.size()), y.c_str(), static_cast<int>(y.size()), TRUE)
        == CSTR_EQUAL;
}

bool SameName(const char* a, size_t a_size, const char* b, size_t b_size, UINT code_page)
{
    // ASCII, the usual case, without a conversion; a lead byte of a multi-byte
    // character comes before its trail bytes, so the prefix checked is ASCII text.
    const size_t common = std::min(a_size, b_size);
    // "Key" and "KEY" match byte by byte here; the first byte at or above 0x80 in either name
    // hands the whole comparison to SameWide.
    for (size_t i = 0; i < common; ++i) {
        const unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x >= 0x80 || y >= 0x80)
            return SameWide(a, a_size, b, b_size, code_page);
        // Folds ASCII letters only, so no locale rule applies on this path.
        const auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
        if (lower(x) != lower(y))
            return false;
    }
    // Past an equal common prefix, names of different lengths can only match when the longer tail
    // holds non-ASCII bytes; "ab" against "abc" is false without any conversion.
    if (a_size == b_size)
        return true;
    const char* rest = a_size > b_size ? a + common : b + common;
    const size_t left = (a_size > b_size ? a_size : b_size) - common;
    return std::any_of(rest, rest + left, [](char c) { return static_cast<unsigned char>(c) >= 0x80; })
        && SameWide(a, a_size, b, b_size, code_page);
}

bool SameNameAt(const std::string& text, size_t begin, size_t end, const std::string& name, UINT code_page)
{
    return SameName(text.data() + begin, end - begin, name.data(), name.size(), code_page);
}

// "[name]": true, with the name's trimmed range; the name runs to the line's
// last "]", as the profile API reads it.
bool HeaderName(const std::string& text, const Line& line, size_t* name_begin, size_t* name_end)
{
    // The line is trimmed first, so "  [a]  " is a header, but any other leading character means
    // it is not.
    size_t begin = line.Begin, end = line.End;
    Trim(text, &begin, &end);
    if (begin == end || text[begin] != '[')
        return false;
    // Scans back from the trimmed line's last byte; "[a]b]" gives the name "a]b", and text after
    // the last "]" is ignored.
    size_t close = end - 1;
    while (close > begin && text[close] != ']')
        --close;
    // No "]" after the "[" (for example "[" or "[abc"), so the line is not a header.
    if (close == begin)
        return false;
    *name_begin = begin + 1;
    *name_end = close;
    Trim(text, name_begin, name_end);
    return true;
}

// A line of a section's body: its key, trimmed, and its value, trimmed, when
// it has "=".
struct KeyLine {
    bool Found = false;
    Line At = {};
    size_t KeyBegin = 0, KeyEnd = 0;
    bool HasValue = false;
    size_t ValueBegin = 0, ValueEnd = 0;
};

// False for a blank line.
bool ParseKey(const std::string& text, const Line& line, KeyLine* key)
{
    size_t begin = line.Begin, end = line.End;
    Trim(text, &begin, &end);
    if (begin == end)
        return false;
    // The first "=" splits the line, so "a=b=c" has the key "a" and the value "b=c"; without one
    // the key spans the whole trimmed line.
    const void* found = std::memchr(text.data() + begin, '=', end - begin);
    const size_t equals = found ? static_cast<size_t>(static_cast<const char*>(found) - text.data()) : end;
    key->At = line;
    key->KeyBegin = begin;
    key->KeyEnd = equals;
    // Only the key's right end needs trimming, since the line's left end already was.
    while (key->KeyEnd > begin && IsSpace(text[key->KeyEnd - 1]))
        --key->KeyEnd;
    key->HasValue = found != nullptr;
    // With no "=", the value is the empty range at the line's end.
    key->ValueBegin = key->HasValue ? equals + 1 : end;
    key->ValueEnd = end;
    Trim(text, &key->ValueBegin, &key->ValueEnd);
    return true;
}

// The value as the profile API gives it: one pair of enclosing quotes dropped.
std::string ValueOf(const std::string& text, const KeyLine& key)
{
    size_t begin = key.ValueBegin, end = key.ValueEnd;
    // Drops the quotes only when both ends hold the same quote and at least two bytes remain:
    // "\"x\"" gives x, while "\"x'" and a lone "\"" stay as they are.
    if (end - begin >= 2 && text[begin] == text[end - 1] && (text[begin] == '"' || text[begin] == '\'')) {
        ++begin;
        --end;
    }
    return text.substr(begin, end - begin);
}

// Where the first section of a name lies: its header line and the end of its
// last line (the next header's start, or the text's end).
struct SectionPlace {
    bool Found = false;
    Line Header = {};
    size_t BodyEnd = 0;
};

// One pass over the text for every name at once.
std::vector<SectionPlace> Places(
    const std::string& text, const std::vector<std::string>& names, UINT code_page)
{
    // Entry i belongs to names[i]; each header matches at most one name, the first of them still
    // unfound.
    std::vector<SectionPlace> places(names.size());
    SectionPlace* open = nullptr;
    size_t left = names.size();
    Line line;
    size_t name_begin = 0, name_end = 0;
    // Keeps going while names are unfound or a found section still needs its end, and stops as
    // soon as neither holds.
    for (size_t at = TextStart(text); left > 0 || open; at = line.Next) {
        if (!NextLine(text, at, &line))
            break;
        if (!HeaderName(text, line, &name_begin, &name_end))
            continue;
        if (open) {
            open->BodyEnd = line.Begin;
            open = nullptr;
        }
        for (size_t i = 0; i < names.size(); ++i) {
            if (places[i].Found || !SameNameAt(text, name_begin, name_end, names[i], code_page))
                continue;
            // BodyEnd stays at the text's end unless a later header closes the section.
            places[i] = { true, line, text.size() };
            open = &places[i];
            --left;
            break;
        }
    }
    return places;
}

// The first line of each key in a section, and where a line added to it goes.
struct Body {
    std::vector<KeyLine> Keys;
    size_t AddAt = 0; // after the last non-blank line (the header's when none)
};

Body ScanBody(
    const std::string& text, const SectionPlace& place, const std::vector<std::string>& keys, UINT code_page)
{
    Body body;
    body.Keys.resize(keys.size());
    // Starts just after the header, so keys added to a section holding only blank lines go
    // straight after its header.
    body.AddAt = place.Header.Next;
    size_t left = keys.size();
    Line line;
    KeyLine key;
    for (size_t at = place.Header.Next; at < place.BodyEnd; at = line.Next) {
        if (!NextLine(text, at, &line))
            break;
        if (!ParseKey(text, line, &key))
            continue;
        // Moves on every non-blank line, including comment lines, keyless lines and the lines of
        // keys not asked for.
        body.AddAt = line.Next;
        // Each key takes only its first matching line, and later lines of it are ignored; once all
        // keys are found, matching stops but AddAt keeps moving.
        for (size_t i = 0; i < keys.size() && left > 0; ++i) {
            if (body.Keys[i].Found || !SameNameAt(text, key.KeyBegin, key.KeyEnd, keys[i], code_page))
                continue;
            body.Keys[i] = key;
            body.Keys[i].Found = true;
            --left;
            break;
        }
    }
    return body;
}

struct SectionValues {
    std::string Name;
    std::vector<std::string> Keys, Values; // the last value of each key
};

// Such names and values would read back otherwise, or as other lines.
bool Storable(const std::string& section, const std::string& key, const std::string& value)
{
    // The length is passed because the literal would otherwise stop at its NUL.
    static const std::string kBreaks("\r\n\0", 3);
    if (section.empty() || key.empty())
        return false;
    if (section.find_first_of(kBreaks) != std::string::npos || key.find_first_of(kBreaks) != std::string::npos
        || value.find_first_of(kBreaks) != std::string::npos)
        return false;
    // The key is already trimmed: an "=" would split it on reading, a leading ';' would read as a
    // comment and a leading '[' as a header.
    if (key.find('=') != std::string::npos || key[0] == ';' || key[0] == '[')
        return false;
    // Outer spaces would be trimmed away on reading, and enclosing quotes would be dropped by
    // ValueOf.
    if (!value.empty() && (IsSpace(value.front()) || IsSpace(value.back())))
        return false;
    return !(value.size() >= 2 && value.front() == value.back()
        && (value.front() == '"' || value.front() == '\''));
}

// The values by section, names trimmed; false when one would not read back.
bool BySection(const std::vector<TIniValue>& values, std::vector<SectionValues>* sections, UINT code_page)
{
    // Sections are kept in first-seen order, and each keeps the first spelling given for it;
    // values are not trimmed, because Storable refuses outer spaces instead.
    for (const TIniValue& v : values) {
        const std::string name = Trimmed(v.Section), key = Trimmed(v.Key);
        if (!Storable(name, key, v.Value))
            return false;
        auto section = std::find_if(sections->begin(), sections->end(),
            [&](const SectionValues& s) { return IniText_SameName(s.Name, name, code_page); });
        if (section == sections->end())
            section = sections->insert(sections->end(), { name, {}, {} });
        auto same = std::find_if(section->Keys.begin(), section->Keys.end(),
            [&](const std::string& k) { return IniText_SameName(k, key, code_page); });
        // For {S,a,1} then {s,A,2}, the result is section "S" with key "a" holding "2".
        if (same == section->Keys.end()) {
            section->Keys.push_back(key);
            section->Values.push_back(v.Value);
        } else {
            section->Values[same - section->Keys.begin()] = v.Value;
        }
    }
    return true;
}

std::vector<std::string> NamesOf(const std::vector<SectionValues>& sections)
{
    std::vector<std::string> names;
    for (const SectionValues& s : sections)
        names.push_back(s.Name);
    return names;
}

// For each section's values, whether the text reads it back.
std::vector<std::vector<bool>> Held(
    const std::string& text, const std::vector<SectionValues>& sections, UINT code_page)
{
    // places[i] lines up with sections[i], because NamesOf keeps their order.
    const std::vector<SectionPlace> places = Places(text, NamesOf(sections), code_page);
    std::vector<std::vector<bool>> held;
    for (size_t i = 0; i < sections.size(); ++i) {
        held.emplace_back(sections[i].Keys.size(), false);
        if (!places[i].Found)
            continue;
        const Body body = ScanBody(text, places[i], sections[i].Keys, code_page);
        for (size_t k = 0; k < body.Keys.size(); ++k)
            held[i][k] = body.Keys[k].Found && body.Keys[k].HasValue
                && ValueOf(text, body.Keys[k]) == sections[i].Values[k];
    }
    return held;
}

struct Edit {
    size_t Begin, End;
    std::string Text;
};

void EditSection(const std::string& text, const SectionPlace& place, const SectionValues& section,
    std::vector<Edit>* edits, UINT code_page)
{
    const Body body = ScanBody(text, place, section.Keys, code_page);
    std::string lines;
    for (size_t i = 0; i < section.Keys.size(); ++i) {
        const KeyLine& key = body.Keys[i];
        const std::string& value = section.Values[i];
        // Missing keys are collected in request order and inserted together at AddAt.
        if (!key.Found) {
            lines += section.Keys[i] + "=" + value + kLineEnd;
            continue;
        }
        // The profile API compares the stored text, quotes and all (measured under Wine).
        if (key.HasValue && text.compare(key.ValueBegin, key.ValueEnd - key.ValueBegin, value) == 0)
            continue;
        // Replaces the line from its first byte up to its break: "  Key = old" with the value new
        // becomes "Key=new", keeping the line's spelling of the key.
        edits->push_back(
            { key.At.Begin, key.At.End, text.substr(key.KeyBegin, key.KeyEnd - key.KeyBegin) + "=" + value });
    }
    if (!lines.empty())
        edits->push_back({ body.AddAt, body.AddAt, lines });
}

std::string NewSection(const SectionValues& section)
{
    std::string text = "[" + section.Name + "]" + kLineEnd;
    for (size_t i = 0; i < section.Keys.size(); ++i)
        text += section.Keys[i] + "=" + section.Values[i] + kLineEnd;
    return text;
}

std::string Applied(const std::string& text, std::vector<Edit> edits)
{
    // The stable sort keeps push order for edits at the same offset, so a last section's added
    // keys at the text's end come before the appended new sections.
    std::stable_sort(
        edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.Begin < b.Begin; });
    // Lines added after a last line without its break (the end of the text) get one first.
    if (text.size() > TextStart(text) && text.back() != '\n' && text.back() != '\r') {
        for (Edit& e : edits) {
            if (e.Begin != text.size())
                continue;
            e.Text.insert(0, kLineEnd);
            break;
        }
    }
    size_t added = 0;
    for (const Edit& e : edits)
        added += e.Text.size();
    std::string result;
    // An upper bound, since the bytes that replacements remove are not subtracted.
    result.reserve(text.size() + added);
    size_t at = 0;
    for (const Edit& e : edits) {
        // Copies the untouched bytes between the previous edit's end and this edit's start, which
        // relies on the sorted order.
        result.append(text, at, e.Begin - at);
        result += e.Text;
        at = e.End;
    }
    result.append(text, at, std::string::npos);
    return result;
}

std::string Edited(const std::string& text, const std::vector<SectionValues>& sections, UINT code_page)
{
    const std::vector<SectionPlace> places = Places(text, NamesOf(sections), code_page);
    std::vector<Edit> edits;
    std::string appended;
    for (size_t i = 0; i < sections.size(); ++i) {
        if (places[i].Found)
            EditSection(text, places[i], sections[i], &edits, code_page);
        else
            appended += NewSection(sections[i]);
    }
    // New sections go after everything else, in first-seen order.
    if (!appended.empty())
        edits.push_back({ text.size(), text.size(), appended });
    // With nothing to change, the text comes back as it was.
    return edits.empty() ? text : Applied(text, std::move(edits));
}

bool AllHeld(const std::vector<std::vector<bool>>& held)
{
    return std::all_of(held.begin(), held.end(), [](const std::vector<bool>& section) {
        return std::find(section.begin(), section.end(), false) == section.end();
    });
}

} // namespace

bool IniText_SameName(const std::string& a, const std::string& b, unsigned code_page)
{
    // A failed allocation during wide conversion counts the names as different.
    try {
        return SameName(a.data(), a.size(), b.data(), b.size(), code_page);
    } catch (const std::bad_alloc&) {
        return false;
    }
}

TIniPairs TIniText::Section(const std::string& name) const
{
    TIniPairs pairs;
    try {
        // UTF-16 text reads as having no sections at all.
        if (IsUtf16(text_))
            return pairs;
        const SectionPlace place = Places(text_, { Trimmed(name) }, code_page_).front();
        if (!place.Found)
            return pairs;
        // A key whose first line has no "=" reads as missing, later lines or not.
        std::vector<std::string> bare;
        Line line;
        KeyLine key;
        // Every line with "=" becomes a pair in file order, unless an earlier line of the same key
        // had no "="; repeated keys that all hold "=" each give a pair.
        for (size_t at = place.Header.Next; at < place.BodyEnd; at = line.Next) {
            if (!NextLine(text_, at, &line))
                break;
            if (!ParseKey(text_, line, &key))
                continue;
            std::string name_text = text_.substr(key.KeyBegin, key.KeyEnd - key.KeyBegin);
            if (!key.HasValue) {
                bare.push_back(std::move(name_text));
                continue;
            }
            if (std::any_of(bare.begin(), bare.end(),
                    [&](const std::string& b) { return IniText_SameName(b, name_text, code_page_); }))
                continue;
            pairs.emplace_back(std::move(name_text), ValueOf(text_, key));
        }
        return pairs;
    } catch (const std::bad_alloc&) {
        return TIniPairs();
    }
}

TIniRefusal TIniText::SetValues(const std::vector<TIniValue>& values)
{
    try {
        // The text is checked before the values, so UTF-16 or NUL text reports kText even when the
        // values are also refused.
        if (!Writable(text_))
            return TIniRefusal::kText;
        std::vector<SectionValues> sections;
        if (!BySection(values, &sections, code_page_))
            return TIniRefusal::kValue;
        // Built on a copy; text_ changes only at the move below, so every refusal or memory
        // failure leaves it as it was.
        std::string edited = Edited(text_, sections, code_page_);
        // Whatever slipped past the checks above is never stored unread.
        if (!AllHeld(Held(edited, sections, code_page_)))
            return TIniRefusal::kValue;
        text_ = std::move(edited);
        return TIniRefusal::kNone;
    } catch (const std::bad_alloc&) {
        return TIniRefusal::kMemory;
    }
}

bool TIniText::Missing(const std::vector<TIniValue>& values, std::vector<TIniValue>* missing) const
{
    try {
        missing->clear();
        std::vector<SectionValues> sections;
        // Refused text or a refused value reports every given value, untrimmed, as missing.
        if (!Writable(text_) || !BySection(values, &sections, code_page_)) {
            *missing = values;
            return true;
        }
        const std::vector<std::vector<bool>> held = Held(text_, sections, code_page_);
        for (size_t i = 0; i < sections.size(); ++i)
            for (size_t k = 0; k < sections[i].Keys.size(); ++k)
                if (!held[i][k])
                    missing->push_back({ sections[i].Name, sections[i].Keys[k], sections[i].Values[k] });
        // On a false return, missing may hold only part of the result.
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool TIniText::Holds(const std::vector<TIniValue>& values) const
{
    std::vector<TIniValue> missing;
    // Also false when memory runs out during the check.
    return Missing(values, &missing) && missing.empty();
}

std::string TIniText::ReadString(
    const std::string& section, const std::string& key, const std::string& default_value) const
{
    try {
        if (IsUtf16(text_))
            return default_value;
        const SectionPlace place = Places(text_, { Trimmed(section) }, code_page_).front();
        if (!place.Found)
            return default_value;
        // The key is trimmed, and only its first line decides: with no "=" there, the default is
        // returned even if later lines have one.
        const KeyLine found = ScanBody(text_, place, { Trimmed(key) }, code_page_).Keys.front();
        return found.Found && found.HasValue ? ValueOf(text_, found) : default_value;
    } catch (const std::bad_alloc&) {
        return default_value;
    }
}

std::string IniText_ReadString(const std::string& text, const std::string& section, const std::string& key,
    const std::string& default_value)
{
    try {
        // The constructor takes its text by value, so the copy made here can throw, and it is
        // caught here rather than inside ReadString.
        return TIniText(text).ReadString(section, key, default_value);
    } catch (const std::bad_alloc&) {
        return default_value;
    }
}

bool IniText_WriteString(const std::string& text, const std::string& section, const std::string& key,
    const std::string& value, std::string* edited)
{
    try {
        TIniText ini(text);
        // The single value goes through the same checks and read-back as a batch, and *edited is
        // assigned only when they pass.
        if (ini.SetValues({ { section, key, value } }) != TIniRefusal::kNone)
            return false;
        *edited = ini.Text();
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}
