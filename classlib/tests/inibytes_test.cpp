/*
 * Tests that IniBytes_Decode turns raw file bytes into the text the profile API would read, and
 * reports the encoding and whether the file may be rewritten. It also checks that IniBytes_Encode
 * gives back the same bytes from decoded text. Through TIniFile, it checks that a UTF-16 file
 * without a byte-order mark gains one when written, and that a file which reads only with cut
 * lines is refused. The table tests call the decoder directly. The IniFolder cases put bytes on
 * disk with PutContents, write through TIniFile, then compare Contents and the folder Listing.
 */
#include "inibytes.h"
#include "inifiles.h"

#include "inifolder.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

namespace {

// Builds the string with an explicit size so embedded NUL bytes are kept; a literal passed alone
// would stop at its first NUL.
std::string Bytes(const char* text, size_t size)
{
    return std::string(text, size);
}

TEST(IniBytes, DecodesAsTheProfileApiReads)
{
    // One row per case: a label, the input bytes, the expected text and encoding, and whether the
    // decoded file counts as editable. Editable defaults to true, so only rows that set false
    // expect the file to be left unwritten.
    const struct {
        const char* what;
        std::string bytes, text;
        TIniEncoding encoding;
        bool editable = true;
    } cases[] = {
        { "plain", "[a]\r\nk=v\r\n", "[a]\r\nk=v\r\n", TIniEncoding::kAnsi },
        { "a NUL tail", Bytes("[a]\r\nk=v\r\n\0\0\0\0", 14), "[a]\r\nk=v\r\n", TIniEncoding::kAnsi },
        { "NULs mid line", Bytes("k=1\0\0x=5\r\nm=2", 13), "k=1\r\nm=2", TIniEncoding::kAnsi },
        { "NULs before a header", Bytes("k=1\n\0\0[b]\nm=2", 13), "k=1\n\nm=2", TIniEncoding::kAnsi },
        { "a lone CR ends the cut", Bytes("a\0b\rc", 5), "a\rc", TIniEncoding::kAnsi, false },
        { "UTF-8 mark stays", "\xEF\xBB\xBFk=v", "\xEF\xBB\xBFk=v", TIniEncoding::kAnsi },
        { "UTF-16", Bytes("\xFF\xFEk\0=\0v\0", 8), "k=v", TIniEncoding::kUtf16Le },
        { "big-endian UTF-16", Bytes("\xFE\xFF\0k\0=\0v", 8), "k=v", TIniEncoding::kUtf16Be },
        { "UTF-16, odd last byte", Bytes("\xFF\xFEk\0=\0v\0\x41", 9), "k=v", TIniEncoding::kUtf16Le },
        { "UTF-16 NULs", Bytes("\xFF\xFEk\0\0\0z\0\n\0m\0", 12), "k\nm", TIniEncoding::kUtf16Le },
        { "UTF-16 outside ANSI", Bytes("\xFF\xFEk\0=\0\x2D\x4E", 8), "k=\xE4\xB8\xAD",
            TIniEncoding::kUtf16Le },
        { "UTF-16 pair", Bytes("\xFF\xFEk\0\x3D\xD8\x00\xDE", 8), "k\xF0\x9F\x98\x80",
            TIniEncoding::kUtf16Le },
        { "UTF-16 unit without its pair", Bytes("\xFF\xFE\x00\xD8k\0", 6), "\xED\xA0\x80k",
            TIniEncoding::kUtf16Le },
        { "only a mark", "\xFF\xFE", "", TIniEncoding::kUtf16Le },
        // Saved without a mark: the NULs of the ASCII characters tell UTF-16 and its byte order.
        { "UTF-16 without a mark", Bytes("[\0a\0]\0\r\0\n\0k\0=\0\x16\x04", 16), "[a]\r\nk=\xD0\x96",
            TIniEncoding::kUtf16Le },
        { "big-endian UTF-16 without a mark", Bytes("\0[\0a\0]\0\r\0\n\0k\0=\x04\x16", 16),
            "[a]\r\nk=\xD0\x96", TIniEncoding::kUtf16Be },
        { "UTF-16 without a mark, a NUL tail", Bytes("k\0=\0v\0\0\0\0\0", 10), "k=v",
            TIniEncoding::kUtf16Le },
        { "UTF-16 without a mark, a pair", Bytes("k\0=\0\x3D\xD8\x00\xDE", 8), "k=\xF0\x9F\x98\x80",
            TIniEncoding::kUtf16Le },
        // Led like UTF-16 but no sound UTF-16 text: read as the profile API reads it, never rewritten.
        { "UTF-16 led, a NUL inside", Bytes("k\0=\0\0\0v\0", 8), "k", TIniEncoding::kAnsi, false },
        { "UTF-16 led, an odd size", Bytes("k\0=\0v\0\x41", 7), "k", TIniEncoding::kAnsi, false },
        { "UTF-16 led, a unit without its pair", Bytes("k\0=\0\x00\xD8v\0", 8), "k", TIniEncoding::kAnsi,
            false },
        { "UTF-16 led, mostly not ASCII", Bytes("k\0\x2D\x4E\x87\x65\x2D\x4E", 8), "k", TIniEncoding::kAnsi,
            false },
        { "one NUL before a header", Bytes("\0[T1]\r\nA=1\r\n", 13), "\r\nA=1\r\n", TIniEncoding::kAnsi,
            false },
        { "NULs alone", Bytes("\0\0\0\0", 4), "", TIniEncoding::kAnsi },
        { "ANSI led by a character above ASCII", Bytes("\xE9\0=1", 4), "\xE9", TIniEncoding::kAnsi },
    };
    // Decoding must succeed for every row, damaged input included; each row's label is streamed so
    // a failure names it.
    for (const auto& c : cases) {
        TIniDecoded decoded;
        ASSERT_TRUE(IniBytes_Decode(c.bytes, &decoded)) << c.what;
        EXPECT_EQ(decoded.Text, c.text) << c.what;
        EXPECT_EQ(decoded.Encoding, c.encoding) << c.what;
        EXPECT_EQ(decoded.Editable, c.editable) << c.what;
    }
}

TEST(IniBytes, EncodesBackInTheSameBytes)
{
    // Each entry must come back byte for byte after a decode and an encode: UTF-16 in both byte
    // orders with its mark, plain ANSI, and UTF-16 holding units without their pair.
    const std::string files[] = {
        Bytes("\xFF\xFE[\0a\0]\0\r\0\n\0k\0=\0\xE9\0\r\0\n\0", 22),
        Bytes("\xFE\xFF\0[\0a\0]\0\r\0\n\0k\0=\0\xE9", 18),
        "[a]\r\nk=\xE9\r\n",
        // Characters no ANSI code page of the West has, a pair, and units without their pair.
        Bytes("\xFF\xFE;\0\x2D\x4E\x87\x65\r\0\n\0k\0=\0\x3D\xD8\x00\xDE\x00\xDC\x00\xD8", 24),
        Bytes("\xFE\xFF\0[\x4E\x2D\0]\xD8\x00", 10),
    };
    for (const std::string& bytes : files) {
        TIniDecoded decoded;
        ASSERT_TRUE(IniBytes_Decode(bytes, &decoded));
        std::string again;
        // Encoding with the encoding that decode reported is what keeps the mark and the byte
        // order.
        ASSERT_TRUE(IniBytes_Encode(decoded.Text, decoded.Encoding, &again));
        EXPECT_EQ(again, bytes);
    }
}

// Splits each wchar_t into two bytes, high byte first when big_endian, and writes no mark; e.g.
// L'k' (0x006B) gives "k\0" little-endian and "\0k" big-endian.
std::string Units(const std::wstring& text, bool big_endian)
{
    std::string bytes;
    for (wchar_t c : text) {
        const char high = static_cast<char>(c >> 8), low = static_cast<char>(c & 0xFF);
        bytes += big_endian ? high : low;
        bytes += big_endian ? low : high;
    }
    return bytes;
}

std::string Mark(bool big_endian)
{
    // Returns the two-byte mark for the chosen byte order, to compare with the start of the file a
    // write leaves.
    return big_endian ? "\xFE\xFF" : "\xFF\xFE";
}

// A RIMO.ini a text editor saved as UTF-16 without a mark: the language
// goes in, every character stays, and the mark it gains lets the profile API
// read it as well.
TEST_F(IniFolder, UnicodeFileWithoutItsMarkKeepsItsTextThroughAWrite)
{
    const std::string path = Path("RIMO.ini");
    for (bool big_endian : { false, true }) {
        SCOPED_TRACE(big_endian ? "big-endian" : "little-endian");
        // The file is written as bare units, so only the NULs of its ASCII characters can reveal
        // the encoding.
        PutContents(path, Units(L"[General]\r\nLang=de\r\nName=\u0416\u0443\u043A\r\n", big_endian));
        TIniFile ini(path);
        EXPECT_EQ(IniPairs_ReadString(ini.ReadSection("General"), "Lang", "<none>"), "de");
        // Clearing the last error first makes the streamed code belong to this WriteString if it
        // fails.
        SetLastError(0);
        EXPECT_TRUE(ini.WriteString("General", "Lang", "ENG")) << "error " << GetLastError();
        // The file afterwards must be the mark followed by the whole new text in the same byte
        // order, so the non-ASCII name survives.
        EXPECT_EQ(Contents(path),
            Mark(big_endian) + Units(L"[General]\r\nLang=ENG\r\nName=\u0416\u0443\u043A\r\n", big_endian));
        EXPECT_EQ(ini.ReadString("General", "Lang", "<none>"), "ENG") << "by the profile API";
        // Only RIMO.ini may remain, so the write left no scratch copy behind.
        EXPECT_EQ(Listing(folder_), std::vector<std::string> { "RIMO.ini" });
    }
}

// A file that reads only with its lines cut is left as it is: the write
// says it stored nothing.
TEST_F(IniFolder, FileThatReadsOnlyCutIsNotRewritten)
{
    // Each damaged variant below is built from this text, so each one still reads to the same
    // values up to its damage.
    const std::wstring text = L"[General]\r\nLang=de\r\nName=\u0416\u0443\u043A\r\n";
    const struct {
        const char* what;
        std::string bytes;
    } files[] = {
        { "UTF-16 without a mark, a NUL inside",
            Units(text, false) + std::string(2, '\0') + Units(text, false) },
        { "big-endian, a NUL inside", Units(text, true) + std::string(2, '\0') + Units(text, true) },
        { "UTF-16 without a mark, an odd size", Units(text, false) + "x" },
        { "UTF-16 without a mark, a unit without its pair", Units(text + wchar_t(0xDC00), false) },
        { "one NUL before the header", std::string(1, '\0') + "[General]\r\nLang=de\r\n" },
    };
    const std::string path = Path("RIMO.ini");
    for (const auto& f : files) {
        SCOPED_TRACE(f.what);
        PutContents(path, f.bytes);
        TIniFile ini(path);
        SetLastError(0);
        EXPECT_FALSE(ini.WriteString("General", "Lang", "ENG"));
        // A refused write reports ERROR_INVALID_DATA through GetLastError rather than failing
        // silently.
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DATA));
        EXPECT_TRUE(Contents(path) == f.bytes) << "the file as it was";
        EXPECT_EQ(Listing(folder_), std::vector<std::string> { "RIMO.ini" });
    }
}

// The section reads of the terminal's settings and the profile API's reads
// of single keys see the same values in a damaged file.
TEST_F(IniFolder, DamagedFileReadsAsTheProfileApiReadsIt)
{
    const struct {
        const char* what;
        std::string bytes;
    } files[] = {
        { "a NUL tail", Bytes("[T1]\r\nA=1\r\n[T2]\r\nB=2\r\n\0\0\0\0\0\0", 28) },
        { "NULs between sections", Bytes("[T1]\r\nA=1\r\n\0\0\0\0[T2]\r\nB=2\r\n[T3]\r\nC=3\r\n", 37) },
        { "NULs mid line", Bytes("[T1]\r\nA=1\0\0\0\0X=5\r\n[T2]\r\nB=2\r\n", 29) },
        { "NULs in a value", Bytes("[T1]\r\nA=1\r\n[T2]\r\nB=2\0\0zz\r\n[T3]\r\nC=3\r\n", 37) },
        { "NULs before the first header", Bytes("\0\0\0[T1]\r\nA=1\r\n[T2]\r\nB=2\r\n", 25) },
    };
    // [T1] X sits after NULs on the mid-line case's line, [T1] B exists nowhere, and [T3] C exists
    // only where a T3 section is written, so absent keys are compared too.
    const char* keys[][2] = { { "T1", "A" }, { "T1", "X" }, { "T1", "B" }, { "T2", "B" }, { "T3", "C" } };
    const std::string path = Path("t.ini");
    for (const auto& f : files) {
        PutContents(path, f.bytes);
        TIniFile ini(path);
        // Only agreement between the section read and ReadString is asserted, not a fixed value,
        // so both readers must cut lines at NULs the same way.
        for (const auto& k : keys)
            EXPECT_EQ(IniPairs_ReadString(ini.ReadSection(k[0]), k[1], "<none>"),
                ini.ReadString(k[0], k[1], "<none>"))
                << f.what << ": [" << k[0] << "] " << k[1];
    }
}

} // namespace
