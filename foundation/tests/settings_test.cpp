/*
 * Tests for the settings layer: the BcIniFile functions that read and write INI values, and the
 * AppSetupIni functions that place and read the program's own settings. Each test works in a
 * TestFolder scratch folder. The INI tests check defaults for missing data, and that an unchanged
 * value causes no write, seen through a last-write time that Age pushes into the past. They also
 * check that refused writes leave files as they were, and that section writes succeed on damaged
 * or held files. The AppSettings fixture frees any loaded message tables after each test.
 */
#include "appsetupiniutil.h"
#include "bcinifileutila.h"
#include "msglangcreateutil.h"
#include "strutil.h"
#include "syslibutil.h"
#include "testfolder.h"
#include "winmsglistutil.h"

#include <gtest/gtest.h>

#include <shlobj.h>

namespace {

FILETIME LastWrite(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data {};
    // If the attributes cannot be read, data stays zero-filled, so the call gives an all-zero time
    // rather than garbage.
    GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data);
    return data.ftLastWriteTime;
}

// Puts the file's time stamp far in the past, so any write shows.
void Age(const std::string& path)
{
    // Only attribute-write access is asked for, with read and write sharing, so the time stamp can
    // change without opening the contents for writing.
    HANDLE file = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
        nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    SYSTEMTIME old { 2001, 1, 1, 1, 0, 0, 0, 0 };
    FILETIME stamp {};
    SystemTimeToFileTime(&old, &stamp);
    // Only the last-write time is set; the null arguments leave the creation and access times
    // alone.
    SetFileTime(file, nullptr, nullptr, &stamp);
    CloseHandle(file);
}

bool SameTime(const FILETIME& a, const FILETIME& b)
{
    return a.dwLowDateTime == b.dwLowDateTime && a.dwHighDateTime == b.dwHighDateTime;
}

TEST(IniAccess, ReadsGiveDefaultsForWhatIsMissing)
{
    TestFolder folder;
    std::string ini = folder.Path("t.ini");
    ASSERT_TRUE(WriteTestFile(ini, "[General]\r\n=under empty key\r\nLang=DEU\r\nCount=12\r\nBad=12abc\r\n"));
    // An empty key name reads as missing and gives the default, even though the file holds a line
    // whose key is empty.
    EXPECT_EQ(BcIniFile_ReadString(ini, "General", "", "dflt"), "dflt");
    EXPECT_EQ(BcIniFile_ReadString(ini, "General", "Lang", "dflt"), "DEU");
    EXPECT_EQ(BcIniFile_ReadString(ini, "General", "Missing", "dflt"), "dflt");
    EXPECT_EQ(BcIniFile_ReadString(ini, "Other", "Lang", "dflt"), "dflt");
    EXPECT_EQ(BcIniFile_ReadString(folder.Path("none.ini"), "General", "Lang", "dflt"), "dflt");
    // An empty path is treated like a missing file and gives the default.
    EXPECT_EQ(BcIniFile_ReadString("", "General", "Lang", "dflt"), "dflt");
    EXPECT_EQ(BcIniFile_ReadInteger(ini, "General", "Count", 7), 12);
    // "12abc" is not a whole number, so the default 7 is returned rather than the leading 12.
    EXPECT_EQ(BcIniFile_ReadInteger(ini, "General", "Bad", 7), 7);
    EXPECT_EQ(BcIniFile_ReadInteger(ini, "General", "Lang", 7), 7);
    EXPECT_EQ(BcIniFile_ReadInteger(folder.Path("none.ini"), "General", "Count", 7), 7);
}

TEST(IniAccess, BooleansAreTrueOnlyForTheWordTrue)
{
    TestFolder folder;
    std::string ini = folder.Path("b.ini");
    ASSERT_TRUE(WriteTestFile(ini, "[S]\r\na=true\r\nb=True\r\nc=TRUE\r\nd=1\r\ne=yes\r\nf=FALSE\r\ng=\r\n"));
    struct Case {
        const char* key;
        bool expected;
    };
    for (const Case& c : { Case { "a", true }, Case { "b", true }, Case { "c", true }, Case { "d", false },
             Case { "e", false }, Case { "f", false }, Case { "g", false } }) {
        // The default passed is the opposite of the expected value, so a read that only echoes the
        // default fails.
        EXPECT_EQ(BcIniFile_ReadBool(ini, "S", c.key, !c.expected), c.expected) << c.key;
    }
    EXPECT_TRUE(BcIniFile_ReadBool(ini, "S", "absent", true));
    EXPECT_FALSE(BcIniFile_ReadBool(ini, "S", "absent", false));

    // WriteBool stores the upper-case words TRUE and FALSE, which the string reads below check.
    ASSERT_TRUE(BcIniFile_WriteBool(ini, "S", "h", true));
    ASSERT_TRUE(BcIniFile_WriteBool(ini, "S", "i", false));
    EXPECT_EQ(BcIniFile_ReadString(ini, "S", "h", ""), "TRUE");
    EXPECT_EQ(BcIniFile_ReadString(ini, "S", "i", ""), "FALSE");
}

TEST(IniAccess, UnchangedValuesLeaveTheFileUntouched)
{
    TestFolder folder;
    std::string ini = folder.Path("w.ini");
    ASSERT_TRUE(WriteTestFile(ini, "[General]\r\nLang=ENG\r\nBrightness=50\r\nOther=eng\r\n"));
    Age(ini);
    FILETIME aged = LastWrite(ini);
    // Writing a value equal to the stored one, or an empty value for an absent key, returns true
    // without writing, so the aged time must stay.
    EXPECT_TRUE(BcIniFile_WriteString(ini, "General", "Lang", "ENG"));
    EXPECT_TRUE(BcIniFile_WriteInteger(ini, "General", "Brightness", 50));
    EXPECT_TRUE(BcIniFile_WriteString(ini, "General", "Absent", "")) << "an empty value for an absent key";
    EXPECT_TRUE(SameTime(LastWrite(ini), aged));

    // The comparison is case-sensitive: "eng" to "ENG" counts as a change, so the file is written
    // and its time moves.
    EXPECT_TRUE(BcIniFile_WriteString(ini, "General", "Other", "ENG")) << "letter case counts";
    EXPECT_FALSE(SameTime(LastWrite(ini), aged));
    EXPECT_EQ(BcIniFile_ReadString(ini, "General", "Other", ""), "ENG");
}

TEST(IniAccess, IntegersAreWrittenForAbsentKeys)
{
    TestFolder folder;
    std::string ini = folder.Path("n.ini");
    // The file does not exist yet, so these writes create it. Zero is stored for an absent key,
    // unlike the empty string that is skipped.
    EXPECT_TRUE(BcIniFile_WriteInteger(ini, "T", "Zero", 0));
    EXPECT_TRUE(BcIniFile_WriteInteger(ini, "T", "Five", 5));
    EXPECT_TRUE(BcIniFile_WriteInteger(ini, "T", "Minus", -1));
    EXPECT_EQ(BcIniFile_ReadString(ini, "T", "Zero", "absent"), "0");
    EXPECT_EQ(BcIniFile_ReadString(ini, "T", "Five", "absent"), "5");
    EXPECT_EQ(BcIniFile_ReadInteger(ini, "T", "Minus", 0), -1);
}

TEST(IniAccess, RefusedWritesReturnFalse)
{
    TestFolder folder;
    // A write into a missing folder fails, and the folder is not created, as the attribute check
    // below confirms.
    EXPECT_FALSE(BcIniFile_WriteString(folder.Path("missing\\x.ini"), "S", "k", "v"));
    EXPECT_FALSE(BcIniFile_WriteInteger(folder.Path("missing\\x.ini"), "S", "k", 3));
    EXPECT_FALSE(BcIniFile_WriteString("", "S", "k", "v"));
    EXPECT_EQ(GetFileAttributesA(folder.Path("missing").c_str()), INVALID_FILE_ATTRIBUTES);

    // A settings file hard-linked to another file is not written through.
    std::string protectedFile = folder.Path("protected.txt");
    ASSERT_TRUE(WriteTestFile(protectedFile, "keep"));
    std::string planted = folder.Path("planted.ini");
    // planted.ini and protected.txt are the same file through a hard link. Both writes are
    // refused, so protected.txt still holds "keep".
    ASSERT_TRUE(CreateHardLinkA(planted.c_str(), protectedFile.c_str(), nullptr));
    EXPECT_FALSE(BcIniFile_WriteString(planted, "S", "k", "v"));
    EXPECT_FALSE(BcIniFile_WriteInteger(planted, "S", "k", 3));
    EXPECT_EQ(ReadTestFile(protectedFile), "keep");

    // A path longer than the API takes, and a value the file cannot hold.
    EXPECT_FALSE(BcIniFile_WriteString(folder.Path(std::string(300, 'n') + ".ini"), "S", "k", "v"));
    std::string ini = folder.Path("kept.ini");
    const std::string original = "[General]\r\nLang=ENG\r\n[Other]\r\nx=1\r\n";
    ASSERT_TRUE(WriteTestFile(ini, original));
    // A value holding a line break and a section header is refused as a whole, so the file stays
    // byte for byte as it was.
    EXPECT_FALSE(BcIniFile_WriteString(ini, "General", "Lang", "DEU\r\n[Other]"));
    EXPECT_EQ(ReadTestFile(ini), original) << "a failed write changes nothing";
}

// What a SAVE of the terminal settings goes through: a Terminal.ini that a
// power cut left with NULs, or an editor saved as UTF-16 and holds open.
TEST(IniAccess, SectionWritesTakeDamagedAndHeldFiles)
{
    const std::string text = "[Other]\r\nLedCount1=7\r\n[T]\r\nLedCount1=15\r\n";
    // Each byte becomes one wchar_t, which is right here because the text is plain ASCII.
    const std::wstring wide(text.begin(), text.end());
    const std::string utf16 = Utf16TestBytes(wide);
    // "[\u4E2D]": a name typed in a text editor that no ANSI code page of the West holds.
    const std::string foreign = Utf16TestBytes(wide + L"[\u4E2D]\r\nx=1\r\n");
    const struct {
        const char* What;
        std::string Before;
        bool Held;
    } cases[] = {
        { "a tail of NULs", text + std::string(4096, '\0'), false },
        { "UTF-16 held without delete sharing", utf16, true },
        { "UTF-16 with a character ANSI lacks", foreign, false },
    };
    TestFolder folder;
    const std::string ini = folder.Path("Terminal.ini");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        ASSERT_TRUE(WriteTestFile(ini, c.Before));
        // In the held case, a read handle opened without FILE_SHARE_DELETE stays open during the
        // write, so the system refuses any delete or rename of the file meanwhile.
        HANDLE held = c.Held ? CreateFileA(ini.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                          nullptr, OPEN_EXISTING, 0, nullptr)
                             : INVALID_HANDLE_VALUE;
        // LedCount1 must read 15 from section T, not 7 from Other, even with the NUL tail or the
        // UTF-16 text.
        EXPECT_EQ(BcIniFile_SectionInteger(BcIniFile_ReadSection(ini, "T"), "LedCount1", 0), 15);
        const bool stored
            = BcIniFile_WriteValues(ini, { { "T", "LedCount1", "42" }, { "T", "Monitor", "2" } });
        // The error is taken right after the write, before CloseHandle can change it.
        const DWORD error = GetLastError();
        if (held != INVALID_HANDLE_VALUE)
            CloseHandle(held);
        EXPECT_TRUE(stored) << "error " << error;
        const TIniPairs keys = BcIniFile_ReadSection(ini, "T");
        EXPECT_EQ(BcIniFile_SectionInteger(keys, "LedCount1", 0), 42);
        EXPECT_EQ(BcIniFile_SectionInteger(keys, "Monitor", 0), 2);
        // The same key in Other must keep 7, so the section write changed only T.
        EXPECT_EQ(BcIniFile_ReadInteger(ini, "Other", "LedCount1", 0), 7);
        EXPECT_TRUE(BcIniFile_WriteBool(ini, "T", "IsStart", true)) << "one value, as ON/OFF writes it";
        EXPECT_TRUE(BcIniFile_ReadBool(ini, "T", "IsStart", false));
        wchar_t kept[8] = {};
        // Read through the wide API so the section name outside ANSI can be matched. It must still
        // be there after the writes in the foreign case, and it is absent in the others.
        GetPrivateProfileStringW(L"\u4E2D", L"x", L"", kept, 8, StrUtil_AnsiToWide(ini).c_str());
        EXPECT_EQ(std::wstring(kept), c.Before == foreign ? L"1" : L"") << "the name ANSI lacks stays";
    }
}

TEST(IniAccess, UpperCaseFollowsTheAnsiRules)
{
    EXPECT_EQ(BcIniFile_UpperCase("True"), "TRUE");
    EXPECT_EQ(BcIniFile_UpperCase("a1-z"), "A1-Z");
    EXPECT_EQ(BcIniFile_UpperCase(""), "");
    // The results beyond ASCII depend on the ANSI code page, so the test skips the rest elsewhere;
    // the ASCII checks above run on every code page.
    if (GetACP() != 1252)
        GTEST_SKIP() << "the letters beyond ASCII below are those of code page 1252, not " << GetACP();
    // Letters an ASCII-only rule leaves alone: e acute, y diaeresis (0x9F in
    // upper case), and sharp s, which has no single upper-case letter.
    EXPECT_EQ(BcIniFile_UpperCase("gr\xE9"
                                  "en"),
        "GR\xC9"
        "EN");
    EXPECT_EQ(BcIniFile_UpperCase("\xFF"), "\x9F");
    EXPECT_EQ(BcIniFile_UpperCase("stra\xDF"
                                  "e"),
        "STRA\xDF"
        "E");
}

// The general settings of a RIMO.ini in a scratch folder: the machine's own
// settings file is never touched.
class AppSettings : public testing::Test {
protected:
    // Frees the message tables a test may have loaded, so the next test starts with none.
    void TearDown() override { WinMsgList_FreeAll(); }
    TestFolder Folder;
    // Declared after Folder, so Folder already exists when its Path is called here; swapping the
    // two members would break that.
    const std::string MainIni = Folder.Path("RIMO.ini");
};

TEST_F(AppSettings, FolderLiesUnderCommonApplicationData)
{
    std::string common = SysUtil_GetFolderPath(CSIDL_COMMON_APPDATA);
    ASSERT_FALSE(common.empty());
    FolderRemovedUnlessFound made(common + "\\QUON");
    EXPECT_EQ(AppSetupIni_GetQuonFolder(), common + "\\QUON");
    EXPECT_EQ(AppSetupIni_GetProductFolder("RIMO"), common + "\\QUON\\RIMO");
    EXPECT_EQ(AppSetupIni_GetMainIniPath(), common + "\\QUON\\RIMO\\RIMO.ini");
    EXPECT_EQ(AppSetupIni_GetTerminalIniPath(), common + "\\QUON\\RIMO\\Terminal.ini");
    // After the path checks, CreateFolders must create the product folder itself, not only its
    // parent.
    AppSetupIni_CreateFolders();
    EXPECT_TRUE(IsFolder(common + "\\QUON\\RIMO"));
}

TEST_F(AppSettings, BrightnessIsKeptInRange)
{
    EXPECT_EQ(AppSetupIni_ReadBrightnessFile(MainIni), 100) << "no settings file";
    struct Case {
        const char* stored;
        int32_t expected;
    };
    // The cases trace the range: below 10 gives 10 (5, -40), above 100 gives 100 (250). Text that
    // is no 32-bit number (abc, empty, 99999999999) gives 100, the same as no file.
    for (const Case& c : { Case { "55", 55 }, Case { "10", 10 }, Case { "5", 10 }, Case { "-40", 10 },
             Case { "250", 100 }, Case { "abc", 100 }, Case { "", 100 }, Case { "99999999999", 100 } }) {
        ASSERT_TRUE(BcIniFile_WriteString(MainIni, "General", "Brightness", c.stored));
        EXPECT_EQ(AppSetupIni_ReadBrightnessFile(MainIni), c.expected) << "stored " << c.stored;
    }
    EXPECT_TRUE(AppSetupIni_WriteBrightnessFile(MainIni, 70));
    EXPECT_EQ(AppSetupIni_ReadBrightnessFile(MainIni), 70);
}

TEST_F(AppSettings, LanguageChoiceIsTheCurrentTable)
{
    // With no message tables loaded, WriteLangFile writes nothing and does not even create the
    // file.
    AppSetupIni_WriteLangFile(MainIni);
    EXPECT_EQ(AppSetupIni_ReadLangFile(MainIni), "") << "nothing written without tables";
    EXPECT_EQ(GetFileAttributesA(MainIni.c_str()), INVALID_FILE_ATTRIBUTES);
    // Tables are loaded from the test program's own resources with ENG as the code. Selecting DEU
    // makes it the current table, which WriteLangFile then stores.
    ASSERT_TRUE(MsgLangCreate_LoadTablesFrom(GetModuleHandleA(nullptr), "ENG"));
    ASSERT_TRUE(WinMsgList_SelectByCode("DEU"));
    AppSetupIni_WriteLangFile(MainIni);
    EXPECT_EQ(AppSetupIni_ReadLangFile(MainIni), "DEU");
}

} // namespace
