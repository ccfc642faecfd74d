/*
 * Checks installer rules through the installer's own functions: which licence resource id each
 * language code picks, how a UTF-16 licence buffer is copied, the fallback to the English licence,
 * the argument order of the replace question in each message table, and the unsupported-system
 * message. Each test that needs message tables loads them from the test program's own resources
 * and frees them at the end, so every test starts from the English table.
 */
#include "clinstallpagelist.h"
#include "licenseutil.h"
#include "msglangcreateutil.h"
#include "pageinstallprogressutil.h"
#include "sysversionutil.h"
#include "winmsglistutil.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// All loaded tables are freed before loading, so a table selected by an earlier test cannot stay
// selected; GetModuleHandleA(nullptr) makes the tables come from this executable's resources.
bool LoadTables(const char* systemCode)
{
    WinMsgList_FreeAll();
    return MsgLangCreate_LoadTablesFrom(GetModuleHandleA(nullptr), systemCode);
}

TEST(InstallWizardRules, LicenceIdsFollowTheLanguageCode)
{
    struct Row {
        const char* Code;
        uint16_t Id;
    };
    // Codes without a licence of their own, unknown codes and null all give 21100, the English id;
    // the comparison is case-sensitive, so "kor" counts as unknown.
    const Row rows[] = {
        { "ENG", 21100 },
        { "CHT", 21101 },
        { "KOR", 21104 },
        { "FRA", 21105 },
        { "PTG", 21109 },
        { "TRK", 21110 },
        { "ARA", 21115 },
        { "DAN", 21116 },
        { "SRB", 21123 },
        { "SLV", 21124 },
        { "SVE", 21130 },
        { "kor", 21100 }, // letter case counts
        { "XYZ", 21100 },
        { nullptr, 21100 },
    };
    // The streamed code names the failing row, and a null code is printed as "null".
    for (const Row& row : rows)
        EXPECT_EQ(row.Id, License_GetTextId(row.Code)) << (row.Code ? row.Code : "null");
}

TEST(InstallWizardRules, LicenceCopyEndsAtAnEvenByte)
{
    // Little-endian UTF-16: FF FE is the mark U+FEFF and 'A',0 is L'A', so six bytes make three
    // characters.
    const unsigned char even[] = { 0xFF, 0xFE, 'A', 0, 'B', 0 };
    auto text = License_CopyText(even, sizeof(even));
    ASSERT_TRUE(text);
    EXPECT_EQ(std::wstring(L"\xFEFF"
                           L"AB"),
        text.get())
        << "the byte-order mark is kept";

    // An odd trailing byte is dropped, never read as half a character.
    const unsigned char odd[] = { 0xFF, 0xFE, 'A', 0, 'B' };
    // Five bytes hold two whole characters and one odd byte, so only the mark and 'A' come back.
    text = License_CopyText(odd, sizeof(odd));
    ASSERT_TRUE(text);
    EXPECT_EQ(std::wstring(L"\xFEFF"
                           L"A"),
        text.get());
}

TEST(InstallWizardRules, LicenceOfALanguageWithoutOneIsTheEnglishOne)
{
    ASSERT_TRUE(LoadTables("ENG"));
    auto english = License_LoadText();
    ASSERT_TRUE(english);
    EXPECT_EQ(std::wstring(L"\xFEFF"
                           L"Test licence, English.\r\nSecond line of the English licence.\r\n"),
        english.get());
    // Selecting another code switches the current table; only the start of the Japanese text is
    // compared, the mark and four characters.
    ASSERT_TRUE(WinMsgList_SelectByCode("JPN"));
    auto japanese = License_LoadText();
    ASSERT_TRUE(japanese);
    EXPECT_EQ(0, std::wstring(japanese.get()).find(L"\xFEFF\x30C6\x30B9\x30C8"));
    ASSERT_TRUE(WinMsgList_SelectByCode("FRA"));
    auto french = License_LoadText();
    ASSERT_TRUE(french);
    // French has no licence resource, so its text must equal the English text exactly.
    EXPECT_EQ(std::wstring(english.get()), french.get()) << "no French licence: the English one";
    WinMsgList_FreeAll();
}

// The product title, the installed and the new version, in every table's
// order: French names the installed version first, every other language
// keeps English's order.
TEST(InstallWizardRules, ReplaceQuestionKeepsEachLanguagesArgumentOrder)
{
    ASSERT_TRUE(LoadTables("ENG"));
    // The title "RIMO " keeps its trailing blank, which is why two spaces come before "Version".
    EXPECT_EQ(L"RIMO  Version 1.00.00 is already installed. Do you want to replace Version 1.02.01 ?",
        PageInstallProgress_ReplaceQuestion(10000));
    const char* codes[] = { "ENG", "FRA", "DEU", "ESN", "RUS", "JPN", "KOR", "CHS", "CHT" };
    for (const char* code : codes) {
        ASSERT_TRUE(WinMsgList_SelectByCode(code)) << code;
        std::wstring text = PageInstallProgress_ReplaceQuestion(10000);
        // Only the positions of the title and both versions are compared, so each language may
        // word the question freely.
        size_t title = text.find(L"RIMO ");
        size_t installed = text.find(L"1.00.00");
        size_t next = text.find(L"1.02.01");
        ASSERT_NE(std::wstring::npos, title) << code;
        ASSERT_NE(std::wstring::npos, installed) << code;
        ASSERT_NE(std::wstring::npos, next) << code;
        if (std::string(code) == "FRA") {
            EXPECT_LT(installed, title) << code;
            EXPECT_LT(title, next) << code;
        } else {
            EXPECT_LT(title, installed) << code;
            EXPECT_LT(installed, next) << code;
        }
    }
    ASSERT_TRUE(WinMsgList_SelectByCode("FRA"));
    EXPECT_EQ(
        L"La version 1.00.00 de RIMO  est d\u00E9j\u00E0 install\u00E9e. Voulez-vous la remplacer par la "
        L"version 1.02.01 ?",
        PageInstallProgress_ReplaceQuestion(10000));
    WinMsgList_FreeAll();
    // With every table freed, none is current and the question is empty.
    EXPECT_EQ(L"", PageInstallProgress_ReplaceQuestion(10000)) << "no table: nothing to ask";
}

TEST(InstallWizardRules, UnsupportedSystemsNameTheVersionOrSayItIsTooNew)
{
    ASSERT_TRUE(LoadTables("ENG"));
    std::wstring win7 = SysUtil_WindowsVersionNameOf(kWin7, kArchX64, false);
    EXPECT_EQ(L"Windows 7 (x64)", win7);
    struct Row {
        bool Windows, Build;
        const wchar_t* Expected;
    };
    // Both supported gives no text; an unsupported Windows names the version whatever the build
    // says; a supported Windows with an unsupported build gives the generic wording.
    const Row rows[] = {
        { true, true, L"" },
        { false, true, L"RIMO  does not support Windows 7 (x64)." },
        { false, false, L"RIMO  does not support Windows 7 (x64)." },
        { true, false, L"RIMO  does not support This Windows version." },
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.Expected, InstallPageList_UnsupportedText(row.Windows, row.Build, win7))
            << row.Windows << row.Build;
    WinMsgList_FreeAll();
}

} // namespace
