/*
 * Tests TIniFile's basic reads and writes: defaults when a key or the file is missing, integer
 * parsing, and writes refused when the folder is missing or the path is too long. It also covers
 * writes that the profile API would store differently from what was asked, and replacing the file
 * through one scratch copy and one rename. FolderWatch counts the copies added and the renames
 * onto the file during a write. Listing confirms that no copy is left in the folder.
 */
#include "inifiles.h"

#include "folderwatch.h"
#include "inifolder.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

TEST(IniFile, WritesAndReadsBackValues)
{
    // The file does not exist yet, so the first reads must return the defaults.
    std::string path = TempIni("rimo-inifile-rw.ini");
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadString("General", "Lang", "none"), "none") << "no file yet";
    EXPECT_EQ(ini.ReadInteger("General", "Brightness", 100), 100);
    ASSERT_TRUE(ini.WriteString("General", "Lang", "DEU"));
    ASSERT_TRUE(ini.WriteInteger("General", "Brightness", -35));
    // A section name with backslashes and a "\\?\" prefix must be stored and read back like any
    // other.
    ASSERT_TRUE(ini.WriteString("\\\\?\\device\\path", "IsStart", "TRUE"));
    std::string longValue(5000, 'v');
    ASSERT_TRUE(ini.WriteString("General", "Long", longValue));

    TIniFile again(path);
    EXPECT_EQ(again.ReadString("General", "Lang", ""), "DEU");
    EXPECT_EQ(again.ReadInteger("General", "Brightness", 0), -35);
    EXPECT_EQ(again.ReadString("\\\\?\\device\\path", "IsStart", ""), "TRUE");
    EXPECT_EQ(again.ReadString("General", "Long", ""), longValue);
    // The trailing blank shows that the default is returned as given, not trimmed.
    EXPECT_EQ(again.ReadString("General", "Missing", "dflt "), "dflt ") << "the default comes back as given";
    DeleteFileA(path.c_str());
}

TEST(IniFile, IntegersFallBackOnNonNumbers)
{
    std::string path = TempIni("rimo-inifile-int.ini");
    {
        std::ofstream file(path, std::ios::binary);
        // Row b has blanks around its digits, c trailing letters, d an empty value, e a number
        // beyond int range, and f the lowest int.
        file << "[N]\r\na=42\r\nb= 7 \r\nc=12x\r\nd=\r\ne=99999999999\r\nf=-2147483648\r\n";
    }
    TIniFile ini(path);
    struct Case {
        const char* key;
        int expected;
    };
    // Surrounding blanks still parse (7), while trailing characters, an empty value, overflow or a
    // missing key give the default -1. The lowest int is written as -2147483647 - 1 because the
    // literal 2147483648 does not fit an int.
    for (const Case& c : { Case { "a", 42 }, Case { "b", 7 }, Case { "c", -1 }, Case { "d", -1 },
             Case { "e", -1 }, Case { "f", -2147483647 - 1 }, Case { "none", -1 } })
        EXPECT_EQ(ini.ReadInteger("N", c.key, -1), c.expected) << c.key;
    DeleteFileA(path.c_str());
}

TEST(IniFile, WriteIntoAMissingFolderFails)
{
    // The folder does not exist, so both writes must fail.
    std::string path = TempIni("rimo-no-such-folder\\x.ini");
    TIniFile ini(path);
    EXPECT_FALSE(ini.WriteString("S", "k", "v"));
    EXPECT_FALSE(ini.WriteInteger("S", "k", 1));
}

// The profile API answers TRUE for these and stores something else.
TEST_F(IniFolder, WritesThatDoNotReadBackFailAndLeaveTheFile)
{
    const std::string path = Path("t.ini");
    const std::string original
        = "[General]\r\nLang=ENG\r\nBrightness=50\r\n[PIPE\\dev#1]\r\nIsStart=TRUE\r\n";
    struct Case {
        const char* what;
        std::string key, value;
    } cases[] = {
        { "line break in the value", "Lang", "DEU\r\n[General]\r\nBrightness=0" },
        { "equals sign in the key", "a=b", "c" },
        { "blanks around the value", "Lang", " DEU " },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            std::ofstream file(path, std::ios::binary | std::ios::trunc);
            file << original;
        }
        TIniFile ini(path);
        EXPECT_FALSE(ini.WriteString("General", c.key, c.value));
        // A refused write leaves the file byte for byte as it was.
        EXPECT_EQ(Contents(path), original);
    }
    EXPECT_EQ(Listing(folder_), std::vector<std::string> { "t.ini" }) << "no copy is left behind";
}

TEST_F(IniFolder, WriteReplacesTheFileAndKeepsEverythingElse)
{
    const std::string path = Path("t.ini");
    {
        std::ofstream file(path, std::ios::binary);
        file << "[General]\r\nLang=ENG\r\nBrightness=50\r\n[Other]\r\nx=1\r\n";
    }
    TIniFile ini(path);
    ASSERT_TRUE(ini.WriteString("General", "Lang", "DEU"));
    ASSERT_TRUE(ini.WriteInteger("New", "n", 7));
    EXPECT_EQ(ini.ReadString("General", "Lang", ""), "DEU");
    EXPECT_EQ(ini.ReadInteger("General", "Brightness", 0), 50);
    EXPECT_EQ(ini.ReadString("Other", "x", ""), "1");
    EXPECT_EQ(ini.ReadInteger("New", "n", 0), 7);
    EXPECT_EQ(Listing(folder_), std::vector<std::string> { "t.ini" });
}

// Nineteen values for one section: keys Key0 to Key18, each with the tag followed by its index.
std::vector<TIniValue> NineteenValues(const std::string& section, const std::string& tag)
{
    std::vector<TIniValue> values;
    for (int i = 0; i < 19; ++i)
        values.push_back({ section, "Key" + std::to_string(i), tag + std::to_string(i) });
    return values;
}

// However many keys, sections and bytes: one copy, checked, put in place once.
TEST_F(IniFolder, ValuesOfOneWriteReplaceTheFileOnce)
{
    std::string sections;
    for (int i = 0; i < 2000; ++i)
        sections += "[S" + std::to_string(i) + "]\r\nk=v" + std::to_string(i) + "\r\n";
    std::string garbage(100000, '\0');
    for (size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = static_cast<char>((i * 2654435761u) >> 24);
    const struct {
        const char* what;
        std::string text;
        bool stored;
    } cases[] = {
        { "many sections", sections + "[C]\r\n;kept comment\r\nc=1\r\n[T]\r\nKey3=old\r\n", true },
        { "a comment in the written section", "[T]\r\n;kept comment\r\nKey3=old\r\nbare line\r\n" + sections,
            true },
        { "no file", "", true },
        // Each line cut at its first NUL, as the profile API reads it.
        { "binary bytes", garbage + "\r\n[T]\r\nKey3=old\r\n", true },
    };
    const std::string path = Path("t.ini");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DeleteFileA(path.c_str());
        if (!c.text.empty()) {
            std::ofstream file(path, std::ios::binary);
            file << c.text;
        }
        TIniFile ini(path);
        // The watcher spans only the WriteValues call, so its counts belong to that one write.
        FolderWatch watch(folder_);
        ASSERT_TRUE(watch.Ok()) << "the folder cannot be watched";
        const bool written = ini.WriteValues(NineteenValues("T", "new"));
        watch.Stop();
        // At most one scratch copy (a name holding "ini") may be added and at most one rename onto
        // t.ini may happen.
        EXPECT_LE(watch.Added(L"ini"), 1) << "one copy";
        EXPECT_LE(watch.RenamedOnto(L"t.ini"), 1) << "put in place once";
        EXPECT_EQ(Listing(folder_), std::vector<std::string> { "t.ini" });
        // A refused write is acceptable only for a case not expected to store, and then the file
        // must be unchanged.
        if (!written) {
            EXPECT_FALSE(c.stored);
            EXPECT_EQ(Contents(path), c.text) << "nothing of the file is lost";
            continue;
        }
        EXPECT_EQ(watch.RenamedOnto(L"t.ini"), 1);
        for (const TIniValue& v : NineteenValues("T", "new"))
            EXPECT_EQ(ini.ReadString("T", v.Key, ""), v.Value) << v.Key;
        const std::string now = Contents(path);
        if (c.text.find(";kept comment") != std::string::npos) {
            EXPECT_NE(now.find(";kept comment"), std::string::npos) << "comments stay";
        }
        if (c.text.find("bare line") != std::string::npos) {
            EXPECT_NE(now.find("bare line"), std::string::npos);
        }
        if (c.text.find("[S1999]") != std::string::npos) {
            EXPECT_EQ(ini.ReadString("S1999", "k", ""), "v1999");
        }

        // Repeating the same values must add no copy and rename nothing, because every value
        // already reads back.
        FolderWatch again(folder_);
        ASSERT_TRUE(again.Ok());
        EXPECT_TRUE(ini.WriteValues(NineteenValues("T", "new")));
        again.Stop();
        EXPECT_EQ(again.RenamedOnto(L"t.ini") + again.Added(L"ini"), 0)
            << "values held already leave the file untouched";
    }
}

// A value that reads back already keeps its line, however it is spelled
// there; a file holding every value stays as it was.
TEST_F(IniFolder, ValuesHeldAlreadyKeepTheirLines)
{
    const std::string path = Path("t.ini");
    const struct {
        const char* what;
        std::string before;
        std::vector<TIniValue> values;
        std::string after;
    } cases[] = {
        { "one of two values held", "[A]\r\nk = \"7\"\r\nm=1\r\n", { { "A", "k", "7" }, { "A", "m", "2" } },
            "[A]\r\nk = \"7\"\r\nm=2\r\n" },
        { "every value held", "[A]\r\nk = '7'\r\n[ b ]\r\nM=x\r\n", { { "A", "k", "7" }, { "B", "m", "x" } },
            "[A]\r\nk = '7'\r\n[ b ]\r\nM=x\r\n" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.before;
        TIniFile ini(path);
        ASSERT_TRUE(ini.WriteValues(c.values)) << GetLastError();
        EXPECT_EQ(Contents(path), c.after);
        for (const TIniValue& v : c.values)
            EXPECT_EQ(ini.ReadString(v.Section, v.Key, "<none>"), v.Value) << v.Key;
    }
}

// Longer than MAX_PATH the ANSI profile API cuts the name and writes
// elsewhere; nothing may be written, here or in the working folder.
TEST_F(IniFolder, PathLongerThanTheApiTakesIsRefused)
{
    // The working folder is saved and moved to folder_, so a write under a cut name relative to it
    // would show up in Listing.
    char working[MAX_PATH] = {};
    ASSERT_GT(GetCurrentDirectoryA(MAX_PATH, working), 0u);
    ASSERT_TRUE(SetCurrentDirectoryA(folder_.c_str()));
    // 300 characters plus ".ini" make the path longer than MAX_PATH (260).
    const std::string path = folder_ + "\\" + std::string(300, 'n') + ".ini";
    TIniFile ini(path);
    EXPECT_FALSE(ini.WriteString("S", "k", "v"));
    EXPECT_FALSE(ini.WriteInteger("S", "k", 1));
    EXPECT_EQ(ini.ReadString("S", "k", "dflt"), "dflt");
    SetCurrentDirectoryA(working);
    // folder_ must be empty: nothing was written under the full path or under a cut name.
    EXPECT_TRUE(Listing(folder_).empty());
}

} // namespace
