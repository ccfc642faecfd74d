/*
 * Checks the setup's message tables: English's texts by id, that every translation in kLangTables
 * matches English's ids and placeholder markers, and that each language can be selected and
 * reports its own name. Each test loads the tables with English selected and frees every list
 * afterwards, so no test sees another's selection.
 */
#include "langtabletestutil.h"
#include "setupuitestkit.h"
#include "winmsglistutil.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class SetupTables : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(LoadSetupTables("ENG")); }
    void TearDown() override { WinMsgList_FreeAll(); }
};

TEST_F(SetupTables, EnglishHoldsTheSetupTextsInOrder)
{
    // The ids are not contiguous: 20006 and 20022 are among the ids left out. The list is compared
    // with the first loaded table.
    const std::vector<std::pair<int, std::wstring>> catalogue = {
        { 20001, L"English" },
        { 20002, L"Yes" },
        { 20003, L"No" },
        { 20004, L"OK" },
        { 20005, L"Cancel" },
        { 20007, L"Select your language" },
        { 20011, L"Memory allocation failed." },
        { 20012, L"%s does not support %s." },
        { 20020, L"Quit" },
        { 20021, L"< Back" },
        { 20023, L"Done" },
        { 20024, L"Installing..." },
        { 20025, L"Installation complete." },
        { 20026, L"Uninstalling..." },
        { 20027, L"Uninstallation is complete." },
        { 20028, L"Reboot Now" },
        { 20029, L"Reboot Later" },
        { 20030, L"Options" },
        { 20031, L"Install" },
        { 20032, L"Welcome to the Setup Wizard" },
        { 20033, L"I have read and accepted the Licensing Agreement." },
        { 20034, L"Licensing Agreement of %s " },
        { 20035, L"Installation path" },
        { 20036, L"Create desktop shortcut" },
        { 20037, L"Auto-launch after startup" },
        { 20038, L"%s setup is not complete. Are you sure you want to quit?" },
        { 20039, L"%s Version %s is already installed. Do you want to replace Version %s ?" },
        { 20040, L"Uninstall %s" },
        { 20041, L"Do you want to uninstall %s ?" },
    };
    ExpectTableHolds(static_cast<clMsgObject*>(WinMsgList_Tables()->First()), catalogue);
}

// Every translation has exactly English's ids, its own name as 20001 and
// English's placeholders in English's order (the French replacement question
// puts its arguments in another order, but all three are texts alike).
TEST_F(SetupTables, TranslationsKeepIdsAndPlaceholders)
{
    // English's lines are read from resource 21000, and each translation's from its own table id.
    std::map<int, std::wstring> english = RawLines(21000);
    for (const LangTable& table : kLangTables) {
        SCOPED_TRACE(table.code);
        std::map<int, std::wstring> lines = RawLines(table.id);
        EXPECT_EQ(lines[20001], table.nativeName);
        // Equal sizes, together with each English id being found once below, mean that the two id
        // sets are the same.
        EXPECT_EQ(lines.size(), english.size());
        for (const auto& [id, text] : english) {
            ASSERT_EQ(lines.count(id), 1u) << "id " << id;
            EXPECT_FALSE(lines[id].empty()) << "id " << id;
            // Markers lists the placeholders of a line in order, so a translation with a dropped
            // or extra %s fails here.
            EXPECT_EQ(Markers(lines[id]), Markers(text)) << "id " << id;
        }
    }
}

TEST_F(SetupTables, EveryLanguageIsSelectableAndNamesItself)
{
    for (const LangTable& table : kLangTables) {
        // A failed selection stops the test, since the name check would otherwise read another
        // language's text.
        ASSERT_TRUE(WinMsgList_SelectByCode(table.code));
        EXPECT_STREQ(WinMsgList_GetText(20001), table.nativeName) << table.code;
    }
}

} // namespace
