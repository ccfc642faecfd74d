/*
 * Exercises the program-wide language set and the language-code helpers, using tables built from
 * the test program's own resources and from two libraries loaded as data only. The LanguageSet
 * fixture frees the whole set after each test, so every case starts with no list at all; a test
 * builds tables with MsgLangCreate_LoadTablesFrom and then reads the current and fallback tables
 * back through the WinMsgList accessors. The LangCodes tests check the mappings from
 * abbreviations, LCIDs and codes to codes, language ids, charsets and fonts. One of them patches
 * the program's import of GetSystemDefaultLCID to count how often the system is asked.
 */
#include "importpatch.h"
#include "msglangcreateutil.h"
#include "syslangutil.h"
#include "winmsglistutil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Codes of the loaded tables, in the order the list links them through Next, which is the order
// they were appended.
std::vector<std::string> LoadedCodes()
{
    std::vector<std::string> codes;
    for (clQuonObject* m = WinMsgList_Tables()->First(); m; m = m->Next)
        codes.push_back(static_cast<clMsgObject*>(m)->Code.Letters);
    return codes;
}

std::string CurrentCode()
{
    const LangCode* code = WinMsgList_GetCurrentCode();
    return code ? code->Letters : "<none>";
}

class LanguageSet : public testing::Test {
protected:
    // Frees the live set and every retired one; without this a later test would see the tables a
    // previous test loaded.
    void TearDown() override { WinMsgList_FreeAll(); }
};

// With no list, lookups give null, selection fails, the charset and font fall back to their
// defaults, and LoadTable refuses because it has nothing to append to.
TEST_F(LanguageSet, NothingBeforeTheTablesAreLoaded)
{
    EXPECT_EQ(WinMsgList_GetText(20001), nullptr);
    EXPECT_EQ(WinMsgList_GetCurrentCode(), nullptr);
    EXPECT_FALSE(WinMsgList_SelectByCode("ENG"));
    EXPECT_EQ(MsgLangCreate_GetCharset(), DEFAULT_CHARSET);
    EXPECT_STREQ(MsgLangCreate_GetCurrentFontName(), L"Arial");
    EXPECT_EQ(WinMsgList_LoadTable(21000, "ENG"), nullptr) << "no list to append to";
}

TEST_F(LanguageSet, SystemLanguageChoosesTheFirstTable)
{
    struct Case {
        const char* system;
        const char* current;
    };
    // Each pass reloads every table with another system code: a code that has a table becomes
    // current, while "ITA", which has none, and the lower-case and empty codes all end on ENG.
    for (const Case& c : { Case { "ENG", "ENG" }, Case { "DEU", "DEU" }, Case { "CHT", "CHT" },
             Case { "RUS", "RUS" }, Case { "ITA", "ENG" }, Case { "eng", "ENG" }, Case { "", "ENG" } }) {
        ASSERT_TRUE(MsgLangCreate_LoadTablesFrom(GetModuleHandleA(nullptr), c.system));
        EXPECT_EQ(CurrentCode(), c.current) << "system " << c.system;
    }
    // The load order does not depend on the system language chosen in the loop.
    EXPECT_EQ(LoadedCodes(),
        (std::vector<std::string> { "ENG", "CHT", "CHS", "JPN", "KOR", "FRA", "DEU", "ESN", "RUS" }));
    EXPECT_STREQ(WinMsgList_Fallback()->Code.Letters, "ENG");
}

TEST_F(LanguageSet, LookupFallsBackToEnglish)
{
    ASSERT_TRUE(MsgLangCreate_LoadTablesFrom(GetModuleHandleA(nullptr), "JPN"));
    // JPN is current: 20001 comes from its own table, 20063 is missing there and comes from the
    // ENG fallback, and 20007 is in no table, so it gives null.
    EXPECT_STREQ(WinMsgList_GetText(20001), L"\u65E5\u672C\u8A9E");
    EXPECT_STREQ(WinMsgList_GetText(20063), L"Top Half");
    EXPECT_EQ(WinMsgList_GetText(20007), nullptr) << "an id no table has";
    ASSERT_TRUE(WinMsgList_SelectByCode("CHT"));
    EXPECT_STREQ(WinMsgList_GetText(20061), L"VERIFY DIRECTION");
    // The charset and the font follow the table made current, here CHT's 136 and its own font.
    EXPECT_EQ(MsgLangCreate_GetCharset(), 136);
    EXPECT_STREQ(MsgLangCreate_GetCurrentFontName(), L"\u5FAE\u8EDF\u6B63\u9ED1\u9AD4");
}

TEST_F(LanguageSet, TextsHandedOutSurviveAReload)
{
    ASSERT_TRUE(MsgLangCreate_LoadTablesFrom(GetModuleHandleA(nullptr), "DEU"));
    // The pointer stays readable after the reload because CreateList retires the old list rather
    // than freeing it.
    const wchar_t* held = WinMsgList_GetText(20001);
    ASSERT_NE(held, nullptr);
    const std::wstring expected = held;
    const clQuonObjectList* earlier = WinMsgList_Tables();
    ASSERT_TRUE(MsgLangCreate_LoadTablesFrom(GetModuleHandleA(nullptr), "ENG"));
    EXPECT_NE(WinMsgList_Tables(), earlier) << "a new set";
    // Whatever the heap does with memory freed meanwhile, the text stays.
    std::vector<std::wstring> churn;
    // Allocates 8 strings at each of 14 sizes from 8 to 65536 characters, 112 in all, so that
    // freed memory would very likely be reused and overwritten.
    for (size_t chars = 8; chars <= 65536; chars *= 2)
        churn.insert(churn.end(), 8, std::wstring(chars, L'x'));
    EXPECT_EQ(std::wstring(held), expected);
}

TEST_F(LanguageSet, SelectByCodeIsExactAndReadsNoFurtherThanTheCode)
{
    ASSERT_TRUE(MsgLangCreate_LoadTablesFrom(GetModuleHandleA(nullptr), "DEU"));
    EXPECT_FALSE(WinMsgList_SelectByCode("eng"));
    EXPECT_EQ(CurrentCode(), "DEU");
    // A saved code shorter than three letters matches nothing, and the
    // comparison stops at its terminator (the bytes after it are not the code's).
    const char shortCode[4] = { 'E', 0, 'G', 0 };
    // SameCode compares 'E' with ENG's first letter, then the terminator against 'N', and fails
    // there without reading the 'G' after it.
    EXPECT_FALSE(WinMsgList_SelectByCode(shortCode));
    // An empty code fails on the first letter, and a null one is rejected before any table is
    // looked at.
    EXPECT_FALSE(WinMsgList_SelectByCode(""));
    EXPECT_FALSE(WinMsgList_SelectByCode(nullptr));
    EXPECT_EQ(CurrentCode(), "DEU");
    EXPECT_TRUE(WinMsgList_SelectByCode("RUS"));
    EXPECT_EQ(CurrentCode(), "RUS");
    // Setting the fallback directly bypasses any comparison of codes.
    WinMsgList_SetCurrent(WinMsgList_Fallback());
    EXPECT_EQ(CurrentCode(), "ENG");
}

// The partial library has no ENG table, so the first table loaded, CHT, becomes both the fallback
// and, lacking a KOR table, the current one.
TEST_F(LanguageSet, WithoutEnglishTheFirstTableIsTheFallback)
{
    HMODULE partial = LoadLibraryExA("rimo_partial_lang.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(partial, nullptr) << GetLastError();
    ASSERT_TRUE(MsgLangCreate_LoadTablesFrom(partial, "KOR"));
    // The short and the unmarked resource are skipped.
    EXPECT_EQ(LoadedCodes(), (std::vector<std::string> { "CHT", "DEU" }));
    EXPECT_EQ(CurrentCode(), "CHT");
    ASSERT_TRUE(WinMsgList_SelectByCode("DEU"));
    EXPECT_STREQ(WinMsgList_GetText(20006), L"Schlie\u00DFen");
    // An id that the main module's English table supplies finds nothing in either of this
    // library's tables.
    EXPECT_EQ(WinMsgList_GetText(20061), nullptr) << "no English to fall back to";
    // The set is freed while the data library is still loaded, before FreeLibrary.
    WinMsgList_FreeAll();
    FreeLibrary(partial);
}

TEST_F(LanguageSet, WithoutTablesEveryLookupIsEmpty)
{
    HMODULE none = LoadLibraryExA("rimo_planted.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(none, nullptr);
    // Loading succeeds even when no table resource exists; the list is simply empty, so there is
    // neither a current nor a fallback table.
    EXPECT_TRUE(MsgLangCreate_LoadTablesFrom(none, "ENG"));
    EXPECT_TRUE(LoadedCodes().empty());
    EXPECT_EQ(WinMsgList_GetText(20001), nullptr);
    EXPECT_EQ(WinMsgList_GetCurrentCode(), nullptr);
    EXPECT_EQ(MsgLangCreate_GetCharset(), DEFAULT_CHARSET);
    FreeLibrary(none);
}

// Unknown, empty, one-letter and null abbreviations all give ENG; letter case is ignored, and
// several regional abbreviations fold into one code.
TEST(LangCodes, AbbreviationsMapInTheirOrder)
{
    struct Case {
        const char* abbreviation;
        const char* code;
    };
    const Case cases[] = {
        { "ENU", "ENG" },
        { "ENG", "ENG" },
        { "XYZ", "ENG" },
        { "", "ENG" },
        { "DES", "DEU" },
        { "DEU", "DEU" },
        { "deu", "DEU" },
        { "ZHH", "CHT" },
        { "ZHM", "CHT" },
        { "CHT", "CHT" },
        { "ZHI", "CHS" },
        { "CHS", "CHS" },
        { "ITA", "ITA" },
        { "ITS", "ITA" },
        { "ARE", "ARA" },
        { "ESM", "ESN" },
        { "FRC", "FRA" },
        { "HRB", "HRV" },
        { "NLB", "NLD" },
        { "PTB", "PTG" },
        { "SRL", "SRB" },
        { "SVF", "SVE" },
        { "VIT", "VIT" },
        { "HEB", "HEB" },
        { "D", "ENG" },
        { "KOR", "KOR" },
        { "JPN", "JPN" },
        { "RUS", "RUS" },
        { "UKR", "UKR" },
        { "ELL", "ELL" },
    };
    for (const Case& c : cases)
        EXPECT_STREQ(SysUtil_LangCodeFromAbbreviation(c.abbreviation)->Letters, c.code) << c.abbreviation;
    EXPECT_STREQ(SysUtil_LangCodeFromAbbreviation(nullptr)->Letters, "ENG");
}

// The program's import of GetSystemDefaultLCID, pointed at a counter.
int SystemLcidAsked = 0;
// Stands in for the system call: counts each call and returns 1041, which maps to JPN above.
LCID WINAPI CountedSystemLcid()
{
    ++SystemLcidAsked;
    return 1041;
}

TEST(LangCodes, SystemLanguageComesFromTheLocaleAndIsAskedOnce)
{
    EXPECT_STREQ(SysUtil_LangCodeFromLcid(1031)->Letters, "DEU");
    EXPECT_STREQ(SysUtil_LangCodeFromLcid(1033)->Letters, "ENG");
    EXPECT_STREQ(SysUtil_LangCodeFromLcid(1041)->Letters, "JPN");
    FARPROC* slot = ImportSlot("kernel32.dll", "GetSystemDefaultLCID");
    ASSERT_NE(slot, nullptr) << "the program imports GetSystemDefaultLCID";
    // The real LCID is read before patching, so that the expected code can be computed when the
    // value was already cached.
    const LCID system = GetSystemDefaultLCID();
    SystemLcidAsked = 0;
    std::string codes[3];
    {
        // The patch lives only in this block, so the real import is back before the expectations
        // run.
        ImportPatch patch(slot, reinterpret_cast<FARPROC>(reinterpret_cast<void*>(CountedSystemLcid)));
        for (std::string& code : codes)
            code = SysUtil_GetSystemLangCode()->Letters;
        SysUtil_GetSystemLcid();
    }
    // Three GetSystemLangCode calls and one GetSystemLcid must ask the system at most once, so the
    // value is cached.
    EXPECT_LE(SystemLcidAsked, 1) << "the system was asked on every call";
    EXPECT_EQ(codes[0], codes[1]);
    EXPECT_EQ(codes[1], codes[2]);
    // Asked before the patch (by an earlier test) it is the real locale's code.
    const std::string expected
        = SystemLcidAsked == 0 ? SysUtil_LangCodeFromLcid(LANGIDFROMLCID(system))->Letters : "JPN";
    EXPECT_EQ(codes[0], expected);
}

TEST(LangCodes, IdentifiersCharsetsAndFonts)
{
    struct Case {
        const char* code;
        uint16_t langId;
        uint8_t charset;
        const wchar_t* font;
    };
    // The lower-case "vit" still maps; the unknown "XYZ" gets 2057, charset 1 and Arial, not ENG's
    // 1033.
    const Case cases[] = {
        { "ENG", 1033, 1, L"Arial" },
        { "CHT", 1028, 136, L"\u5FAE\u8EDF\u6B63\u9ED1\u9AD4" },
        { "CHS", 2052, 134, L"NSimSun" },
        { "JPN", 1041, 128, L"MS UI Gothic" },
        { "KOR", 1042, 129, L"Arial" },
        { "RUS", 1049, 204, L"Arial" },
        { "vit", 1066, 163, L"Arial" },
        { "HEB", 1037, 177, L"Arial" },
        { "XYZ", 2057, 1, L"Arial" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SysUtil_LangIdFromCode(c.code), c.langId) << c.code;
        EXPECT_EQ(SysUtil_CharsetFromLangCode(c.code), c.charset) << c.code;
        EXPECT_STREQ(MsgLangCreate_GetFontName(c.code), c.font) << c.code;
    }
    EXPECT_STREQ(MsgLangCreate_GetFontName(nullptr), L"Arial");
}

TEST(LangCodes, NativeNamesComeFromTheSystem)
{
    EXPECT_EQ(WinMsgList_GetNativeName("DEU"), L"Deutsch");
    // Only DEU's name is fixed; JPN's name is only checked for being non-empty.
    EXPECT_FALSE(WinMsgList_GetNativeName("JPN").empty());
}

} // namespace
