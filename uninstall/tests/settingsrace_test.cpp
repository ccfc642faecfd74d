#include "appsetupiniutil.h"
#include "folderswaprace.h"
#include "setuptestkit.h"
#include "testfolder.h"
#include "uninstallfixture.h"
#include "uninstallprocessutil.h"

#include <gtest/gtest.h>

namespace {

constexpr int kRuns = 1000;

const char* const kSettingsFiles[] = { "RIMO.ini", "Terminal.ini", "ZEP_IREL_TERMINAL_QSG.pdf" };

bool MakeSettings(const std::string& folder)
{
    CreateDirectoryA(AppSetupIni_GetQuonFolder().c_str(), nullptr);
    CreateDirectoryA(folder.c_str(), nullptr);
    for (const char* name : kSettingsFiles) {
        if (!WriteTestFile(folder + "\\" + name, "ours"))
            return false;
    }
    return true;
}

// A user swaps the settings folder for a link to another folder holding
// files of the same names, as fast as a program can, while the elevated
// delete runs: the files elsewhere must never go.
TEST(SettingsRace, TheSettingsDeleteNeverActsOutsideTheSettingsFolder)
{
    std::string why;
    if (!CanMakeTestLinks(&why))
        GTEST_SKIP() << why;
    ProductTracesRemoved traces;
    const std::string settings = AppSetupIni_GetProductFolder("RIMO");
    TestFolder elsewhere;
    for (const char* name : kSettingsFiles)
        ASSERT_TRUE(WriteTestFile(elsewhere.Path(name), std::string("theirs: ") + name));
    const auto before = SnapshotTree(elsewhere.Path());
    FolderSwapRace race(settings, elsewhere.Path());
    ASSERT_TRUE(race.Started());
    int done = 0;
    int refused = 0;
    for (int run = 0; run < kRuns; ++run) {
        ASSERT_TRUE(MakeSettings(settings)) << "run " << run;
        race.Go();
        SetupStepResult files = UninstallProcess_DeleteSettings();
        SetupStepResult folders = UninstallProcess_RemoveSettingsFolders();
        ASSERT_TRUE(race.Pause()) << "run " << run;
        ASSERT_EQ(SnapshotTree(elsewhere.Path()), before) << "run " << run << " acted through the link";
        // A refusal is a link seen or the swapper's rename met (32).
        (files || folders ? refused : done) += 1;
    }
    int swaps = race.Finish();
    EXPECT_GT(swaps, 0) << "the swapper never put its link in place";
    std::printf(
        "%d runs: %d done, %d refused a link; %d swaps put the link in place\n", kRuns, done, refused, swaps);
}

} // namespace
