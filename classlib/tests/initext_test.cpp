// An edit changes the lines of its keys and adds lines for new ones, in the
// profile API's layout; every other byte of the text stays as it was. Each
// case is checked against the platform's own profile API on a file.
#include "inifiles.h"
#include "initext.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Counts '\x1a', the end-of-file character, as blank along with space and tab. A trailing one is
// trimmed like spacing, and a line holding only it counts as empty.
bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\x1a';
}

// Trims only at both ends. For example, " \tLang \x1a" gives "Lang", "a b" stays as it is, and a
// string of only blanks gives "".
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
    // at walks the text one line at a time. The last line is taken even when no break ends it.
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find_first_of("\r\n", at);
        if (end == std::string::npos)
            end = text.size();
        // Trimming comes before the tests below, so a line of only blanks or '\x1a' turns empty
        // and is dropped.
        std::string line = Trim(text.substr(at, end - at));
        // When end equals text.size(), compare finds fewer than two characters and returns
        // nonzero. at then moves one past the end, and the loop stops.
        at = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
        if (line.empty())
            continue;
        // The last ']' closes the name. So "[a]b] junk" gives the section "[a]b]", and the text
        // after that bracket is dropped.
        size_t close = line.rfind(']');
        size_t equals = line.find('=');
        // A line that opens with '[' but has no ']' is not a section. It falls to the "=" branch,
        // or else stays trimmed. For example, "  [ General ]  " gives "[General]" and " Lang = ENG
        // ; c" gives "Lang=ENG ; c", so a comment after a value stays in the value.
        if (line[0] == '[' && close != std::string::npos)
            line = "[" + Trim(line.substr(1, close - 1)) + "]";
        else if (equals != std::string::npos)
            line = Trim(line.substr(0, equals)) + "=" + Trim(line.substr(equals + 1));
        // Every kept line ends in CRLF whatever break it had, so LF-only and lone-CR files come
        // out in CRLF.
        layout += line + "\r\n";
    }
    return layout;
}

// One case: the text before the edit, the values written in order, and the text expected after
// SetValues.
struct Edit {
    const char* name;
    std::string text;
    // Written in order. A later value for the same section and key, compared like IniText_SameName
    // after trimming, decides what reads back.
    std::vector<TIniValue> values;
    std::string expected;
    // Wine folds the case of ASCII letters alone in names (measured), Windows
    // that of every letter: such a case is not held against Wine.
    bool beyondWine = false;
};

// A temp file, named by process id, on which the platform's profile API runs. It is deleted when
// the object ends. Copying is deleted, so only one object owns and deletes the file.
class ProbeFile {
public:
    ProbeFile()
    {
        char folder[MAX_PATH] = {};
        GetTempPathA(MAX_PATH, folder);
        Path = std::string(folder) + "rimo-initext-" + std::to_string(GetCurrentProcessId()) + ".ini";
    }
    ~ProbeFile() { DeleteFileA(Path.c_str()); }
    ProbeFile(const ProbeFile&) = delete;
    ProbeFile& operator=(const ProbeFile&) = delete;

    bool Write(const std::string& text) const
    {
        std::ofstream file(Path, std::ios::binary | std::ios::trunc);
        file << text;
        // good() after the insertion reports a failed open or write, so the caller can tell a
        // missing fixture from a profile API result.
        return file.good();
    }
    std::string Read() const
    {
        std::ifstream file(Path, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }
    // The default "(absent)" is what comes back when the section or key is not found. The tests
    // pass the same default to the library's reads, so absence compares equal on both sides.
    std::string ProfileRead(const std::string& section, const std::string& key) const
    {
        char value[256] = {};
        GetPrivateProfileStringA(
            section.c_str(), key.c_str(), "(absent)", value, sizeof(value), Path.c_str());
        return value;
    }

    std::string Path;
};

// Files the profile API meets in the field: other writers' line ends and
// spacing, comments, no last line break, repeated sections and keys.
const std::vector<Edit>& Edits()
{
    // Built once and shared by both tests; the read test copies it to append its own cases. Each
    // case's expected text holds the lines in the file's own spelling and breaks, and only the
    // changed or added lines are new.
    static const std::vector<Edit> edits = {
        { "replaced", "[General]\r\nLang=ENG\r\nX=1\r\n", { { "General", "Lang", "FRA" } },
            "[General]\r\nLang=FRA\r\nX=1\r\n" },
        { "names in another case, the key keeps its spelling", "[general]\r\nlang=ENG\r\n",
            { { "GENERAL", "LANG", "FRA" } }, "[general]\r\nlang=FRA\r\n" },
        { "spaces around names and value", "  [ General ]  \r\n  Lang  =  ENG  ; c\r\nX=1\r\n",
            { { " General ", " Lang ", "FRA" } }, "  [ General ]  \r\nLang=FRA\r\nX=1\r\n" },
        { "tabs", "[General]\r\n\tLang\t=\tENG\r\n", { { "General", "Lang", "FRA" } },
            "[General]\r\nLang=FRA\r\n" },
        { "no last line break, key replaced", "[General]\r\nLang=ENG", { { "General", "Lang", "FRA" } },
            "[General]\r\nLang=FRA" },
        { "no last line break, key added", "[General]\r\nX=1", { { "General", "Lang", "FRA" } },
            "[General]\r\nX=1\r\nLang=FRA\r\n" },
        { "no last line break, section added", "[A]\r\nX=1", { { "General", "Lang", "FRA" } },
            "[A]\r\nX=1\r\n[General]\r\nLang=FRA\r\n" },
        { "blank lines before the next section stay after the added key",
            "[General]\r\nX=1\r\n\r\n \r\n[B]\r\nY=2\r\n", { { "General", "Lang", "FRA" } },
            "[General]\r\nX=1\r\nLang=FRA\r\n\r\n \r\n[B]\r\nY=2\r\n" },
        { "blank lines at the end of the file", "[General]\r\nX=1\r\n\r\n\r\n",
            { { "General", "Lang", "FRA" } }, "[General]\r\nX=1\r\nLang=FRA\r\n\r\n\r\n" },
        { "comments are lines of their section",
            "; head\r\n[General]\r\n; c1\r\nX=1\r\n; c2\r\n\r\n[B]\r\nY=2\r\n",
            { { "General", "Lang", "FRA" } },
            "; head\r\n[General]\r\n; c1\r\nX=1\r\n; c2\r\nLang=FRA\r\n\r\n[B]\r\nY=2\r\n" },
        { "a commented key is no key", "[General]\r\n;Lang=ENG\r\nX=1\r\n", { { "General", "Lang", "FRA" } },
            "[General]\r\n;Lang=ENG\r\nX=1\r\nLang=FRA\r\n" },
        { "only the first of repeated sections",
            "[General]\r\nX=1\r\n[B]\r\nY=2\r\n[general]\r\nLang=ENG\r\n", { { "General", "Lang", "FRA" } },
            "[General]\r\nX=1\r\nLang=FRA\r\n[B]\r\nY=2\r\n[general]\r\nLang=ENG\r\n" },
        { "only the first of repeated keys", "[General]\r\nLang=ENG\r\nLang=DEU\r\n",
            { { "General", "Lang", "FRA" } }, "[General]\r\nLang=FRA\r\nLang=DEU\r\n" },
        { "a section added after blank lines", "[A]\r\nX=1\r\n\r\n", { { "General", "Lang", "FRA" } },
            "[A]\r\nX=1\r\n\r\n[General]\r\nLang=FRA\r\n" },
        { "an empty file", "", { { "General", "Lang", "FRA" } }, "[General]\r\nLang=FRA\r\n" },
        { "LF line ends kept, the added line in CRLF", "[General]\nX=1\n[B]\nY=2\n",
            { { "General", "Lang", "FRA" } }, "[General]\nX=1\nLang=FRA\r\n[B]\nY=2\n" },
        { "lone CR line ends", "[General]\rLang=ENG\r[B]\rY=2\r", { { "General", "Lang", "FRA" } },
            "[General]\rLang=FRA\r[B]\rY=2\r" },
        { "a section with only its name", "[General]\r\n[B]\r\nY=1\r\n", { { "General", "Lang", "FRA" } },
            "[General]\r\nLang=FRA\r\n[B]\r\nY=1\r\n" },
        { "text after the bracket, a name to the last bracket", "[a]b] junk\r\nLang=ENG\r\n",
            { { "a]b", "Lang", "FRA" } }, "[a]b] junk\r\nLang=FRA\r\n" },
        { "an unclosed bracket opens no section", "[General\r\nLang=ENG\r\n",
            { { "General", "Lang", "FRA" } }, "[General\r\nLang=ENG\r\n[General]\r\nLang=FRA\r\n" },
        { "a key before any section is in none", "Lang=ENG\r\n[General]\r\nX=1\r\n",
            { { "General", "Lang", "FRA" } }, "Lang=ENG\r\n[General]\r\nX=1\r\nLang=FRA\r\n" },
        { "names compare by letters, not by collation", "[Gen-eral]\r\nLang=ENG\r\n",
            { { "General", "Lang", "FRA" } }, "[Gen-eral]\r\nLang=ENG\r\n[General]\r\nLang=FRA\r\n" },
        { "names beyond ASCII compare by letters, not by collation",
            "[D\xE9"
            "f-aut]\r\nLang=ENG\r\n",
            { { "D\xE9"
                "faut",
                "Lang", "FRA" } },
            "[D\xE9"
            "f-aut]\r\nLang=ENG\r\n[D\xE9"
            "faut]\r\nLang=FRA\r\n" },
        { "names beyond ASCII in another case",
            "[D\xC9"
            "FAUT]\r\nLang=ENG\r\n",
            { { "d\xE9"
                "faut",
                "Lang", "FRA" } },
            "[D\xC9"
            "FAUT]\r\nLang=FRA\r\n",
            true },
        { "a key line without equals sign is replaced", "[General]\r\nLang\r\nX=1\r\n",
            { { "General", "Lang", "FRA" } }, "[General]\r\nLang=FRA\r\nX=1\r\n" },
        { "a quoted value is rewritten", "[General]\r\nLang=\"ENG\"\r\n", { { "General", "Lang", "ENG" } },
            "[General]\r\nLang=ENG\r\n" },
        { "an empty value for a missing key", "[General]\r\nX=1\r\n", { { "General", "Lang", "" } },
            "[General]\r\nX=1\r\nLang=\r\n" },
        { "the same value leaves the spacing", "[General]\r\nLang = ENG \r\n  X=1\r\n",
            { { "General", "Lang", "ENG" } }, "[General]\r\nLang = ENG \r\n  X=1\r\n" },
        { "UTF-8 mark before the first section", "\xEF\xBB\xBF[General]\r\nLang=ENG\r\n",
            { { "General", "Lang", "FRA" } }, "\xEF\xBB\xBF[General]\r\nLang=FRA\r\n" },
        { "end-of-file character", "[General]\r\nLang=ENG\r\n\x1a", { { "General", "Lang", "FRA" } },
            "[General]\r\nLang=FRA\r\n\x1a" },
        { "a key added before an end-of-file character", "[General]\r\nX=1\r\n\x1a",
            { { "General", "Lang", "FRA" } }, "[General]\r\nX=1\r\nLang=FRA\r\n\x1a" },
        { "a value changed, blanks and blank lines elsewhere kept",
            "[A]\r\nx = 1\r\ny=2\r\n\r\n[B]\r\n  z  =  3 \r\n", { { "A", "y", "5" } },
            "[A]\r\nx = 1\r\ny=5\r\n\r\n[B]\r\n  z  =  3 \r\n" },
        { "the key in the file's spelling", "[A]\r\nLedCount1=15\r\n", { { "a", "LEDCOUNT1", "9" } },
            "[A]\r\nLedCount1=9\r\n" },
        { "a new key after the section's last line, before its blank line",
            "[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n", { { "A", "n", "3" } },
            "[A]\r\nx=1\r\nn=3\r\n\r\n[B]\r\ny=2\r\n" },
        { "a new section after a last line without its break", "[A]\r\nx=1",
            { { "C", "k", "v" }, { "C", "j", "w" } }, "[A]\r\nx=1\r\n[C]\r\nk=v\r\nj=w\r\n" },
        { "a new key and a new section after a last line without its break", "[A]\r\nx=1",
            { { "A", "n", "3" }, { "C", "k", "v" } }, "[A]\r\nx=1\r\nn=3\r\n[C]\r\nk=v\r\n" },
        { "lines broken by LF alone keep it", "[A]\nx=1\n;note\n[B]\ny=2\n",
            { { "A", "x", "7" }, { "B", "y", "8" } }, "[A]\nx=7\n;note\n[B]\ny=8\n" },
        { "lines broken by a lone CR, values of two sections", "[A]\rx=1\r[B]\ry=2\r",
            { { "A", "x", "7" }, { "B", "n", "8" } }, "[A]\rx=7\r[B]\ry=2\rn=8\r\n" },
        { "the first of two sections of a name, as the profile API reads it", "[A]\r\nk=1\r\n[A]\r\nk=2\r\n",
            { { "A", "k", "3" } }, "[A]\r\nk=3\r\n[A]\r\nk=2\r\n" },
        { "of a key written twice the last value", "[A]\r\nk=1\r\n",
            { { "A", "k", "2" }, { "a", " K ", "3" } }, "[A]\r\nk=3\r\n" },
        { "quoted values and a key without equals sign among several", "[A]\r\nk = \"7\"\r\nm\r\nm=1\r\n",
            { { "A", "k", "7" }, { "A", "m", "2" } }, "[A]\r\nk=7\r\nm=2\r\nm=1\r\n" },
        { "several values under a UTF-8 mark", "\xEF\xBB\xBF[A]\r\nk=1\r\n",
            { { "A", "k", "2" }, { "B", "j", "3" } }, "\xEF\xBB\xBF[A]\r\nk=2\r\n[B]\r\nj=3\r\n" },
    };
    return edits;
}

// The value a list of values leaves for one's key: the last one given.
std::string LastValue(const std::vector<TIniValue>& values, const TIniValue& of)
{
    // Compares trimmed names with IniText_SameName, as the library does. So { "a", " K ", "3" }
    // matches { "A", "k", ... }, and the "written twice" case reads back "3". With no match it
    // returns "", which cannot happen here because of always comes from values.
    std::string last;
    for (const TIniValue& v : values) {
        if (IniText_SameName(Trim(v.Section), Trim(of.Section))
            && IniText_SameName(Trim(v.Key), Trim(of.Key)))
            last = v.Value;
    }
    return last;
}

// The file after each value is written by the profile API in turn.
std::string ProfileApiWrite(const ProbeFile& file, const Edit& edit)
{
    // A failed fixture write returns a marker text that no expected text equals. The comparison
    // then fails and shows the cause.
    if (!file.Write(edit.text))
        return "(fixture not written)";
    for (const TIniValue& v : edit.values) {
        // Each value is written in the order given, so a key written twice ends with the last
        // value, as in TIniText.
        if (!WritePrivateProfileStringA(v.Section.c_str(), v.Key.c_str(), v.Value.c_str(), file.Path.c_str()))
            return "(write failed " + std::to_string(GetLastError()) + ")";
    }
    // The all-null call flushes the profile API's cache to the file, so the Read that follows sees
    // every write.
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, file.Path.c_str());
    return file.Read();
}

TEST(IniText, AnEditKeepsEveryOtherByteAndPlacesTheValuesAsTheProfileApi)
{
    ProbeFile file;
    for (const Edit& edit : Edits()) {
        SCOPED_TRACE(edit.name);
        // A fresh TIniText is built from each case's fixture text, so no case sees another's edit.
        TIniText text(edit.text);
        // kNone means no value was refused. Every case here is one the library must accept.
        ASSERT_EQ(text.SetValues(edit.values), TIniRefusal::kNone);
        EXPECT_EQ(text.Text(), edit.expected);
        // Holds checks that the edited text now reads back each value given.
        EXPECT_TRUE(text.Holds(edit.values));
        // IniText_WriteString takes a single value, so only single-value cases check that it gives
        // the same text as SetValues.
        if (edit.values.size() == 1) {
            const TIniValue& v = edit.values.front();
            std::string edited = "(not set)";
            // The "(not set)" seed would show up in the comparison if a successful call left the
            // out-parameter alone.
            ASSERT_TRUE(IniText_WriteString(edit.text, v.Section, v.Key, v.Value, &edited));
            EXPECT_EQ(edited, edit.expected) << "one value as several";
        }
        // Cases marked beyondWine skip the profile API comparison and the read back. Wine folds
        // only ASCII letters, so it would not find the section.
        if (edit.beyondWine)
            continue;
        // An unchanged value leaves the file as it was, for Wine too.
        const std::string wine = edit.expected == edit.text ? edit.text : WineLayout(edit.expected);
        EXPECT_EQ(wine, ProfileApiWrite(file, edit));
        // The expected text is written to the file so that the profile API reads each value back
        // from it.
        ASSERT_TRUE(file.Write(edit.expected));
        for (const TIniValue& v : edit.values)
            EXPECT_EQ(file.ProfileRead(v.Section, v.Key), LastValue(edit.values, v)) << v.Key << " read back";
    }
}

// Each read three ways: the one-value read, a key of the section read, and
// the profile API on the file.
TEST(IniText, AValueReadsAsTheProfileApiReadsIt)
{
    ProbeFile file;
    // The shared cases serve here only as keys to look up. Their expected texts are unused, and
    // the files read are the original texts.
    std::vector<Edit> reads = Edits();
    // The value is left empty because only the section and key matter for a read.
    const TIniValue lang = { "General", "Lang", "" };
    // These cases are read only, never written. They cover single quotes, an "=" inside the value,
    // a bare key line before the key's real line, and blanks before the first section's bracket.
    reads.push_back({ "single quotes", "[General]\r\nLang='ENG'\r\n", { lang }, "" });
    reads.push_back({ "equals sign in the value", "[General]\r\nLang = a=b \r\n", { lang }, "" });
    reads.push_back({ "a key line without equals sign before the key's line",
        "[General]\r\nLang\r\nLang=ENG\r\n", { lang }, "" });
    reads.push_back(
        { "a space before the first section's bracket", " \t[General]\r\nLang=ENG\r\n", { lang }, "" });
    for (const Edit& read : reads) {
        SCOPED_TRACE(read.name);
        ASSERT_TRUE(file.Write(read.text));
        const TIniText text(read.text);
        for (const TIniValue& v : read.values) {
            // For beyondWine cases, the platform's answer is replaced by the library's own read
            // with default "". Against the read with "(absent)", this check then passes only if
            // the key is found.
            const std::string platform = read.beyondWine ? IniText_ReadString(read.text, v.Section, v.Key, "")
                                                         : file.ProfileRead(v.Section, v.Key);
            EXPECT_EQ(IniText_ReadString(read.text, v.Section, v.Key, "(absent)"), platform) << v.Key;
            // A section's keys are looked up by the names the program spells, without spaces.
            EXPECT_EQ(IniPairs_ReadString(text.Section(v.Section), Trim(v.Key), "(absent)"), platform)
                << v.Key;
        }
    }
}

TEST(IniText, WhatWouldNotReadBackIsRefusedAndNothingChanges)
{
    const std::string text = "[General]\r\nLang=ENG\r\n";
    struct Refusal {
        const char* name;
        std::string text;
        std::string section, key, value;
        TIniRefusal refusal;
    };
    // Most cases expect kValue, meaning a section, key or value that would not read back. The last
    // two expect kText, meaning text the editor will not take at all.
    const TIniRefusal value = TIniRefusal::kValue;
    // The explicit lengths on the UTF-16 and NUL cases keep their embedded NULs, where a
    // constructor from a plain char pointer would stop at the first one.
    const Refusal refusals[] = {
        { "empty section", text, " ", "Lang", "FRA", value },
        { "empty key", text, "General", "", "FRA", value },
        { "equals sign in the key", text, "General", "La=ng", "FRA", value },
        { "a key read as a comment", text, "General", ";Lang", "FRA", value },
        { "a key read as a section", text, "General", "[Lang", "FRA", value },
        { "line break in the value", text, "General", "Lang", "FRA\r\nX=1", value },
        { "line break in the section", text, "Gen\neral", "Lang", "FRA", value },
        { "NUL in the value", text, "General", "Lang", std::string("FR\0A", 4), value },
        { "enclosing quotes", text, "General", "Lang", "\"FRA\"", value },
        { "outer spaces", text, "General", "Lang", " FRA", value },
        { "UTF-16 text", std::string("\xFF\xFE[\0G\0]\0", 8), "G", "Lang", "FRA", TIniRefusal::kText },
        { "NUL in the text", std::string("[General]\r\nX=\0\r\n", 16), "General", "Lang", "FRA",
            TIniRefusal::kText },
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        // If the seed survives, the refused write did not touch the out-parameter.
        std::string edited = "untouched";
        EXPECT_FALSE(IniText_WriteString(r.text, r.section, r.key, r.value, &edited));
        EXPECT_EQ(edited, "untouched");
        // Among other values, which are refused with it.
        TIniText several(r.text);
        // The refused value comes second, after a valid one. The whole call is still refused and
        // the text stays as it was, so SetValues applies all values or none.
        EXPECT_EQ(several.SetValues({ { "General", "X", "1" }, { r.section, r.key, r.value } }), r.refusal);
        EXPECT_EQ(several.Text(), r.text);
        std::vector<TIniValue> missing;
        // Missing succeeds even for a value that could never be written, and lists that value as
        // missing.
        ASSERT_TRUE(several.Missing({ { r.section, r.key, r.value } }, &missing));
        EXPECT_EQ(missing.size(), 1u) << "a value refused is never held";
    }
}

} // namespace
