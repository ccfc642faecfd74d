#include "appsetupiniutil.h"
#include "folderswaprace.h"
#include "installprocessutil.h"
#include "msglangcreateutil.h"
#include "msgobject.h"
#include "pinnedfolderutil.h"
#include "setupprocessutil.h"
#include "setuptestkit.h"
#include "strutil.h"
#include "sysfileutil.h"
#include "sysfolderutil.h"
#include "syssetupfileutil.h"
#include "testfolder.h"
#include "testlink.h"
#include "uninstallfixture.h"
#include "winmsglistutil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>

namespace {

constexpr DWORD kStandinWaitMs = 30000;

struct Layout {
    std::string Dir = SysUtil_GetProgramFilesFolder() + "\\RIMO";
    std::string Uninstaller = Dir + "\\Uninstall.exe";
    std::string Bridge = Dir + "\\IrelRimoCom.dll";
    std::string Program = Dir + "\\RIMO.exe";
    std::string ProgramsLink = SysUtil_GetProgramsFolder() + "\\KOVA\\RIMO.LNK";
    std::string DesktopLink = SysUtil_GetCommonDesktopFolder() + "\\RIMO.LNK";
    std::string StartupLink = SysUtil_GetStartupFolder() + "\\RIMO.LNK";
};

class InstallSequence : public testing::Test {
protected:
    static void SetUpTestSuite() { MsgLangCreate_LoadTables(); }
    void SetUp() override
    {
        RemoveProductTraces();
        SetupProcess_SetProgressSink(ProgressLog::Sink, &Log);
    }
    void TearDown() override
    {
        SetupProcess_SetProgressSink(nullptr, nullptr);
        RemoveProductTraces();
    }
    SetupStepResult Run(bool desktop, bool autoLaunch)
    {
        uint8_t restart = 7;
        SetupStepResult result = InstallProcess_Run(&restart, desktop, autoLaunch);
        EXPECT_EQ(restart, 0) << "the product installs no driver";
        EXPECT_FALSE(InstallProcess_IsRunning());
        return result;
    }
    bool EntryIsComplete() const
    {
        return ValueExists(HKEY_LOCAL_MACHINE, kUninstallKey, "DisplayName", KEY_WOW64_32KEY)
            && ValueExists(HKEY_LOCAL_MACHINE, kUninstallKey, "NoRepair", KEY_WOW64_32KEY);
    }

    ProgressLog Log;
    Layout Files;
};

TEST_F(InstallSequence, AFullRunShowsEveryStepAndWritesEverything)
{
    ASSERT_EQ(Run(true, true), 0u);
    // No tray application: the close step ends at once on its last value;
    // one language step per table carried (nine), the bar stays below 35.
    const std::vector<int> expected
        = { 5, 10, 11, 12, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 50, 52, 54, 60, 70, 80, 90, 95 };
    EXPECT_EQ(Log.Positions, expected);
    for (const std::string& file : { Files.Uninstaller, Files.Bridge, Files.Program, Files.ProgramsLink,
             Files.DesktopLink, Files.StartupLink })
        EXPECT_TRUE(FileExists(file)) << file;
    EXPECT_EQ(InstallProcess_GetMainProgramPath(), Files.Program);
    EXPECT_EQ(AppSetupIni_ReadLang(), "ENG");
    EXPECT_TRUE(EntryIsComplete());
}

TEST_F(InstallSequence, TheRunIsMarkedWhileItLetsMessagesThrough)
{
    // Every progress step pumps messages: a close request seen there must find the run marked.
    struct Seen {
        int Steps = 0;
        int Marked = 0;
        static void Sink(void* data, int)
        {
            auto* seen = static_cast<Seen*>(data);
            ++seen->Steps;
            seen->Marked += InstallProcess_IsRunning() ? 1 : 0;
        }
    } seen;
    SetupProcess_SetProgressSink(Seen::Sink, &seen);
    EXPECT_FALSE(InstallProcess_IsRunning());
    ASSERT_EQ(Run(false, false), 0u);
    EXPECT_GT(seen.Steps, 0);
    EXPECT_EQ(seen.Marked, seen.Steps);
    // A run that ends early clears the mark as well.
    ChildProcess app("RimoAppWindowStandin.exe", "/refuse");
    ASSERT_NE(WaitForAppWindow("RIMO "), nullptr);
    SetupProcess_Cancelled = 0;
    Log.CancelAfter = 1;
    SetupProcess_SetProgressSink(ProgressLog::Sink, &Log);
    EXPECT_EQ(Run(false, false), static_cast<SetupStepResult>(ERROR_CANCELLED));
}

TEST_F(InstallSequence, WithBothOptionsOffOnlyTheStartMenuShortcutIsMadeAndEarlierOnesStay)
{
    ASSERT_TRUE(WriteTestFile(Files.DesktopLink, "earlier"));
    ASSERT_EQ(Run(false, false), 0u);
    EXPECT_TRUE(FileExists(Files.ProgramsLink));
    EXPECT_EQ(ReadTestFile(Files.DesktopLink), "earlier");
    EXPECT_FALSE(FileExists(Files.StartupLink));
}

// The entry and the files come only once every file is written: a cancel
// seen after the uninstaller's file ends the run at the bridge with nothing
// left of the first installation.
TEST_F(InstallSequence, CancelAfterTheUninstallerEndsAtTheBridgeAndLeavesNothing)
{
    // The click is seen at progress 11, after the uninstaller's file.
    Log.CancelAfter = 3;
    EXPECT_EQ(Run(true, true), static_cast<SetupStepResult>(ERROR_CANCELLED));
    EXPECT_EQ(Log.Positions.back(), 50);
    EXPECT_FALSE(IsFolder(Files.Dir)) << "the folder the run made";
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey, KEY_WOW64_32KEY));
    EXPECT_FALSE(FileExists(Files.ProgramsLink));
}

// A cancel seen at the desktop shortcut, once every file is in place and
// the Start-menu shortcut made: an earlier installation gets its own files
// back, a first one is taken back whole, its shortcut and folder included.
TEST_F(InstallSequence, CancelAtTheDesktopShortcutPutsTheFolderBackAsItWas)
{
    const std::string kova = SysUtil_GetProgramsFolder() + "\\KOVA";
    for (bool earlier : { true, false }) {
        RemoveProductTraces();
        std::map<std::string, std::string> before;
        if (earlier) {
            ASSERT_TRUE(CreateDirectoryA(Files.Dir.c_str(), nullptr));
            for (const std::string& file : { Files.Uninstaller, Files.Bridge, Files.Program })
                ASSERT_TRUE(WriteTestFile(file, "earlier " + file));
            before = SnapshotTree(Files.Dir);
        }
        Log = ProgressLog();
        // At 70: 5, 10 to 12, 25 to 34, 50, 52, 54, 60, 70.
        Log.CancelAfter = 19;
        EXPECT_EQ(Run(true, true), static_cast<SetupStepResult>(ERROR_CANCELLED)) << earlier;
        EXPECT_EQ(Log.Positions.back(), 70) << earlier;
        EXPECT_FALSE(FileExists(Files.ProgramsLink)) << earlier;
        EXPECT_FALSE(IsFolder(kova)) << earlier;
        EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey, KEY_WOW64_32KEY)) << earlier;
        if (earlier)
            EXPECT_TRUE(SnapshotTree(Files.Dir) == before) << "the earlier files, and nothing beside them";
        else
            EXPECT_FALSE(IsFolder(Files.Dir)) << "the folder the run made";
    }
}

TEST_F(InstallSequence, ARunningTrayApplicationIsClosedFirst)
{
    ChildProcess app("RimoAppWindowStandin.exe", "/close 3");
    ASSERT_NE(WaitForAppWindow("RIMO "), nullptr);
    ASSERT_EQ(Run(true, true), 0u);
    EXPECT_EQ(app.WaitExit(kStandinWaitMs), 3) << "closed at its third WM_CLOSE";
    // One step per try while the window stays, then the close step's end.
    auto end = std::find(Log.Positions.begin(), Log.Positions.end(), 5);
    ASSERT_NE(end, Log.Positions.end());
    std::vector<int> tries(Log.Positions.begin(), end);
    ASSERT_GE(tries.size(), 2u);
    for (size_t i = 0; i < tries.size(); ++i)
        EXPECT_EQ(tries[i], static_cast<int>(i));
    EXPECT_EQ(*(end + 1), 10) << "the files come after the close";
}

TEST_F(InstallSequence, CancelWhileTheTrayApplicationStaysWritesNothing)
{
    ChildProcess app("RimoAppWindowStandin.exe", "/refuse");
    ASSERT_NE(WaitForAppWindow("RIMO "), nullptr);
    Log.CancelAfter = 2;
    EXPECT_EQ(Run(true, true), static_cast<SetupStepResult>(ERROR_CANCELLED));
    EXPECT_EQ(Log.Positions, (std::vector<int> { 0, 1 }));
    EXPECT_FALSE(IsFolder(Files.Dir));
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey, KEY_WOW64_32KEY));
}

TEST(UninstallEntry, ValuesAreWrittenInTheirOrderWithoutOptionalTexts)
{
    struct Case {
        DWORD size;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        { 7559,
            { "DisplayName", "UninstallString", "DisplayIcon", "Publisher", "DisplayVersion", "VersionMajor",
                "VersionMinor", "EstimatedSize", "NoModify", "NoRepair" } },
        { 0,
            { "DisplayName", "UninstallString", "DisplayIcon", "Publisher", "DisplayVersion", "VersionMajor",
                "VersionMinor", "NoModify", "NoRepair" } },
    };
    for (const Case& c : cases) {
        std::vector<UninstallValue> values = InstallProcess_UninstallValues("U", "M", c.size);
        std::vector<std::string> names;
        for (const UninstallValue& value : values)
            names.push_back(value.Name);
        EXPECT_EQ(names, c.names) << c.size;
        EXPECT_EQ(values[1].Text, "U");
        EXPECT_EQ(values[2].Text, "M");
        EXPECT_EQ(values[4].Text, "1.02.01");
    }
}

// Links a user may leave in the settings folder, each to a read-only file or
// folder outside: the elevated run neither follows nor reads them, completes,
// and names the refusal beside its result.
TEST_F(InstallSequence, LinksInTheSettingsFolderAreRefusedAndTheirTargetsStayUnread)
{
    const std::string settings = AppSetupIni_GetProductFolder(kInstallProductName);
    const std::string secret = "[General]\r\nLang=SECRET\r\n";
    struct Case {
        const char* at; // relative to the settings folder; "" for the folder itself
        bool folder;
    };
    const Case cases[] = { { "RIMO.ini", false }, { "RIMO.ini", true }, { "", true } };
    for (const Case& c : cases) {
        RemoveProductTraces();
        ASSERT_EQ(SysUtil_EnsureDirectory(settings.c_str()), 0u);
        TestFolder outside;
        ASSERT_TRUE(CreateDirectoryA(outside.Path("dir").c_str(), nullptr));
        ASSERT_TRUE(WriteTestFile(outside.Path("secret.ini"), secret));
        ASSERT_TRUE(WriteTestFile(outside.Path("dir\\RIMO.ini"), secret));
        for (const char* target : { "secret.ini", "dir\\RIMO.ini", "dir" })
            SetFileAttributesA(outside.Path(target).c_str(), FILE_ATTRIBUTE_READONLY);
        std::string at = *c.at ? settings + "\\" + c.at : settings;
        if (!*c.at) {
            ASSERT_TRUE(RemoveDirectoryA(settings.c_str()));
        }
        TestLink link(outside.Path(c.folder ? "dir" : "secret.ini"), at);
        if (!link.Made())
            GTEST_SKIP() << "no link can be made here (" << link.Error << ")";
        const auto before = SnapshotTree(outside.Path());
        EXPECT_EQ(Run(true, true), 0u) << at << (c.folder ? " (folder)" : "");
        EXPECT_EQ(InstallProcess_Refused(), kPinnedFolderLinkRefused) << at << (c.folder ? " (folder)" : "");
        EXPECT_TRUE(EntryIsComplete()) << "the run went on to its end";
        EXPECT_EQ(SnapshotTree(outside.Path()), before) << at;
        for (const char* target : { "secret.ini", "dir\\RIMO.ini", "dir" })
            SetFileAttributesA(outside.Path(target).c_str(), FILE_ATTRIBUTE_NORMAL);
    }
}

// A hard link gives the file another name elsewhere: the silent run refuses
// it, installs everything and its exit code names the refusal.
TEST_F(InstallSequence, AHardLinkedSettingsFileIsRefusedAndTheSilentRunSaysSo)
{
    TestFolder outside;
    const std::string target = outside.Path("theirs.ini");
    ASSERT_TRUE(WriteTestFile(target, "[General]\r\nLang=THEIRS\r\n"));
    const std::string ini = AppSetupIni_GetProductFolder(kInstallProductName) + "\\RIMO.ini";
    ASSERT_EQ(SysUtil_EnsureDirectory(AppSetupIni_GetProductFolder(kInstallProductName).c_str()), 0u);
    ASSERT_TRUE(CreateHardLinkA(ini.c_str(), target.c_str(), nullptr)) << GetLastError();
    SetupStepResult exitCode = 0;
    EXPECT_TRUE(InstallProcess_RunSilent(&exitCode));
    EXPECT_EQ(exitCode, static_cast<SetupStepResult>(ERROR_TOO_MANY_LINKS));
    EXPECT_EQ(InstallProcess_Refused(), static_cast<SetupStepResult>(ERROR_TOO_MANY_LINKS));
    EXPECT_EQ(ReadTestFile(target), "[General]\r\nLang=THEIRS\r\n");
    for (const std::string& file : { Files.Uninstaller, Files.Bridge, Files.Program, Files.ProgramsLink,
             Files.DesktopLink, Files.StartupLink })
        EXPECT_TRUE(FileExists(file)) << file;
    EXPECT_TRUE(EntryIsComplete());
    DeleteFileA(ini.c_str());
}

// The tray application may hold its settings file: that is no refusal, the
// run ignores it and ends with 0.
TEST_F(InstallSequence, ASettingsFileThatCannotBeOpenedIsIgnored)
{
    const std::string ini = AppSetupIni_GetProductFolder(kInstallProductName) + "\\RIMO.ini";
    ASSERT_EQ(SysUtil_EnsureDirectory(AppSetupIni_GetProductFolder(kInstallProductName).c_str()), 0u);
    ASSERT_TRUE(WriteTestFile(ini, "[General]\r\nLang=FRA\r\n"));
    std::string why;
    auto holder = HoldFileOpen(ini, &why);
    ASSERT_NE(holder, nullptr) << why;
    SetupStepResult exitCode = 7;
    EXPECT_TRUE(InstallProcess_RunSilent(&exitCode));
    EXPECT_EQ(exitCode, 0u);
    EXPECT_EQ(InstallProcess_Refused(), 0u);
    EXPECT_TRUE(FileExists(Files.Program));
    EXPECT_TRUE(EntryIsComplete());
    holder.reset();
    EXPECT_EQ(ReadTestFile(ini), "[General]\r\nLang=FRA\r\n");
}

// The entry names a folder that the setup programs would not find as named:
// the ANSI code page cannot spell it (the narrowed name would send the files
// to the default folder), the OEM code page of the uninstaller's batch cannot
// (it would never go), or a folder name ends in a dot or a blank (the files
// would go to the folder without it, over that folder's uninstaller). The
// silent run refuses it before anything is written.
TEST_F(InstallSequence, AnInstallationFolderTheSetupProgramsCannotNameIsRefused)
{
    struct Case {
        std::wstring folder;
        std::wstring landsIn; // where path calls would put the files
        SetupStepResult result;
    };
    const Case cases[] = {
        { L"C:\\\u03a9mega\\RIMO", L"C:\\\u03a9mega\\RIMO", ERROR_NO_UNICODE_TRANSLATION },
        { L"C:\\\u20acuro\\RIMO", L"C:\\\u20acuro\\RIMO", ERROR_NO_UNICODE_TRANSLATION },
        { L"C:\\Tools.\\RIMO", L"C:\\Tools\\RIMO", ERROR_INVALID_NAME },
        { L"C:\\Tools\\RIMO ", L"C:\\Tools\\RIMO", ERROR_INVALID_NAME },
    };
    for (const Case& c : cases) {
        const std::string shown(c.landsIn.begin(), c.landsIn.end());
        ASSERT_TRUE(WriteUninstallStringW(L"\"" + c.folder + L"\\Uninstall.exe\""));
        SetupStepResult exitCode = 0;
        EXPECT_FALSE(InstallProcess_RunSilent(&exitCode)) << shown;
        EXPECT_EQ(exitCode, c.result) << shown;
        EXPECT_FALSE(IsFolder(Files.Dir)) << shown << ": nothing in the default folder";
        EXPECT_EQ(GetFileAttributesW(c.landsIn.c_str()), INVALID_FILE_ATTRIBUTES) << shown;
        EXPECT_FALSE(FileExists(Files.ProgramsLink)) << shown;
        EXPECT_FALSE(IsFolder(AppSetupIni_GetProductFolder(kInstallProductName))) << shown << ": no settings";
    }
}

// A folder whose payload paths would pass MAX_PATH (the shortcuts, the entry
// and the uninstaller name the files by path): refused before anything is
// made, judged by the longest file's path, the guide's, from the limit on.
// The one installed stays well below it: the scratch files written beside
// the payload have longer names, and Wine 8 gives no final path beyond
// about MAX_PATH characters (measured: a folder of 233 characters was
// refused as unconfirmed, 1921, and left nothing).
TEST_F(InstallSequence, AFolderBeyondMaxPathIsRefusedBeforeAnythingIsMade)
{
    TestFolder outside;
    const std::string base = outside.Path();
    const size_t guidePath = strlen("\\ZEP_IREL_TERMINAL_QSG.pdf");
    auto folderOf = [&](size_t length) { return base + "\\" + std::string(length - base.size() - 1, 'L'); };
    struct Case {
        std::string folder;
        SetupStepResult result;
    };
    const Case cases[] = {
        { folderOf(240), ERROR_FILENAME_EXCED_RANGE },
        { folderOf(255), ERROR_FILENAME_EXCED_RANGE },
        { base + "\\" + std::string(200, 'A') + "\\" + std::string(200, 'B'), ERROR_FILENAME_EXCED_RANGE },
        { folderOf(MAX_PATH - guidePath), ERROR_FILENAME_EXCED_RANGE },
        { folderOf(200), 0 },
    };
    for (const Case& c : cases) {
        const std::string shown = std::to_string(c.folder.size()) + " characters";
        ASSERT_TRUE(WriteUninstallStringW(StrUtil_AnsiToWide("\"" + c.folder + "\\Uninstall.exe\"")));
        SetupStepResult exitCode = 0;
        EXPECT_EQ(InstallProcess_RunSilent(&exitCode), c.result == 0) << shown;
        EXPECT_EQ(exitCode, c.result) << shown;
        if (c.result == 0) {
            EXPECT_EQ(FileBytes(c.folder + "\\ZEP_IREL_TERMINAL_QSG.pdf").size(),
                SysUtil_GetBinResSize(kPayloadGuide))
                << shown;
            RemoveTestTree(c.folder);
        } else {
            EXPECT_TRUE(SnapshotTree(base).empty()) << shown << ": a folder was made";
            EXPECT_FALSE(FileExists(Files.ProgramsLink)) << shown;
            EXPECT_FALSE(IsFolder(AppSetupIni_GetProductFolder(kInstallProductName)))
                << shown << ": no settings";
        }
        EXPECT_FALSE(IsFolder(Files.Dir)) << shown << ": nothing in the default folder";
        RemoveProductTraces();
    }
}

TEST_F(InstallSequence, TheLanguageIsWrittenWithNoScratchFileLeftInTheSettingsFolders)
{
    WinMsgList_SetCurrent(static_cast<clMsgObject*>(WinMsgList_Tables()->First()));
    EXPECT_EQ(Run(true, true), 0u);
    const LangCode* code = WinMsgList_GetCurrentCode();
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(AppSetupIni_ReadLang(), code->Letters);
    EXPECT_TRUE(IsFolder(AppSetupIni_GetProductFolder(kInstallProductName)));
    auto settings = SnapshotTree(AppSetupIni_GetQuonFolder());
    std::vector<std::string> names;
    for (const auto& entry : settings)
        names.push_back(entry.first);
    EXPECT_EQ(names, (std::vector<std::string> { "RIMO\\", "RIMO\\RIMO.ini" })) << "no scratch file stays";
}

TEST_F(InstallSequence, EstimatedSizeCountsTheProgramsButNotTheGuide)
{
    DWORD total = 0;
    for (WORD id : { kPayloadProgram, kPayloadBridge, kPayloadUninstaller }) {
        HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCEA(id), "BINRES");
        ASSERT_NE(found, nullptr) << id;
        total += SizeofResource(nullptr, found);
    }
    EXPECT_EQ(InstallProcess_EstimatedSize(), total >> 10);
    EXPECT_GT(InstallProcess_EstimatedSize(), 0u);
}

} // namespace
