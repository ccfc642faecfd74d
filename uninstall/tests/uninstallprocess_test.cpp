/*
 * Tests the uninstall steps in process through UninstallProcess_Run rather than by starting the
 * uninstaller. Each test builds a product with InstalledProduct, runs the removal, and checks
 * which files, folders, shortcuts and registry values remain. The UninstallRun fixture clears the
 * shared SetupProcess_Cancelled flag and routes progress into a ProgressLog around every test.
 * This lets tests compare progress positions and inject a cancel through Log.CancelAfter. The
 * cases cover a full removal, an empty system, a locked program file, a cancel while the
 * application refuses to close, a run after a cancel, and links in or as the settings folder.
 */
#include "bcsetuputil.h"
#include "folderswaprace.h"
#include "pinnedfolderutil.h"
#include "setupprocessutil.h"
#include "setuptestkit.h"
#include "sysfileutil.h"
#include "sysviewutil.h"
#include "testfolder.h"
#include "testlink.h"
#include "uninstallfixture.h"
#include "uninstallprocessutil.h"

#include <gtest/gtest.h>

namespace {

constexpr DWORD kExitWaitMs = 10000;

class UninstallRun : public testing::Test {
protected:
    ProgressLog Log;
    void SetUp() override
    {
        // The cancel flag is global and outlives a test; clearing it at both ends keeps one test's
        // cancel from stopping another test's run.
        SetupProcess_Cancelled = 0;
        SetupProcess_SetProgressSink(&ProgressLog::Sink, &Log);
    }
    void TearDown() override
    {
        // The sink is detached before Log, a fixture member, is destroyed.
        SetupProcess_SetProgressSink(nullptr, nullptr);
        SetupProcess_Cancelled = 0;
    }
};

bool RunValueExists(HKEY root)
{
    // True when the Run value, with its trailing blank, exists in either registry view.
    return ValueExists(root, kRunKey, "RIMO ", KEY_WOW64_64KEY)
        || ValueExists(root, kRunKey, "RIMO ", KEY_WOW64_32KEY);
}

bool AnyKey(const char* path)
{
    return KeyExists(HKEY_LOCAL_MACHINE, path, KEY_WOW64_64KEY)
        || KeyExists(HKEY_LOCAL_MACHINE, path, KEY_WOW64_32KEY);
}

TEST_F(UninstallRun, RemovesEverythingButTheUninstallerAndItsFolder)
{
    InstalledProduct product;
    ASSERT_TRUE(product.Made);
    // Another product of the maker keeps its file: the maker folder stays for it.
    std::string foreign = product.MakerFolder + "\\other.dat";
    ASSERT_TRUE(WriteTestFile(foreign, "other"));
    // restart starts at 7 so the expectation proves the run overwrote it with 0.
    uint8_t restart = 7;
    EXPECT_EQ(UninstallProcess_Run(&restart), 0u);
    EXPECT_EQ(restart, 0);
    for (const std::string* gone :
        { &product.ProgramFile, &product.BridgeFile, &product.Guide, &product.DesktopLink,
            &product.StartupLink, &product.MainIni, &product.TerminalIni, &product.GuideCopy })
        EXPECT_FALSE(FileExists(*gone)) << *gone;
    EXPECT_FALSE(IsFolder(product.ProgramsFolder));
    EXPECT_FALSE(IsFolder(product.SettingsFolder));
    EXPECT_TRUE(FileExists(foreign));
    EXPECT_TRUE(FileExists(product.Uninstaller));
    EXPECT_TRUE(IsFolder(product.Dir));
    EXPECT_FALSE(RunValueExists(HKEY_LOCAL_MACHINE));
    EXPECT_FALSE(RunValueExists(HKEY_CURRENT_USER));
    EXPECT_FALSE(AnyKey(kUninstallKey));
    EXPECT_FALSE(AnyKey(kProductKey));
    EXPECT_FALSE(AnyKey(kMakerKey)) << "the maker key holds nothing else and goes";
}

TEST_F(UninstallRun, OnAnEmptySystemSucceedsWithAProgressThatNeverMovesBack)
{
    RemoveProductTraces();
    uint8_t restart = 7;
    EXPECT_EQ(UninstallProcess_Run(&restart), 0u);
    EXPECT_EQ(restart, 0);
    // No language tables are loaded in this test program: the guide step shows 50 only.
    std::vector<int> expected { 5, 30, 35, 36, 37, 38, 39, 40, 40, 50, 60, 70, 80, 85, 90, 91, 92, 95 };
    // The list must match exactly, so any change to the order or progress values of the run's
    // steps needs this list updated.
    EXPECT_EQ(Log.Positions, expected);
}

TEST_F(UninstallRun, AProgramFileInUseEndsTheRunWithItsError)
{
    InstalledProduct product;
    ASSERT_TRUE(product.Made);
    std::string why;
    // Holding the program file open makes its deletion fail with a sharing violation, which ends
    // the run at that step with that code.
    auto holder = HoldFileOpen(product.ProgramFile, &why);
    ASSERT_NE(holder, nullptr) << why;
    uint8_t restart = 0;
    EXPECT_EQ(UninstallProcess_Run(&restart), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    EXPECT_TRUE(FileExists(product.BridgeFile)) << "no later step runs";
    EXPECT_TRUE(FileExists(product.MainIni));
    EXPECT_TRUE(AnyKey(kUninstallKey));
    EXPECT_TRUE(AnyKey(kProductKey));
    // The desktop shortcut goes in an earlier step, so it is already removed when the failure
    // stops the run.
    EXPECT_FALSE(FileExists(product.DesktopLink)) << "what went before stays removed";
}

TEST_F(UninstallRun, CancelWhileTheApplicationRefusesToCloseDeletesNothing)
{
    InstalledProduct product;
    ASSERT_TRUE(product.Made);
    ChildProcess app("RimoAppWindowStandin.exe", "/refuse");
    ASSERT_NE(WaitForAppWindow(kSetupAppTitle), nullptr);
    Log.CancelAfter = 1;
    uint8_t restart = 0;
    EXPECT_EQ(UninstallProcess_Run(&restart), static_cast<DWORD>(ERROR_CANCELLED));
    for (const std::string* kept : { &product.ProgramFile, &product.DesktopLink, &product.MainIni })
        EXPECT_TRUE(FileExists(*kept)) << *kept;
    EXPECT_TRUE(ValueExists(HKEY_LOCAL_MACHINE, kRunKey, "RIMO ", SysView_RegDefaultView()));
    PostMessageW(BcSetup_FindAppWindow(kSetupAppTitle), WM_APP, 0, 0);
    app.WaitExit(kExitWaitMs);
}

TEST_F(UninstallRun, ARunAfterACancelRunsEveryStepAgain)
{
    InstalledProduct product;
    ASSERT_TRUE(product.Made);
    // Setting the flag makes a single step return ERROR_CANCELLED first, so the following full run
    // must clear the flag itself to succeed.
    SetupProcess_Cancelled = 1;
    EXPECT_EQ(UninstallProcess_DeleteGuide(nullptr), static_cast<DWORD>(ERROR_CANCELLED));
    uint8_t restart = 0;
    EXPECT_EQ(UninstallProcess_Run(&restart), 0u) << "the run clears the cancel flag";
    EXPECT_FALSE(FileExists(product.ProgramFile));
}

TEST_F(UninstallRun, ALinkedSettingsFolderIsNotFollowed)
{
    InstalledProduct product;
    ASSERT_TRUE(product.Made);
    TestFolder elsewhere;
    ASSERT_TRUE(WriteTestFile(elsewhere.Path("RIMO.ini"), "decoy"));
    // The real settings folder is moved aside and a directory link to an unrelated folder is put
    // in its place. The run must complete and report kPinnedFolderLinkRefused while the decoy
    // stays unchanged.
    std::string real = product.SettingsFolder + ".real";
    ASSERT_TRUE(MoveFileA(product.SettingsFolder.c_str(), real.c_str()));
    TestLink link(elsewhere.Path(), product.SettingsFolder);
    if (!link.Made())
        GTEST_SKIP() << "no directory link can be made here (" << link.Error << ")";
    uint8_t restart = 0;
    SetupStepResult refused = 0;
    EXPECT_EQ(UninstallProcess_Run(&restart, &refused), 0u) << "the run completes";
    EXPECT_EQ(refused, kPinnedFolderLinkRefused);
    EXPECT_EQ(ReadTestFile(elsewhere.Path("RIMO.ini")), "decoy");
    EXPECT_FALSE(AnyKey(kUninstallKey)) << "the run went on to its end";
}

// Links a user may leave in the settings folder, each to a read-only file or
// folder outside: the elevated run removes a link as a link (Windows) or
// refuses it (Wine 8 follows every link), never touches the target, and
// completes, naming the refusal beside its result.
TEST_F(UninstallRun, LinksInTheSettingsFolderNeverReachTheirTargets)
{
    // Each case picks, through a member pointer into InstalledProduct, which settings file becomes
    // a link, and whether that link leads to the outside folder or the outside file.
    struct Case {
        std::string InstalledProduct::*at;
        bool folder;
    };
    const Case cases[] = {
        { &InstalledProduct::MainIni, false },
        { &InstalledProduct::TerminalIni, false },
        { &InstalledProduct::GuideCopy, false },
        { &InstalledProduct::MainIni, true },
        { &InstalledProduct::GuideCopy, true },
    };
    for (const Case& c : cases) {
        InstalledProduct product;
        ASSERT_TRUE(product.Made);
        TestFolder outside;
        ASSERT_TRUE(CreateDirectoryA(outside.Path("dir").c_str(), nullptr));
        ASSERT_TRUE(WriteTestFile(outside.Path("target.ini"), "theirs"));
        ASSERT_TRUE(WriteTestFile(outside.Path("dir\\inside.ini"), "theirs"));
        // The targets are made read-only; the snapshot taken before the run is compared afterwards
        // to show that nothing outside changed.
        for (const char* target : { "target.ini", "dir\\inside.ini", "dir" })
            SetFileAttributesA(outside.Path(target).c_str(), FILE_ATTRIBUTE_READONLY);
        const std::string& at = product.*c.at;
        ASSERT_TRUE(DeleteFileA(at.c_str()));
        TestLink link(outside.Path(c.folder ? "dir" : "target.ini"), at);
        if (!link.Made())
            GTEST_SKIP() << "no link can be made here (" << link.Error << ")";
        const auto before = SnapshotTree(outside.Path());
        uint8_t restart = 0;
        SetupStepResult refused = 0;
        EXPECT_EQ(UninstallProcess_Run(&restart, &refused), 0u) << at << ": the run completes";
        DWORD left = GetFileAttributesA(at.c_str());
        // Either outcome passes: refused stays 0 and the link is gone, or the run names
        // kPinnedFolderLinkRefused.
        bool removedAsLink = refused == 0 && left == INVALID_FILE_ATTRIBUTES;
        EXPECT_TRUE(removedAsLink || refused == kPinnedFolderLinkRefused) << at << ": " << refused;
        EXPECT_EQ(SnapshotTree(outside.Path()), before) << at;
        EXPECT_FALSE(AnyKey(kUninstallKey)) << "the run went on to its end";
        // The read-only attribute is cleared again so the outside tree can be deleted when its
        // TestFolder leaves scope.
        for (const char* target : { "target.ini", "dir\\inside.ini", "dir" })
            SetFileAttributesA(outside.Path(target).c_str(), FILE_ATTRIBUTE_NORMAL);
    }
}

} // namespace
