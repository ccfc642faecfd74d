#include "appuninstallutil.h"
#include "bcsetuputil.h"
#include "folderswaprace.h"
#include "pinnedfolderutil.h"
#include "settingslink.h"
#include "setuprebootactionutil.h"
#include "setupswitchutil.h"
#include "setuptestkit.h"
#include "sysfolderutil.h"
#include "syslibutil.h"
#include "testfolder.h"
#include "testlink.h"
#include "uninstallfixture.h"

#include <gtest/gtest.h>

#include <shlobj.h>

#include <algorithm>
#include <memory>

namespace {

constexpr DWORD kRunWaitMs = 60000;

std::string BinFile(const char* name)
{
    return TestBinFolder() + "\\" + name;
}

// A variable of this process, and so of the programs it starts, until the end of the scope.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::string& value)
        : Name(name)
    {
        char old[32768];
        DWORD size = GetEnvironmentVariableA(name, old, sizeof(old));
        Had = size > 0 && size < sizeof(old);
        if (Had)
            Old = old;
        SetEnvironmentVariableA(name, value.c_str());
    }
    ~ScopedVariable() { SetEnvironmentVariableA(Name, Had ? Old.c_str() : nullptr); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* Name;
    std::string Old;
    bool Had = false;
};

bool RunOnceValueExists()
{
    return ValueExists(HKEY_LOCAL_MACHINE, kRunOnceKey, "RIMO", KEY_WOW64_32KEY)
        || ValueExists(HKEY_LOCAL_MACHINE, kRunOnceKey, "RIMO", KEY_WOW64_64KEY);
}

// The product among the driver's users, written before its service starts.
struct DriverUse {
    DriverUse()
    {
        WriteDwordValue(
            HKEY_LOCAL_MACHINE, std::string(kMakerKey) + "\\VUVERIZO\\Used", KEY_WOW64_32KEY, "RIMO", 1);
    }
};

// A driver service that cannot be removed now: the removal needs a restart.
struct PendingDriver : DriverUse {
    StandinService Service { "pending", "VUVERIZO" };
};

TEST(CommandTail, KeepsEverythingAfterTheProgramAndOneSeparator)
{
    struct Case {
        const char* line;
        const char* tail;
    };
    const Case cases[] = {
        { "\"C:\\Program Files\\RIMO\\Uninstall.exe\" /silent", "/silent" },
        { "\"C:\\a b\\Uninstall.exe\"", "" },
        { "C:\\RIMO\\Uninstall.exe /Close", "/Close" },
        { "Uninstall.exe  /silent", " /silent" },
        { "\"C:\\x\\Uninstall.exe\"/silent", "/silent" },
        { "", "" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(AppUninstall_CommandTail(c.line), c.tail) << c.line;
}

// Blanks around a switch do not count; its letters do for "/Close".
TEST(Switches, BlanksAroundTheSwitchAreIgnoredAndNothingElseIs)
{
    struct Case {
        const char* arguments;
        const char* name;
        bool anyCase;
        bool is;
    };
    const Case cases[] = {
        { "/Close", "/Close", false, true },
        { " /Close \t", "/Close", false, true },
        { "/close", "/Close", false, false },
        { "/Close x", "/Close", false, false },
        { "\"/Close\"", "/Close", false, false },
        { "\t/SILENT ", "/silent", true, true },
        { "/silent/silent", "/silent", true, false },
        { "/ silent", "/silent", true, false },
        { "   ", "/silent", true, false },
        { "", "/silent", true, false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(SetupSwitch_Is(c.arguments, c.name, c.anyCase), c.is) << '[' << c.arguments << ']';
}

TEST(ImageRunning, SeesAnotherProcessOfTheImageInAnyLetterCase)
{
    std::string image = BinFile("RimoAppWindowStandin.exe");
    std::wstring wide(image.begin(), image.end());
    EXPECT_FALSE(AppUninstall_IsImageRunning(wide));
    {
        ChildProcess app("RimoAppWindowStandin.exe", "/title RimoImageTest");
        ASSERT_NE(WaitForAppWindow("RimoImageTest"), nullptr);
        EXPECT_TRUE(AppUninstall_IsImageRunning(wide));
        for (wchar_t& c : wide)
            c = static_cast<wchar_t>(towupper(c));
        EXPECT_TRUE(AppUninstall_IsImageRunning(wide));
    }
    EXPECT_FALSE(AppUninstall_IsImageRunning(wide)) << "the ended process is not seen";
}

class UninstallProgram : public testing::Test {
protected:
    void TearDown() override { RemoveProductTraces(); }
};

TEST_F(UninstallProgram, SilentRunRemovesTheProductTheUninstallerAndItsFolder)
{
    for (const char* silent : { "/silent", "/SILENT", "/Silent" }) {
        InstalledProduct product;
        ASSERT_TRUE(product.Made);
        ChildProcess program(product.Uninstaller, silent);
        EXPECT_EQ(program.WaitExit(kRunWaitMs), 0) << silent;
        EXPECT_FALSE(FileExists(product.ProgramFile)) << silent;
        EXPECT_FALSE(FileExists(product.MainIni)) << silent;
        EXPECT_TRUE(WaitForBatchGone()) << silent;
        EXPECT_FALSE(FileExists(product.Uninstaller)) << silent;
        EXPECT_FALSE(IsFolder(product.Dir)) << silent;
        EXPECT_FALSE(RunOnceValueExists());
    }
}

// The uninstall entry may name another folder; the batch removes the
// uninstaller that ran, never the one the entry names.
TEST_F(UninstallProgram, TheBatchRemovesTheRunningUninstallerNotTheOneTheEntryNames)
{
    InstalledProduct product;
    ASSERT_TRUE(product.Made);
    TestFolder other;
    std::string named = other.Path("Uninstall.exe");
    ASSERT_TRUE(WriteTestFile(named, "named"));
    WriteStringValue(
        HKEY_LOCAL_MACHINE, kUninstallKey, KEY_WOW64_32KEY, "UninstallString", ("\"" + named + "\"").c_str());
    ChildProcess program(product.Uninstaller, "/silent");
    EXPECT_EQ(program.WaitExit(kRunWaitMs), 0);
    EXPECT_TRUE(WaitForBatchGone());
    EXPECT_FALSE(FileExists(product.Uninstaller));
    EXPECT_EQ(FileBytes(named), "named");
}

TEST_F(UninstallProgram, ASilentRunThatNeedsARestartRegistersTheBatchAndSaysSo)
{
    InstalledProduct product;
    ASSERT_TRUE(product.Made);
    PendingDriver driver;
    ASSERT_SERVICE_RUNS(driver.Service);
    ChildProcess program(product.Uninstaller, "/silent");
    EXPECT_EQ(program.WaitExit(kRunWaitMs), ERROR_SUCCESS_REBOOT_REQUIRED);
    EXPECT_FALSE(
        KeyExists(HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\Services\\VUVERIZO", KEY_WOW64_64KEY))
        << "the driver took the forced path";
    EXPECT_EQ(RunOnceValueData(), "\"" + BatchPath() + "\"");
    EXPECT_NE(FileBytes(BatchPath()).find("del \"" + product.Uninstaller + "\""), std::string::npos);
    EXPECT_TRUE(FileExists(product.Uninstaller)) << "the batch runs at the next start only";
}

TEST_F(UninstallProgram, ASilentRunThatFailsGivesItsErrorAsExitCode)
{
    InstalledProduct product;
    ASSERT_TRUE(product.Made);
    std::string why;
    auto holder = HoldFileOpen(product.ProgramFile, &why);
    ASSERT_NE(holder, nullptr) << why;
    ChildProcess program(product.Uninstaller, "/silent");
    EXPECT_EQ(program.WaitExit(kRunWaitMs), ERROR_SHARING_VIOLATION);
    EXPECT_TRUE(FileExists(product.BridgeFile));
    EXPECT_TRUE(BatchFolders().empty()) << "no batch after a failed removal";
}

// Every user may create files and folders in the common data folder: what
// one put at the batch's old fixed places blocks nothing and stays as it was.
TEST_F(UninstallProgram, ASquattedOldBatchPlaceLeavesNothingBehind)
{
    enum Squat { kFolder, kFile, kFolderLink, kFileLink };
    for (Squat squat : { kFolder, kFile, kFolderLink, kFileLink }) {
        TestFolder outside;
        const std::string folder = outside.Path("folder");
        const std::string file = outside.Path("file.txt");
        ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
        ASSERT_TRUE(WriteTestFile(folder + "\\kept.txt", "kept"));
        ASSERT_TRUE(WriteTestFile(file, "outside"));
        InstalledProduct product;
        ASSERT_TRUE(product.Made);
        const std::string old = OldBatchFolder();
        const std::string oldBatch = SysUtil_GetFolderPath(CSIDL_COMMON_APPDATA) + "\\RIMO Delete Files.bat";
        bool made = squat == kFolder
            ? CreateDirectoryA(old.c_str(), nullptr) && WriteTestFile(old + "\\kept.txt", "kept")
            : squat == kFile       ? WriteTestFile(old, "squatter")
            : squat == kFolderLink ? MakeHostLink(folder, old)
                                   : MakeHostLink(file, old) && MakeHostLink(file, oldBatch);
        if (!made)
            GTEST_SKIP() << "the squatter's object could not be made at " << old;
        const auto outsideBefore = SnapshotTree(outside.Path());
        ChildProcess program(product.Uninstaller, "/silent");
        EXPECT_EQ(program.WaitExit(kRunWaitMs), 0) << squat;
        EXPECT_TRUE(WaitForBatchGone()) << squat;
        EXPECT_FALSE(FileExists(product.Uninstaller)) << squat;
        EXPECT_FALSE(IsFolder(product.Dir)) << squat;
        EXPECT_EQ(SnapshotTree(outside.Path()), outsideBefore) << squat;
        if (squat == kFolder) {
            EXPECT_EQ(FileBytes(old + "\\kept.txt"), "kept");
        } else if (squat == kFile) {
            EXPECT_EQ(FileBytes(old), "squatter");
        } else {
            EXPECT_NE(GetFileAttributesA(old.c_str()), INVALID_FILE_ATTRIBUTES)
                << squat << ": the link stays";
        }
        RemoveHostLink(oldBatch);
        RemoveProductTraces();
    }
}

// Any user may leave links in the settings folder: the elevated run refuses
// them and still completes, its batch included, and its exit code names the
// refusal. Windows removes a symbolic link as a link (then 0); Wine 8 follows
// every link, so there it is refused.
TEST_F(UninstallProgram, LinksInTheSettingsFolderAreRefusedAndTheRunStillRemovesEverything)
{
    for (bool hard : { true, false }) {
        const char* what = hard ? "hard link" : "symbolic link";
        ProductWithSettingsLink linked(hard);
        ASSERT_TRUE(linked.Linked() || !hard) << "hard link: " << linked.Error();
        if (!linked.Linked())
            GTEST_SKIP() << "no link can be made here (" << linked.Error() << ")";
        ChildProcess program(linked.Product.Uninstaller, "/silent");
        int code = program.WaitExit(kRunWaitMs);
        if (hard) {
            EXPECT_EQ(code, static_cast<int>(ERROR_TOO_MANY_LINKS));
        } else {
            EXPECT_TRUE(
                code == static_cast<int>(kPinnedFolderLinkRefused) || (code == 0 && !linked.LinkKept()))
                << code;
        }
        linked.ExpectAllRemovedButTheirFile(what);
    }
}

// A restart was asked for and the product installed again before it: the
// pending batch must leave the new installation's uninstaller alone, and
// only that one: a reinstall into another folder leaves this one to go.
TEST_F(UninstallProgram, APendingBatchLeavesTheUninstallerOfAReinstallAlone)
{
    enum Reinstall { kNone, kHere, kElsewhere };
    for (Reinstall reinstall : { kHere, kElsewhere, kNone }) {
        InstalledProduct product;
        ASSERT_TRUE(product.Made);
        PendingDriver driver;
        ASSERT_SERVICE_RUNS(driver.Service);
        ChildProcess program(product.Uninstaller, "/silent");
        ASSERT_EQ(program.WaitExit(kRunWaitMs), ERROR_SUCCESS_REBOOT_REQUIRED) << reinstall;
        std::string command = RunOnceValueData();
        ASSERT_FALSE(command.empty()) << reinstall;
        TestFolder elsewhere;
        const std::string other = elsewhere.Path("Uninstall.exe");
        if (reinstall != kNone) {
            WriteStringValue(HKEY_LOCAL_MACHINE, kUninstallKey, KEY_WOW64_32KEY, "UninstallString",
                ("\"" + (reinstall == kHere ? product.Uninstaller : other) + "\"").c_str());
        }
        // What the reinstall puts in its folder besides the uninstaller.
        if (reinstall != kNone) {
            ASSERT_TRUE(WriteTestFile(reinstall == kHere ? product.ProgramFile : other, "the reinstall's"));
        }
        // What Windows does with the run-once value at the next start.
        ChildProcess batch(SysUtil_GetFolderPath(CSIDL_SYSTEM) + "\\cmd.exe", "/d /c \"" + command + "\"");
        EXPECT_GE(batch.WaitExit(kRunWaitMs), 0) << reinstall;
        EXPECT_TRUE(WaitForBatchGone()) << reinstall;
        EXPECT_EQ(FileExists(product.Uninstaller), reinstall == kHere) << reinstall;
        EXPECT_EQ(IsFolder(product.Dir), reinstall == kHere) << reinstall;
        if (reinstall == kElsewhere) {
            EXPECT_EQ(FileBytes(other), "the reinstall's");
        }
    }
}

std::string SystemTempFolder()
{
    char windows[MAX_PATH] = {};
    UINT size = GetSystemWindowsDirectoryA(windows, MAX_PATH);
    return size && size < MAX_PATH ? std::string(windows, size) + "\\Temp" : std::string();
}

// The run-once command names a batch in a folder of its own right below
// parent (as its final path spells it: letter case aside).
void ExpectBatchBelow(const std::string& command, const std::string& parent, const std::string& what)
{
    const std::string start = "\"" + parent + "\\RIMO-Uninstall-";
    EXPECT_TRUE(command.size() > start.size() && _strnicmp(command.c_str(), start.c_str(), start.size()) == 0)
        << what << ": " << command << " is not below " << parent;
}

// An administrator moved ProgramData elsewhere, to a name that may hold
// blanks and what cmd acts on, and left a link at its old path: a silent run
// removes the uninstaller and its folder, at once or, with a restart
// pending, when the run-once batch runs. The batch goes below the moved
// folder itself wherever the batch and the run-once value can name it.
TEST_F(UninstallProgram, WithProgramDataMovedThroughALinkEveryRunRemovesEverything)
{
    const std::string common = SysUtil_GetFolderPath(CSIDL_COMMON_APPDATA);
    for (const std::string& place : MovedProgramDataPlaces()) {
        const bool ascii = std::all_of(place.begin(), place.end(), [](char c) { return c > 0 && c < 127; });
        for (bool restart : { false, true }) {
            const std::string what = place + (restart ? ", restart" : "");
            RelocatedFolder moved(common, place);
            if (!moved.Made())
                GTEST_SKIP() << "ProgramData could not be moved to " << place << " and linked ("
                             << moved.Error << ")";
            InstalledProduct product;
            ASSERT_TRUE(product.Made) << what;
            std::unique_ptr<PendingDriver> driver;
            if (restart) {
                driver = std::make_unique<PendingDriver>();
                ASSERT_SERVICE_RUNS(driver->Service);
            }
            ChildProcess program(product.Uninstaller, "/silent");
            EXPECT_EQ(program.WaitExit(kRunWaitMs), restart ? ERROR_SUCCESS_REBOOT_REQUIRED : 0) << what;
            if (restart) {
                const std::string command = RunOnceValueData();
                ASSERT_FALSE(command.empty()) << what;
                // The euro sign has no OEM byte: the batch could not name its own folder.
                ExpectBatchBelow(command, ascii ? place : SystemTempFolder(), what);
                ChildProcess batch(
                    SysUtil_GetFolderPath(CSIDL_SYSTEM) + "\\cmd.exe", "/d /c \"" + command + "\"");
                EXPECT_GE(batch.WaitExit(kRunWaitMs), 0) << what;
            }
            EXPECT_TRUE(WaitForBatchGone()) << what;
            EXPECT_FALSE(FileExists(product.Uninstaller)) << what;
            EXPECT_FALSE(IsFolder(product.Dir)) << what;
            EXPECT_FALSE(IsFolder(product.SettingsFolder)) << what;
        }
    }
}

// ProgramData moved to a name the OEM code page has and the ANSI one lacks,
// with a restart pending: the run-once value is ANSI, so the batch goes
// below the system's temporary folder, and at the restart it removes all.
TEST_F(UninstallProgram, WithProgramDataMovedToANameTheAnsiCodePageLacksTheRestartBatchRuns)
{
    if (GetACP() != 1252 || GetOEMCP() != 437)
        GTEST_SKIP() << "omega is in OEM code page 437 and not in ANSI 1252; here " << GetOEMCP() << ", "
                     << GetACP();
    const std::wstring common = SysUtil_GetFolderPathW(CSIDL_COMMON_APPDATA);
    RelocatedFolder moved(common, common.substr(0, 3) + L"RimoPD\u03a9");
    if (!moved.Made())
        GTEST_SKIP() << "ProgramData could not be moved and linked (" << moved.Error << ")";
    InstalledProduct product;
    ASSERT_TRUE(product.Made);
    PendingDriver driver;
    ASSERT_SERVICE_RUNS(driver.Service);
    ChildProcess program(product.Uninstaller, "/silent");
    EXPECT_EQ(program.WaitExit(kRunWaitMs), ERROR_SUCCESS_REBOOT_REQUIRED);
    const std::string command = RunOnceValueData();
    ASSERT_FALSE(command.empty() || command == "\"\"") << "a pending removal that names no batch";
    ExpectBatchBelow(command, SystemTempFolder(), "omega");
    EXPECT_TRUE(FileExists(command.substr(1, command.size() - 2))) << command;
    ChildProcess batch(SysUtil_GetFolderPath(CSIDL_SYSTEM) + "\\cmd.exe", "/d /c \"" + command + "\"");
    EXPECT_GE(batch.WaitExit(kRunWaitMs), 0);
    EXPECT_TRUE(WaitForBatchGone());
    EXPECT_FALSE(FileExists(product.Uninstaller));
    EXPECT_FALSE(IsFolder(product.Dir));
    EXPECT_FALSE(IsFolder(product.SettingsFolder));
}

// An administrator's own programs may set SystemRoot, PATH and ComSpec (an
// elevated process takes its user's variables): the batch runs none of the
// programs they lead to and still does its work.
TEST_F(UninstallProgram, TheBatchRunsNoProgramThatTheEnvironmentNames)
{
    InstalledProduct product;
    ASSERT_TRUE(product.Made);
    TestFolder decoys;
    ASSERT_TRUE(CreateDirectoryA(decoys.Path("System32").c_str(), nullptr));
    for (const char* folder : { "", "System32\\" }) {
        for (const char* name : { "cmd.exe", "reg.exe", "ping.exe", "start.exe", "timeout.exe" })
            ASSERT_TRUE(CopyFileA(
                BinFile("RimoDecoy.exe").c_str(), decoys.Path(std::string(folder) + name).c_str(), FALSE))
                << name;
    }
    const std::string root = decoys.Path();
    {
        ScopedVariable systemRoot("SystemRoot", root);
        ScopedVariable path("PATH", root + "\\System32;" + root);
        ScopedVariable comSpec("ComSpec", root + "\\System32\\cmd.exe");
        ChildProcess program(product.Uninstaller, "/silent");
        EXPECT_EQ(program.WaitExit(kRunWaitMs), 0);
    }
    EXPECT_TRUE(WaitForBatchGone());
    EXPECT_FALSE(FileExists(product.Uninstaller));
    EXPECT_FALSE(IsFolder(product.Dir));
    std::string ran;
    VisitTree(root, false, [&](const std::string& relative, const WIN32_FIND_DATAA&) {
        if (relative.size() > 4 && relative.compare(relative.size() - 4, 4, ".ran") == 0)
            ran += relative + " ";
    });
    EXPECT_EQ(ran, "") << "decoys that ran";
}

// cmd passes "/silent " for "Uninstall.exe /silent & next".
TEST_F(UninstallProgram, BlanksAroundTheSilentSwitchKeepItSilent)
{
    for (const char* silent : { "/silent ", " /silent", "\t/silent \t" }) {
        InstalledProduct product;
        ASSERT_TRUE(product.Made);
        // The installed copy: a silent run's batch removes the uninstaller it ran and its folder.
        ChildProcess program(product.Uninstaller, silent);
        EXPECT_EQ(program.WaitExit(kRunWaitMs), 0) << '[' << silent << ']';
        EXPECT_FALSE(FileExists(product.ProgramFile)) << '[' << silent << ']';
    }
}

TEST_F(UninstallProgram, AnythingBesideTheSilentSwitchOpensTheWizard)
{
    InstalledProduct product;
    ASSERT_TRUE(product.Made);
    for (const char* arguments : { "/silent x", "\"/silent\"" }) {
        ChildProcess program("Uninstall.exe", arguments);
        EXPECT_NE(WaitForShownWindowOf(program, kRunWaitMs), nullptr) << "the wizard, for " << arguments;
        program.Terminate();
        EXPECT_TRUE(FileExists(product.ProgramFile)) << arguments;
    }
}

TEST_F(UninstallProgram, ASilentCopyHandsOverToAnOpenUninstallerAndSaysSo)
{
    InstalledProduct product;
    ASSERT_TRUE(product.Made);
    ChildProcess open("RimoAppWindowStandin.exe", "/refuse /title \"RIMO Uninstall\"");
    HWND window = WaitForAppWindow(kUninstallTitle);
    ASSERT_NE(window, nullptr);
    ChildProcess program(product.Uninstaller, "/silent");
    EXPECT_EQ(program.WaitExit(kRunWaitMs), kExitOtherUninstallerOpen);
    EXPECT_TRUE(FileExists(product.ProgramFile));
    PostMessageW(window, WM_APP, 0, 0);
}

TEST_F(UninstallProgram, CloseWaitsWhileTheFirstCopysWindowExists)
{
    // Blanks around the switch as the batch's cmd may pass them.
    for (const char* close : { "/Close", " /Close " }) {
        ChildProcess open("RimoAppWindowStandin.exe", "/refuse /title \"RIMO Uninstall\"");
        HWND window = WaitForAppWindow(kUninstallTitle);
        ASSERT_NE(window, nullptr);
        ChildProcess closer("Uninstall.exe", close);
        ASSERT_TRUE(closer.Started());
        EXPECT_EQ(closer.WaitExit(1000), -1) << "returned while the window exists: " << close;
        PostMessageW(window, WM_APP, 0, 0);
        EXPECT_EQ(closer.WaitExit(kRunWaitMs), 0) << close;
    }
}

} // namespace
