/*
 * Checks that a saved Lang value selects a message table only when it is exactly three upper-case
 * letters naming a loaded table; any other value leaves English current.
 */
#include "appsetupiniutil.h"
#include "mainuifun.h"
#include "msglangcreateutil.h"
#include "winmsglistutil.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace {

std::string CurrentCode()
{
    const LangCode* code = WinMsgList_GetCurrentCode();
    // Empty when no table is current, otherwise the code's three letters.
    return code ? std::string(code->Letters, 3) : std::string();
}

TEST(SavedLanguage, OnlyThreeLettersOfATableSelectIt)
{
    AppSetupIni_CreateFolders();
    ASSERT_TRUE(MsgLangCreate_LoadTables());
    const std::string ini = AppSetupIni_GetMainIniPath();
    const struct {
        const char* Saved;
        const char* Current;
    } cases[] = {
        { "FRA", "FRA" },
        { "DEU", "DEU" },
        { "", "ENG" },
        { "fra", "ENG" },
        { "xyz", "ENG" },
        { "XYZ", "ENG" },
        { "FRAN", "ENG" },
        { "FR", "ENG" },
        { "F A", "ENG" },
        { "FR\xC4", "ENG" },
    };
    for (const auto& c : cases) {
        // English is selected before each case, so a rejected value shows as ENG.
        ASSERT_TRUE(WinMsgList_SelectByCode("ENG"));
        WritePrivateProfileStringA("General", "Lang", c.Saved, ini.c_str());
        EXPECT_TRUE(MainUi_ApplySavedLanguage());
        EXPECT_EQ(CurrentCode(), c.Current) << "Lang=" << c.Saved;
    }
    // A null value deletes the key again.
    WritePrivateProfileStringA("General", "Lang", nullptr, ini.c_str());
}

} // namespace
