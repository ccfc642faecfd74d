#pragma once

#include <string>
#include <utility>
#include <vector>

struct TIniValue {
    std::string Section, Key, Value;
};

// The keys and values of one section, in file order, as the profile API reads
// them: names and values without their surrounding spaces, one pair of
// enclosing quotes taken off the value; a key whose first line holds no "="
// has no value and is left out.
using TIniPairs = std::vector<std::pair<std::string, std::string>>;

// Why a write stored nothing.
enum class TIniRefusal {
    kNone,
    // A name or value that would not read back as given: an empty name, a line
    // break or NUL, "=" in the key or a key read as a comment or a section, a
    // value with outer spaces or enclosing quotes.
    kValue,
    // Text the profile API does not read as ANSI lines: UTF-16, NUL bytes.
    kText,
    kMemory,
};

// A private-profile file's text in memory, read and edited the way the
// profile API reads and writes it, so a large file costs one read and one
// write however many values change. Lines end in CRLF, LF or a lone CR; a
// UTF-8 mark before the first line is skipped; blanks, tabs, \v, \f and the
// end-of-file character are spaces; names are trimmed and compared ordinally
// without regard to case; only the first section of a name counts, and its
// first line of a key. Names compare in the text's code page (CP_ACP, or
// CP_UTF8 for a UTF-16 file's text); the names and values given are in it
// too. No exceptions escape.
class TIniText {
public:
    explicit TIniText(std::string text, unsigned code_page = 0)
        : text_(std::move(text))
        , code_page_(code_page)
    {
    }

    const std::string& Text() const { return text_; }

    // As IniText_ReadString.
    std::string ReadString(
        const std::string& section, const std::string& key, const std::string& default_value) const;

    // The first section of that name; empty when there is none.
    TIniPairs Section(const std::string& name) const;
    // The values as WritePrivateProfileStringA leaves them written one after
    // the other (the last of a key counts), every other byte kept: a key's line
    // becomes "key=value" in the line's spelling of the key unless it holds
    // that text already; a new key goes after its section's last non-blank
    // line, a new section at the end; added lines end in CRLF. Anything
    // refused leaves the text as it was.
    TIniRefusal SetValues(const std::vector<TIniValue>& values);
    // The values (names trimmed, the last of a key) the text does not read back
    // as given, and every value a write would refuse. False when memory runs out.
    bool Missing(const std::vector<TIniValue>& values, std::vector<TIniValue>* missing) const;
    bool Holds(const std::vector<TIniValue>& values) const;

private:
    std::string text_;
    unsigned code_page_;
};

// Whether two names are the same for the profile API (letter case aside),
// both in that code page (CP_ACP unless given).
bool IniText_SameName(const std::string& a, const std::string& b, unsigned code_page = 0);

// The value as GetPrivateProfileStringA gives it; the default when the
// section or the key is missing, the key's line holds no "=", or the text is
// UTF-16.
std::string IniText_ReadString(const std::string& text, const std::string& section, const std::string& key,
    const std::string& default_value);
// One value set as TIniText::SetValues sets it. False, with *edited
// untouched, for anything that it refuses.
bool IniText_WriteString(const std::string& text, const std::string& section, const std::string& key,
    const std::string& value, std::string* edited);
