#include "inibytes.h"
#include "inifiles.h"

#include "inifolder.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace {

std::string Bytes(const char* text, size_t size)
{
    return std::string(text, size);
}

TEST(IniBytes, DecodesAsTheProfileApiReads)
{
    const struct {
        const char* what;
        std::string bytes, text;
        TIniEncoding encoding;
    } cases[] = {
        { "plain", "[a]\r\nk=v\r\n", "[a]\r\nk=v\r\n", TIniEncoding::kAnsi },
        { "a NUL tail", Bytes("[a]\r\nk=v\r\n\0\0\0\0", 14), "[a]\r\nk=v\r\n", TIniEncoding::kAnsi },
        { "NULs mid line", Bytes("k=1\0\0x=5\r\nm=2", 13), "k=1\r\nm=2", TIniEncoding::kAnsi },
        { "NULs before a header", Bytes("k=1\n\0\0[b]\nm=2", 13), "k=1\n\nm=2", TIniEncoding::kAnsi },
        { "a lone CR ends the cut", Bytes("a\0b\rc", 5), "a\rc", TIniEncoding::kAnsi },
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
    };
    for (const auto& c : cases) {
        TIniDecoded decoded;
        ASSERT_TRUE(IniBytes_Decode(c.bytes, &decoded)) << c.what;
        EXPECT_EQ(decoded.Text, c.text) << c.what;
        EXPECT_EQ(decoded.Encoding, c.encoding) << c.what;
    }
}

TEST(IniBytes, EncodesBackInTheSameBytes)
{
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
        ASSERT_TRUE(IniBytes_Encode(decoded.Text, decoded.Encoding, &again));
        EXPECT_EQ(again, bytes);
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
    const char* keys[][2] = { { "T1", "A" }, { "T1", "X" }, { "T1", "B" }, { "T2", "B" }, { "T3", "C" } };
    const std::string path = Path("t.ini");
    for (const auto& f : files) {
        PutContents(path, f.bytes);
        TIniFile ini(path);
        for (const auto& k : keys)
            EXPECT_EQ(IniPairs_ReadString(ini.ReadSection(k[0]), k[1], "<none>"),
                ini.ReadString(k[0], k[1], "<none>"))
                << f.what << ": [" << k[0] << "] " << k[1];
    }
}

} // namespace
