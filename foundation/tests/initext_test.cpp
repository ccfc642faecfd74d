/*
 * Checks the in-memory INI editor and reader against the system profile API on the same texts.
 * Each case of one shared table is edited in memory and compared with its expected bytes. The case
 * is then written to a file in a test folder and edited by WritePrivateProfileStringA, and that
 * file must match the normalized form of the memory edit. The same table plus two extra texts
 * compares reads with GetPrivateProfileStringA. A last test shows which arguments the editor
 * refuses without touching its output.
 */
#include "initextutil.h"
#include "testfolder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

bool IsSpace(char c)
{
    // Spaces, tabs and the end-of-file character count as blank, so a trailing end-of-file mark
    // vanishes from the normalized layout.
    return c == ' ' || c == '\t' || c == '\x1a';
}

std::string Trim(const std::string& text)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && IsSpace(text[begin]))
        ++begin;
    while (end > begin && IsSpace(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

// The layout Wine's profile API leaves: it rewrites the whole file, each
// line trimmed, blank lines dropped, names and values trimmed around their
// brackets and "=", every line ended by CRLF (measured). Windows edits the
// file in place; an edit agrees with Wine's when both show this layout.
std::string WineLayout(const std::string& text)
{
    std::string layout;
    size_t at = 0;
    while (at < text.size()) {
        // A line ends at CR, LF or CRLF, and a CRLF pair is skipped as one end. On the last line,
        // find gives the size, the CRLF test fails on the empty tail, and the position passes the
        // end so the loop stops.
        size_t end = text.find_first_of("\r\n", at);
        if (end == std::string::npos)
            end = text.size();
        std::string line = Trim(text.substr(at, end - at));
        at = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
        if (line.empty())
            continue;
        // A line is a section when it starts with '[' and holds any ']'. The name runs to the last
        // ']' and anything after it is dropped, so [a]b] junk becomes [a]b]. Otherwise the first
        // '=' splits name from value, so "  Lang  =  ENG  ; c" becomes "Lang=ENG  ; c".
        size_t close = line.rfind(']');
        size_t equals = line.find('=');
        if (line[0] == '[' && close != std::string::npos)
            line = "[" + Trim(line.substr(1, close - 1)) + "]";
        else if (equals != std::string::npos)
            line = Trim(line.substr(0, equals)) + "=" + Trim(line.substr(equals + 1));
        layout += line + "\r\n";
    }
    return layout;
}

// One case: the starting file text, the section, key and value to write, and the text the
// in-memory edit must produce. The read test uses only the text, section and key.
struct Edit {
    const char* name;
    std::string text;
    const char* section;
    const char* key;
    const char* value;
    std::string expected;
};

// Files the profile API meets in the field: other writers' line ends and
// spacing, comments, no last line break, repeated sections and keys.
const std::vector<Edit>& Edits()
{
    // Built once and shared by the edit and read tests, with each case's name used as its failure
    // message.
    static const std::vector<Edit> edits = {
        { "replaced", "[General]\r\nLang=ENG\r\nX=1\r\n", "General", "Lang", "FRA",
          "[General]\r\nLang=FRA\r\nX=1\r\n" },
        { "names in another case, the key keeps its spelling", "[general]\r\nlang=ENG\r\n", "GENERAL", "LANG",
          "FRA", "[general]\r\nlang=FRA\r\n" },
        { "spaces around names and value", "  [ General ]  \r\n  Lang  =  ENG  ; c\r\nX=1\r\n", " General ",
          " Lang ", "FRA", "  [ General ]  \r\nLang=FRA\r\nX=1\r\n" },
        { "tabs", "[General]\r\n\tLang\t=\tENG\r\n", "General", "Lang", "FRA", "[General]\r\nLang=FRA\r\n" },
        { "no last line break, key replaced", "[General]\r\nLang=ENG", "General", "Lang", "FRA",
          "[General]\r\nLang=FRA" },
        { "no last line break, key added", "[General]\r\nX=1", "General", "Lang", "FRA",
          "[General]\r\nX=1\r\nLang=FRA\r\n" },
        { "no last line break, section added", "[A]\r\nX=1", "General", "Lang", "FRA",
          "[A]\r\nX=1\r\n[General]\r\nLang=FRA\r\n" },
        { "blank lines before the next section stay after the added key",
          "[General]\r\nX=1\r\n\r\n \r\n[B]\r\nY=2\r\n", "General", "Lang", "FRA",
          "[General]\r\nX=1\r\nLang=FRA\r\n\r\n \r\n[B]\r\nY=2\r\n" },
        { "blank lines at the end of the file", "[General]\r\nX=1\r\n\r\n\r\n", "General", "Lang", "FRA",
          "[General]\r\nX=1\r\nLang=FRA\r\n\r\n\r\n" },
        { "comments are lines of their section", "; head\r\n[General]\r\n; c1\r\nX=1\r\n; c2\r\n\r\n[B]\r\nY=2\r\n",
          "General", "Lang", "FRA", "; head\r\n[General]\r\n; c1\r\nX=1\r\n; c2\r\nLang=FRA\r\n\r\n[B]\r\nY=2\r\n" },
        { "a commented key is no key", "[General]\r\n;Lang=ENG\r\nX=1\r\n", "General", "Lang", "FRA",
          "[General]\r\n;Lang=ENG\r\nX=1\r\nLang=FRA\r\n" },
        { "only the first of repeated sections", "[General]\r\nX=1\r\n[B]\r\nY=2\r\n[general]\r\nLang=ENG\r\n",
          "General", "Lang", "FRA", "[General]\r\nX=1\r\nLang=FRA\r\n[B]\r\nY=2\r\n[general]\r\nLang=ENG\r\n" },
        { "only the first of repeated keys", "[General]\r\nLang=ENG\r\nLang=DEU\r\n", "General", "Lang", "FRA",
          "[General]\r\nLang=FRA\r\nLang=DEU\r\n" },
        { "a section added after blank lines", "[A]\r\nX=1\r\n\r\n", "General", "Lang", "FRA",
          "[A]\r\nX=1\r\n\r\n[General]\r\nLang=FRA\r\n" },
        { "an empty file", "", "General", "Lang", "FRA", "[General]\r\nLang=FRA\r\n" },
        { "LF line ends kept, the added line in CRLF", "[General]\nX=1\n[B]\nY=2\n", "General", "Lang", "FRA",
          "[General]\nX=1\nLang=FRA\r\n[B]\nY=2\n" },
        { "lone CR line ends", "[General]\rLang=ENG\r[B]\rY=2\r", "General", "Lang", "FRA",
          "[General]\rLang=FRA\r[B]\rY=2\r" },
        { "a section with only its name", "[General]\r\n[B]\r\nY=1\r\n", "General", "Lang", "FRA",
          "[General]\r\nLang=FRA\r\n[B]\r\nY=1\r\n" },
        { "text after the bracket, a name to the last bracket", "[a]b] junk\r\nLang=ENG\r\n", "a]b", "Lang", "FRA",
          "[a]b] junk\r\nLang=FRA\r\n" },
        { "an unclosed bracket opens no section", "[General\r\nLang=ENG\r\n", "General", "Lang", "FRA",
          "[General\r\nLang=ENG\r\n[General]\r\nLang=FRA\r\n" },
        { "a key before any section is in none", "Lang=ENG\r\n[General]\r\nX=1\r\n", "General", "Lang", "FRA",
          "Lang=ENG\r\n[General]\r\nX=1\r\nLang=FRA\r\n" },
        { "names compare by letters, not by collation", "[Gen-eral]\r\nLang=ENG\r\n", "General", "Lang", "FRA",
          "[Gen-eral]\r\nLang=ENG\r\n[General]\r\nLang=FRA\r\n" },
        { "a key line without equals sign is replaced", "[General]\r\nLang\r\nX=1\r\n", "General", "Lang", "FRA",
          "[General]\r\nLang=FRA\r\nX=1\r\n" },
        { "a quoted value is rewritten", "[General]\r\nLang=\"ENG\"\r\n", "General", "Lang", "ENG",
          "[General]\r\nLang=ENG\r\n" },
        { "an empty value for a missing key", "[General]\r\nX=1\r\n", "General", "Lang", "",
          "[General]\r\nX=1\r\nLang=\r\n" },
        { "the same value leaves the spacing", "[General]\r\nLang = ENG \r\n  X=1\r\n", "General", "Lang", "ENG",
          "[General]\r\nLang = ENG \r\n  X=1\r\n" },
        { "UTF-8 mark before the first section", "\xEF\xBB\xBF[General]\r\nLang=ENG\r\n", "General", "Lang", "FRA",
          "\xEF\xBB\xBF[General]\r\nLang=FRA\r\n" },
        { "end-of-file character", "[General]\r\nLang=ENG\r\n\x1a", "General", "Lang", "FRA",
          "[General]\r\nLang=FRA\r\n\x1a" },
    };
    return edits;
}

std::string ProfileApiWrite(const std::string& path, const Edit& edit)
{
    // A failure returns a parenthesised message instead of file text, which no expected text
    // equals, so the comparison fails with the reason in view.
    if (!WriteTestFile(path, edit.text))
        return "(fixture not written)";
    if (!WritePrivateProfileStringA(edit.section, edit.key, edit.value, path.c_str()))
        return "(write failed " + std::to_string(GetLastError()) + ")";
    // All-null arguments flush the profile cache, so the file read that follows sees the write.
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, path.c_str());
    return ReadTestFile(path);
}

std::string ProfileApiRead(const std::string& path, const std::string& text, const char* section, const char* key)
{
    if (!WriteTestFile(path, text))
        return "(fixture not written)";
    // A missing key reads as the default (absent), the same default the in-memory reader is given.
    char value[256] = {};
    GetPrivateProfileStringA(section, key, "(absent)", value, sizeof(value), path.c_str());
    return value;
}

TEST(IniText, AnEditKeepsEveryOtherByteAndPlacesTheValueAsTheProfileApi)
{
    TestFolder folder;
    const std::string path = folder.Path("probe.ini");
    for (const Edit& edit : Edits()) {
        std::string edited = "(not set)";
        // ASSERT ends the whole loop at the first refused edit, since the later comparisons would
        // otherwise use a stale edited text.
        ASSERT_TRUE(IniText_WriteString(edit.text, edit.section, edit.key, edit.value, &edited)) << edit.name;
        EXPECT_EQ(edited, edit.expected) << edit.name;
        // An unchanged value leaves the file as it was, for Wine too.
        const std::string wine = edited == edit.text ? edit.text : WineLayout(edited);
        // The API's file is compared with the normalized layout of the memory edit, not with the
        // edit itself.
        EXPECT_EQ(wine, ProfileApiWrite(path, edit)) << edit.name;
    }
}

TEST(IniText, AValueReadsAsTheProfileApiReadsIt)
{
    TestFolder folder;
    const std::string path = folder.Path("probe.ini");
    std::vector<Edit> reads = Edits();
    // Read-only cases: the empty value and expected text go unused, since only read results are
    // compared.
    reads.push_back({ "single quotes", "[General]\r\nLang='ENG'\r\n", "General", "Lang", "", "" });
    reads.push_back({ "equals sign in the value", "[General]\r\nLang = a=b \r\n", "General", "Lang", "", "" });
    for (const Edit& read : reads) {
        EXPECT_EQ(IniText_ReadString(read.text, read.section, read.key, "(absent)"),
                  ProfileApiRead(path, read.text, read.section, read.key))
            << read.name;
    }
}

TEST(IniText, WhatWouldNotReadBackIsRefusedAndNothingChanges)
{
    const std::string text = "[General]\r\nLang=ENG\r\n";
    struct Refusal {
        const char* name;
        std::string text;
        std::string section, key, value;
    };
    // A blank section trims to empty. The other refusals are arguments that a read would not
    // return unchanged, and the last is a text in a two-byte encoding.
    const Refusal refusals[] = {
        { "empty section", text, " ", "Lang", "FRA" },
        { "empty key", text, "General", "", "FRA" },
        { "equals sign in the key", text, "General", "La=ng", "FRA" },
        { "a key read as a comment", text, "General", ";Lang", "FRA" },
        { "line break in the value", text, "General", "Lang", "FRA\r\nX=1" },
        { "line break in the section", text, "Gen\neral", "Lang", "FRA" },
        { "NUL in the value", text, "General", "Lang", std::string("FR\0A", 4) },
        { "enclosing quotes", text, "General", "Lang", "\"FRA\"" },
        { "outer spaces", text, "General", "Lang", " FRA" },
        { "UTF-16 text", std::string("\xFF\xFE[\0G\0]\0", 8), "G", "Lang", "FRA" },
    };
    for (const Refusal& r : refusals) {
        // Preset so the test sees that a refused write leaves the output as it was.
        std::string edited = "untouched";
        EXPECT_FALSE(IniText_WriteString(r.text, r.section, r.key, r.value, &edited)) << r.name;
        EXPECT_EQ(edited, "untouched") << r.name;
    }
}

} // namespace
