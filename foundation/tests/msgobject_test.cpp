/*
 * Tests for clMsgObject, a table of id/text entries loaded from UTF-16 text. Each test loads text
 * through LoadText with a size in bytes. It then checks the parsed entries through EntryCount and
 * Entry, lookup through Find, or escape expansion through GetText. Lines flattens a table into
 * id/text pairs, so a failing comparison prints both lists. GetText may return a pointer into one
 * shared buffer that the next expansion overwrites, so each result is checked before the next
 * call.
 */
#include "msgobject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Line {
    int32_t id;
    std::wstring text; // L"<none>" for an entry without text

    bool operator==(const Line& other) const { return id == other.id && text == other.text; }
};

// Characters above 127 print as '?', so gtest failure output stays plain ASCII; an entry 20001
// with text L"é" prints as "20001:?".
std::ostream& operator<<(std::ostream& out, const Line& line)
{
    out << line.id << ":";
    for (wchar_t ch : line.text)
        out << (ch < 128 ? static_cast<char>(ch) : '?');
    return out;
}

std::vector<Line> Lines(const clMsgObject& table)
{
    std::vector<Line> lines;
    for (int32_t i = 0; i < table.EntryCount(); ++i) {
        const MsgEntry& e = table.Entry(i);
        lines.push_back({ e.Id, e.Text ? std::wstring(e.Text, e.Length) : L"<none>" });
    }
    return lines;
}

void Load(clMsgObject& table, const std::wstring& text)
{
    // LoadText takes a size in bytes, so the character count is doubled: L"1\tA" is 3 characters
    // and 6 bytes.
    ASSERT_TRUE(table.LoadText(text.data(), static_cast<uint32_t>(text.size() * 2)));
}

TEST(MsgObject, CutsLinesAndParsesIds)
{
    const std::vector<Line> englishYes = { { 20001, L"English" }, { 20002, L"Yes" } };
    struct Case {
        const char* what;
        std::wstring text;
        std::vector<Line> expected;
    };
    const Case cases[] = {
        { "CR LF", L"20001\tEnglish\r\n20002\tYes\r\n", englishYes },
        { "LF", L"20001\tEnglish\n20002\tYes\n", englishYes },
        { "CR", L"20001\tEnglish\r20002\tYes\r", englishYes },
        { "SUB",
            L"20001\tEnglish\x1a"
            L"20002\tYes\x1a",
            englishYes },
        { "blank lines, last line unended", L"\r\n\n20001\tEnglish\r\n\r\n\x1a\n20002\tYes", englishYes },
        { "space separator, inner blanks kept", L"20006 Close\r\n20043\tSoftware Version :\r\n",
            { { 20006, L"Close" }, { 20043, L"Software Version :" } } },
        { "no usable separator", L"20001English\r\n\t20002 Yes\r\n 20003\tNo\r\n",
            { { 0, L"<none>" }, { 0, L"<none>" }, { 0, L"<none>" } } },
        { "separator last", L"20050\t\r\n20051 ", { { 20050, L"" }, { 20051, L"" } } },
        { "signs, junk and huge ids",
            L"+5\tplus\r\n-7\tminus\r\nabc\tnone\r\n12x\tdigits "
            L"first\r\n99999999999\tbig\r\n2147483647\tmax\r\n"
            L"-2147483648\tmin\r\n-2147483649\tbelow\r\n2147483648\tabove",
            { { 5, L"plus" }, { -7, L"minus" }, { 0, L"none" }, { 12, L"digits first" }, { 0, L"big" },
                { 2147483647, L"max" }, { INT32_MIN, L"min" }, { 0, L"below" }, { 0, L"above" } } },
        { "tabs inside the text", L"20012\t%s\tdoes not\tsupport %s.",
            { { 20012, L"%s\tdoes not\tsupport %s." } } },
        { "nothing", L"", {} },
        { "only line ends", L"\r\n\r\n", {} },
    };
    // Each case gets a fresh table, so entries from one case cannot carry into the next;
    // SCOPED_TRACE names the case in any failure.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clMsgObject table;
        Load(table, c.text);
        EXPECT_EQ(Lines(table), c.expected);
    }
}

TEST(MsgObject, OddSizeEndsAtTheLastWholeCharacter)
{
    const wchar_t text[] = L"20001\tAB\x4343";
    clMsgObject table;
    // 17 bytes are eight whole characters ("20001", tab, 'A', 'B') plus one byte of the ninth. The
    // half character is dropped, so "AB" is the whole text.
    ASSERT_TRUE(table.LoadText(text, 8 * 2 + 1));
    EXPECT_EQ(Lines(table), (std::vector<Line> { { 20001, L"AB" } }));
}

TEST(MsgObject, FindGivesTheFirstOfEqualIdsAndNothingForZero)
{
    clMsgObject table;
    // Two entries share id 20001, and "noid" has no separator, so it gives an entry with id 0.
    // Find(0) is still expected to return null, so id 0 never matches.
    Load(table, L"20001\tfirst\r\n20001\tsecond\r\nnoid\r\n");
    ASSERT_NE(table.Find(20001), nullptr);
    EXPECT_STREQ(table.Find(20001), L"first");
    EXPECT_EQ(table.Find(0), nullptr);
    EXPECT_EQ(table.GetText(0), nullptr);
    EXPECT_EQ(table.Find(20002), nullptr);

    clMsgObject empty;
    EXPECT_EQ(empty.Find(20001), nullptr);
    EXPECT_EQ(empty.GetText(20001), nullptr);
}

TEST(MsgObject, GetTextExpandsEscapesIntoItsBuffer)
{
    clMsgObject table;
    Load(table,
        L"1\tA\\nB\r\n2\tA\\rB\\n\r\n3\t100%% sure\r\n4\tback\\\\slash\r\n5\tends with \\\r\n"
        L"6\t%s does not support %s.\r\n7\tShow %s\r\n8\tplain\r\n9\t\r\n10\tx\\ty\r\n");
    // Only \n and \r become control characters. A lone backslash at the end, a doubled backslash
    // and other escapes such as \t stay as written.
    EXPECT_STREQ(table.GetText(1), L"A\nB");
    EXPECT_STREQ(table.GetText(2), L"A\rB\n");
    EXPECT_STREQ(table.GetText(5), L"ends with \\");
    EXPECT_STREQ(table.GetText(10), L"x\\ty") << "other escapes stay";
    EXPECT_EQ(table.GetText(9), nullptr) << "empty text";

    // Nothing to expand: the text comes back in place.
    EXPECT_EQ(table.GetText(3), table.Find(3));
    EXPECT_EQ(table.GetText(4), table.Find(4));
    EXPECT_EQ(table.GetText(8), table.Find(8));

    // Placeholders come back unchanged, but in the buffer, until the next expansion.
    const wchar_t* first = table.GetText(6);
    // Text 6 holds no escape, yet its result is a copy in the buffer rather than the stored
    // pointer that texts 3, 4 and 8 return.
    EXPECT_NE(first, table.Find(6));
    EXPECT_STREQ(first, L"%s does not support %s.");
    const wchar_t* second = table.GetText(7);
    // The second expansion returns the same buffer address, so the pointer kept from the first
    // call now reads the new text.
    EXPECT_EQ(second, first);
    EXPECT_STREQ(first, L"Show %s");
}

TEST(MsgObject, LongTextsGrowTheBuffer)
{
    // A 3000-character text with an escape must grow the expansion buffer. Expanding the short
    // text again afterwards checks that the grown buffer still gives the right small result.
    std::wstring longText(3000, L'x');
    clMsgObject table;
    Load(table, L"1\tshort\\n\r\n2\t" + longText + L"\\n\r\n");
    EXPECT_STREQ(table.GetText(1), L"short\n");
    EXPECT_EQ(std::wstring(table.GetText(2)), longText + L"\n");
    EXPECT_STREQ(table.GetText(1), L"short\n");
}

} // namespace
