/*
 * Tests the language tables the program carries as resources: the English table loaded into the
 * message list, the raw text of every table, and lookups after switching language. The fixture
 * loads the tables from the program's own module, starting with English, and frees the message
 * list afterwards, so each test starts from the same list.
 */
#include "langtabletestutil.h"
#include "msglangcreateutil.h"
#include "sysresutil.h"
#include "winmsglistutil.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

class RimoTables : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(MsgLangCreate_LoadTablesFrom(GetModuleHandleA(nullptr), "ENG")); }
    void TearDown() override { WinMsgList_FreeAll(); }
};

TEST_F(RimoTables, EnglishHoldsTheCatalogueInOrder)
{
    // Ids skip 20007, 20008, 20026, 20028, 20029 and 20034 to 20039. Entry 20055 holds a written
    // backslash-r backslash-n pair, which lookups expand.
    const std::vector<std::pair<int, std::wstring>> catalogue = {
        { 20001, L"English" },
        { 20002, L"Yes" },
        { 20003, L"No" },
        { 20004, L"OK" },
        { 20005, L"Cancel" },
        { 20006, L"Close" },
        { 20009, L"SAVE" },
        { 20010, L"Initialization failed." },
        { 20011, L"Memory allocation failed." },
        { 20012, L"%s does not support %s." },
        { 20020, L"Show %s" },
        { 20021, L"Quit %s" },
        { 20022, L"SETTINGS" },
        { 20023, L"Help" },
        { 20024, L"Minimize" },
        { 20025, L"Hide when minimized" },
        { 20027, L"Auto-launch after startup" },
        { 20030, L"Display" },
        { 20031, L"ASPECT RATIO" },
        { 20032, L"Full Screen" },
        { 20033, L"Auto" },
        { 20040, L"RESET" },
        { 20041, L"Terminal%i" },
        { 20042, L"MANUAL" },
        { 20043, L"Software Version :" },
        { 20044, L"KOVA website :" },
        { 20045, L"IrelHub website :" },
        { 20046, L"EFFECT" },
        { 20047, L"Static" },
        { 20048, L"Breathing" },
        { 20049, L"Color Cycle" },
        { 20050, L"Off" },
        { 20051, L"ZEP LOGO" },
        { 20052, L"BRIGHTNESS" },
        { 20053, L"LED Num :" },
        { 20054, L"Header%i" },
        { 20055,
            L"UNABLE TO DETECT AN ZEP IREL TERMINAL.\\r\\nPLEASE MAKE SURE YOUR ZEP IREL TERMINAL IS "
            L"PROPERLY "
            L"CONNECTED IN ORDER TO USE RIMO." },
        { 20056, L"PLEASE ENSURE THAT THE ZEP IREL TERMINAL IS UNLINKED IN IREL TO ENABLE RIMO." },
        { 20057, L"Select all" },
        { 20058, L"Reverse" },
        { 20059, L"ON" },
        { 20060, L"OFF" },
        { 20061, L"VERIFY DIRECTION" },
        { 20062, L"Please verify which side of the LED is now red." },
        { 20063, L"Top Half" },
        { 20064, L"Bottom Half" },
        { 20065, L"Right Half" },
        { 20066, L"Left Half" },
    };
    // The first table in the list is the English one the fixture loaded.
    ExpectTableHolds(static_cast<clMsgObject*>(WinMsgList_Tables()->First()), catalogue);
}

TEST_F(RimoTables, TranslationsKeepIdsPlaceholdersAndEscapes)
{
    std::map<int, std::wstring> english = RawLines(21000);
    for (const LangTable& table : kLangTables) {
        SCOPED_TRACE(table.code);
        std::map<int, std::wstring> lines = RawLines(table.id);
        EXPECT_EQ(lines[20001], table.nativeName);
        for (const auto& [id, text] : english) {
            // Ids 20061 to 20066 exist only in English, which is why every other table holds six
            // lines fewer.
            bool englishOnly = id >= 20061 && table.id != 21000;
            ASSERT_EQ(lines.count(id), englishOnly ? 0u : 1u) << "id " << id;
            if (!englishOnly) {
                // Placeholders and escapes must match in order, so a translation cannot drop or
                // reorder a %s or a line-break escape.
                EXPECT_EQ(Markers(lines[id]), Markers(text)) << "id " << id;
            }
        }
        EXPECT_EQ(lines.size(), table.id == 21000 ? english.size() : english.size() - 6);
    }
}

TEST_F(RimoTables, LookupsExpandLineBreaksAndKeepPlaceholders)
{
    // Entry 20055 must come back with a real CR LF and no backslash left.
    const wchar_t* lost = WinMsgList_GetText(20055);
    ASSERT_NE(lost, nullptr);
    std::wstring text = lost;
    EXPECT_NE(text.find(L"TERMINAL.\r\nPLEASE"), std::wstring::npos);
    EXPECT_EQ(text.find(L'\\'), std::wstring::npos);

    // Japanese has no 20063 of its own, so the lookup answers with the English text.
    ASSERT_TRUE(WinMsgList_SelectByCode("JPN"));
    EXPECT_STREQ(WinMsgList_GetText(20063), L"Top Half");
    for (const LangTable& table : kLangTables) {
        ASSERT_TRUE(WinMsgList_SelectByCode(table.code));
        EXPECT_STREQ(WinMsgList_GetText(20001), table.nativeName);
        std::wstring lostHere = WinMsgList_GetText(20055);
        EXPECT_NE(lostHere.find(L"\r\n"), std::wstring::npos) << table.code;
        std::wstring unsupported = WinMsgList_GetText(20012);
        // Each translation of 20012 keeps exactly two %s placeholders, in order.
        EXPECT_EQ(Markers(unsupported), L"%s%s") << table.code;
        EXPECT_EQ(Markers(WinMsgList_GetText(20020)), L"%s") << table.code;
    }
}

} // namespace
