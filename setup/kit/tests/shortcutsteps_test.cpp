/*
 * Exercises the setup step functions that make and remove shortcuts and files in the real shell
 * folders of the test prefix. A typical test makes a link with a per-process name, checks it on
 * disk, removes it, and then checks that a second removal still returns 0. The fixture clears the
 * shared SetupProcess_Cancelled flag before and after each test, because each listed step returns
 * ERROR_CANCELLED while the flag is set. One test hides the shell folder lookup, so the delete and
 * create steps must fail with ERROR_PATH_NOT_FOUND instead of acting on paths relative to the
 * drive root.
 */
#include "bcshortcututil.h"
#include "missingentry.h"
#include "setupprocessutil.h"
#include "setuptestkit.h"
#include "sysfolderutil.h"
#include "testfolder.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Sub-folder name used below the programs folder; SetUp stops if it already exists, because the
// tests delete it.
constexpr char kFolder[] = "KOVA";

// Shortcuts in the real shell folders of the prefix, under a name of their own.
class ShortcutSteps : public testing::Test {
protected:
    // App must stay first: member initialisers run in declaration order, and Target calls
    // App.Path.
    TestFolder App;
    std::string Target = App.Path("RIMO.exe");
    // The process id keeps two test processes from sharing a link name, e.g. process 4242 makes
    // "RIMO setup test 4242.LNK".
    std::string Name = "RIMO setup test " + std::to_string(GetCurrentProcessId());
    // If this came back empty, Programs + "\\" + kFolder would be a root-relative path, so SetUp
    // asserts it is not empty.
    std::string Programs = SysUtil_GetProgramsFolder();

    void SetUp() override
    {
        // A failed test could leave the flag set; clearing it first keeps each test independent of
        // the one before.
        SetupProcess_Cancelled = 0;
        // Gives the shortcuts an existing target file.
        ASSERT_TRUE(WriteTestFile(Target, "MZ"));
        ASSERT_FALSE(Programs.empty());
        ASSERT_FALSE(FileExists(Programs + "\\" + kFolder)) << "the prefix holds a folder this test removes";
    }
    void TearDown() override { SetupProcess_Cancelled = 0; }
    // Builds the path a step is expected to produce: the folder, a backslash, Name, then the .LNK
    // suffix.
    std::string Link(const std::string& folder) const { return folder + "\\" + Name + ".LNK"; }
};

TEST_F(ShortcutSteps, DesktopShortcutIsMadeForAllUsersAndRemoved)
{
    std::string link = Link(SysUtil_GetCommonDesktopFolder());
    EXPECT_EQ(SetupProcess_CreateDesktopShortcut(Target.c_str(), Name.c_str()), 0u);
    EXPECT_TRUE(FileExists(link)) << link;
    EXPECT_EQ(SetupProcess_DeleteDesktopShortcut(Name.c_str()), 0u);
    EXPECT_FALSE(FileExists(link));
    // Deleting a link that is already gone still reports 0, so a repeated removal step does not
    // fail.
    EXPECT_EQ(SetupProcess_DeleteDesktopShortcut(Name.c_str()), 0u) << "already gone";
}

TEST_F(ShortcutSteps, ProgramsShortcutLivesInItsFolderWhichGoesWhenEmpty)
{
    std::string folder = Programs + "\\" + kFolder;
    // An empty sub-folder text gives a doubled backslash, which the file system takes.
    EXPECT_EQ(SetupProcess_CreateProgramsShortcut("", kFolder, Name.c_str(), Target.c_str()), 0u);
    EXPECT_TRUE(FileExists(Link(folder)));
    // A null name returns 0; this test checks only the return value.
    EXPECT_EQ(SetupProcess_CreateProgramsShortcut(nullptr, kFolder, nullptr, Target.c_str()), 0u)
        << "no name";

    // An unrelated file keeps the folder non-empty, so RemoveProgramsFolder must leave it in place
    // and still return 0.
    ASSERT_TRUE(WriteTestFile(folder + "\\other.txt", "x"));
    EXPECT_EQ(SetupProcess_DeleteProgramsShortcut("", kFolder, Name.c_str()), 0u);
    EXPECT_FALSE(FileExists(Link(folder)));
    EXPECT_EQ(SetupProcess_RemoveProgramsFolder(nullptr, kFolder), 0u);
    EXPECT_TRUE(FileExists(folder)) << "a folder with other files stays";
    DeleteFileA((folder + "\\other.txt").c_str());
    EXPECT_EQ(SetupProcess_RemoveProgramsFolder(nullptr, kFolder), 0u);
    EXPECT_FALSE(FileExists(folder));
    EXPECT_EQ(SetupProcess_RemoveProgramsFolder(nullptr, kFolder), 0u) << "already gone";
    // A null sub-folder also returns 0.
    EXPECT_EQ(SetupProcess_RemoveProgramsFolder(nullptr, nullptr), 0u);
    EXPECT_EQ(SetupProcess_DeleteProgramsShortcut(nullptr, kFolder, Name.c_str()), 0u) << "already gone";
}

TEST_F(ShortcutSteps, BootShortcutStartsTheTargetWithBoot)
{
    // The boot link is always named RIMO.LNK in the startup folder; both delete calls below take
    // the bare name RIMO.
    std::string link = SysUtil_GetStartupFolder() + "\\RIMO.LNK";
    ASSERT_FALSE(FileExists(link)) << "the prefix holds a startup shortcut this test removes";
    EXPECT_EQ(AppSetupIni_CreateBootShortcut(Target.c_str()), 0u);
    EXPECT_TRUE(FileExists(link));
    EXPECT_EQ(SetupProcess_DeleteStartupShortcut("RIMO"), 0u);
    EXPECT_FALSE(FileExists(link));
    EXPECT_EQ(BcShortcut_DeleteFromStartup("RIMO"), 0u) << "already gone";
}

TEST_F(ShortcutSteps, DeleteFileRemovesReadOnlyFilesAndMissingOnes)
{
    ASSERT_TRUE(WriteTestFile(App.Path("guide.pdf"), "x"));
    // DeleteFileA fails on a read-only file, so this checks that SetupProcess_DeleteFile gets past
    // the attribute.
    SetFileAttributesA(App.Path("guide.pdf").c_str(), FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(SetupProcess_DeleteFile(App.Path().c_str(), "guide.pdf"), 0u);
    EXPECT_FALSE(FileExists(App.Path("guide.pdf")));
    EXPECT_EQ(SetupProcess_DeleteFile(App.Path().c_str(), "guide.pdf"), 0u) << "already gone";
    // A null file name returns 0.
    EXPECT_EQ(SetupProcess_DeleteFile(App.Path().c_str(), nullptr), 0u);
}

// Joined to an empty folder the names would point at the drive root.
TEST_F(ShortcutSteps, AShellFolderThatCannotBeHadStopsTheDeleteStepsBeforeTheRoot)
{
    char saved[MAX_PATH] = {};
    // Saved so the working directory can be restored at the end of the test.
    GetCurrentDirectoryA(MAX_PATH, saved);
    // Making App current means a root-relative path such as \KOVA resolves on App's drive, the
    // drive that gets the decoy files.
    ASSERT_TRUE(SetCurrentDirectoryA(App.Path().c_str()));
    // The first two characters of App's path are the drive, e.g. C:\... gives root C: and
    // rootFolder C:\KOVA.
    std::string root = App.Path().substr(0, 2);
    std::string rootFolder = root + "\\" + kFolder;
    ASSERT_FALSE(FileExists(rootFolder)) << "the drive holds a folder this test removes";
    ASSERT_TRUE(CreateDirectoryA(rootFolder.c_str(), nullptr));
    // Decoy links sit exactly where a step would delete if the shell folder came back empty and
    // the name were joined to it.
    ASSERT_TRUE(WriteTestFile(Link(root), "link"));
    ASSERT_TRUE(WriteTestFile(Link(rootFolder), "link"));
    {
        // MissingEntry takes SysLibId::Shell and kShGetFolderPathA; inside its scope every step
        // below is expected to return ERROR_PATH_NOT_FOUND.
        MissingEntry missing(SysLibId::Shell, kShGetFolderPathA);
        EXPECT_EQ(SetupProcess_DeleteDesktopShortcut(Name.c_str()), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
        EXPECT_EQ(SetupProcess_DeleteStartupShortcut(Name.c_str()), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
        EXPECT_EQ(SetupProcess_DeleteProgramsShortcut(nullptr, kFolder, Name.c_str()),
            static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
        EXPECT_TRUE(FileExists(Link(root)));
        EXPECT_TRUE(FileExists(Link(rootFolder)));
        // With the link removed, rootFolder is empty, so a kept folder can only mean the removal
        // was refused, not that the folder still held files.
        DeleteFileA(Link(rootFolder).c_str());
        EXPECT_EQ(
            SetupProcess_RemoveProgramsFolder(nullptr, kFolder), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
        EXPECT_TRUE(IsFolder(rootFolder));
        EXPECT_EQ(SetupProcess_CreateProgramsShortcut(nullptr, kFolder, Name.c_str(), Target.c_str()),
            static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
        EXPECT_FALSE(FileExists(Link(rootFolder))) << "the create side refuses it too";
    }
    // Cleanup runs after the scope closes, with the shell lookup restored.
    DeleteFileA(Link(root).c_str());
    DeleteFileA(Link(rootFolder).c_str());
    RemoveDirectoryA(rootFolder.c_str());
    SetCurrentDirectoryA(saved);
}

TEST_F(ShortcutSteps, EveryStepDoesNothingOnceCancelled)
{
    // A desktop link made before cancelling gives the delete step something it must leave in
    // place.
    ASSERT_EQ(SetupProcess_CreateDesktopShortcut(Target.c_str(), Name.c_str()), 0u);
    std::string desktopLink = Link(SysUtil_GetCommonDesktopFolder());
    struct Step {
        const char* what;
        // std::function holds each lambda, which captures the fixture by reference and runs only
        // when called in the loop.
        std::function<SetupStepResult()> run;
    };
    const Step steps[] = {
        { "desktop shortcut",
            [&] { return SetupProcess_CreateDesktopShortcut(Target.c_str(), Name.c_str()); } },
        { "programs shortcut",
            [&] {
                return SetupProcess_CreateProgramsShortcut(nullptr, kFolder, Name.c_str(), Target.c_str());
            } },
        { "delete file", [&] { return SetupProcess_DeleteFile(App.Path().c_str(), "RIMO.exe"); } },
        { "delete desktop shortcut", [&] { return SetupProcess_DeleteDesktopShortcut(Name.c_str()); } },
        { "delete startup shortcut", [&] { return SetupProcess_DeleteStartupShortcut(Name.c_str()); } },
        { "delete programs shortcut",
            [&] { return SetupProcess_DeleteProgramsShortcut(nullptr, kFolder, Name.c_str()); } },
        { "remove programs folder", [&] { return SetupProcess_RemoveProgramsFolder(nullptr, kFolder); } },
        { "wait for a service", [&] { return SetupProcess_WaitServiceStopped("RimoSetupTestNone", 30); } },
    };
    // Building the table only stores the lambdas, so setting the flag here still comes before any
    // step runs.
    SetupProcess_Cancelled = 1;
    for (const Step& step : steps)
        EXPECT_EQ(step.run(), static_cast<DWORD>(ERROR_CANCELLED)) << step.what;
    SetupProcess_Cancelled = 0;
    // Every cancelled step left the disk as it was: the target and the desktop link remain, and no
    // programs folder was made.
    EXPECT_TRUE(FileExists(Target));
    EXPECT_TRUE(FileExists(desktopLink));
    EXPECT_FALSE(FileExists(Programs + "\\" + kFolder));
    // Removes the desktop link now that the flag is clear.
    EXPECT_EQ(SetupProcess_DeleteDesktopShortcut(Name.c_str()), 0u);
}

} // namespace
