#include "appsetupiniutil.h"
#include "folderswaprace.h"
#include "installprocessutil.h"
#include "msglangcreateutil.h"
#include "msgobject.h"
#include "setuptestkit.h"
#include "testfolder.h"
#include "uninstallfixture.h"
#include "winmsglistutil.h"

#include <gtest/gtest.h>

namespace {

constexpr int kRuns = 300;

// Names the installer's own steps may leave in the maker folder: the settings
// folder and, while the swapper has it aside, that.
bool IsOurs(const std::string& name)
{
    return name == "RIMO\\" || name == "RIMO\\RIMO.ini" || name.rfind("RIMO.swapped\\", 0) == 0;
}

// A user swaps the settings folder for a link to another folder holding a
// RIMO.ini of their own, as fast as a program can, while the elevated
// settings write runs with a language that changes every run: the other
// folder is never written, and no scratch file appears anywhere.
TEST(SettingsRace, TheSettingsWriteNeverActsOutsideTheSettingsFolder)
{
    std::string why;
    if (!CanMakeTestLinks(&why))
        GTEST_SKIP() << why;
    if (!WinMsgList_Tables() || !WinMsgList_Tables()->First())
        MsgLangCreate_LoadTables();
    clQuonObjectList* tables = WinMsgList_Tables();
    clMsgObject* current = WinMsgList_Current();
    ASSERT_TRUE(tables && tables->First() && tables->First()->Next) << "two language tables";
    clMsgObject* languages[]
        = { static_cast<clMsgObject*>(tables->First()), static_cast<clMsgObject*>(tables->First()->Next) };
    ProductTracesRemoved traces;
    ASSERT_EQ(InstallProcess_WriteSettings(), 0u);
    const std::string settings = AppSetupIni_GetProductFolder(kInstallProductName);
    TestFolder elsewhere;
    ASSERT_TRUE(WriteTestFile(elsewhere.Path("RIMO.ini"), "[General]\r\nLang=THEIRS\r\n"));
    const auto before = SnapshotTree(elsewhere.Path());
    FolderSwapRace race(settings, elsewhere.Path());
    ASSERT_TRUE(race.Started());
    int written = 0;
    for (int run = 0; run < kRuns; ++run) {
        WinMsgList_SetCurrent(languages[run % 2]);
        race.Go();
        SetupStepResult result = InstallProcess_WriteSettings();
        ASSERT_TRUE(race.Pause()) << "run " << run;
        ASSERT_EQ(SnapshotTree(elsewhere.Path()), before) << "run " << run << " acted through the link";
        for (const auto& entry : SnapshotTree(AppSetupIni_GetQuonFolder()))
            ASSERT_TRUE(IsOurs(entry.first)) << "run " << run << " left " << entry.first;
        // A run that made a new settings folder while the old one was aside leaves that one behind.
        RemoveTestTree(settings + ".swapped");
        if (result == 0) {
            ++written;
            EXPECT_EQ(AppSetupIni_ReadLang(), languages[run % 2]->Code.Letters) << "run " << run;
        }
    }
    int swaps = race.Finish();
    WinMsgList_SetCurrent(current);
    EXPECT_GT(swaps, 0) << "the swapper never put its link in place";
    std::printf("%d runs: %d wrote, %d refused; %d swaps put the link in place\n", kRuns, written,
        kRuns - written, swaps);
}

} // namespace
