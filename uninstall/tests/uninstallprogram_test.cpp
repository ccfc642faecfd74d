#include "appuninstallutil.h"
#include "bcsetuputil.h"
#include "setuprebootactionutil.h"
#include "setupswitchutil.h"
#include "setuptestkit.h"
#include "testfolder.h"
#include "uninstallfixture.h"

#include <gtest/gtest.h>

namespace {

constexpr DWORD kRunWaitMs = 60000;

std::string BinFile(const char* name)
{
    return TestBinFolder() + "\\" + name;
}

bool RunOnceValueExists()
{
    return ValueExists(HKEY_LOCAL_MACHINE, kRunOnceKey, "RIMO", KEY_WOW64_32KEY)
        || ValueExists(HKEY_LOCAL_MACHINE, kRunOnceKey, "RIMO", KEY_WOW64_64KEY);
}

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
    void TearDown() override
    {
        DeleteFileA(SetupRebootAction_GetBatchPath().c_str());
        RemoveProductTraces();
    }
};

TEST_F(UninstallProgram, SilentRunRemovesTheProductAndKeepsTheUninstaller)
{
    for (const char* silent : { "/silent", "/SILENT", "/Silent" }) {
        InstalledProduct product;
        ASSERT_TRUE(product.Made);
        ChildProcess program("Uninstall.exe", silent);
        EXPECT_EQ(program.WaitExit(kRunWaitMs), 0) << silent;
        EXPECT_FALSE(FileExists(product.ProgramFile)) << silent;
        EXPECT_FALSE(FileExists(product.MainIni)) << silent;
        EXPECT_TRUE(FileExists(product.Uninstaller)) << silent;
        EXPECT_FALSE(FileExists(SetupRebootAction_GetBatchPath())) << "a silent run writes no batch";
        EXPECT_FALSE(RunOnceValueExists());
    }
}

TEST_F(UninstallProgram, ASilentRunThatNeedsARestartWritesNoBatch)
{
    InstalledProduct product;
    ASSERT_TRUE(product.Made);
    WriteDwordValue(HKEY_LOCAL_MACHINE, std::string(kMakerKey) + "\\VUVERIZO\\Used", KEY_WOW64_32KEY, "RIMO", 1);
    StandinService driver("pending", "VUVERIZO");
    ASSERT_SERVICE_RUNS(driver);
    ChildProcess program("Uninstall.exe", "/silent");
    EXPECT_EQ(program.WaitExit(kRunWaitMs), 0);
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\Services\\VUVERIZO", KEY_WOW64_64KEY))
        << "the driver took the forced path";
    EXPECT_FALSE(FileExists(SetupRebootAction_GetBatchPath()));
    EXPECT_FALSE(RunOnceValueExists());
    EXPECT_TRUE(FileExists(product.Uninstaller));
}

TEST_F(UninstallProgram, ASilentRunThatFailsGivesItsErrorAsExitCode)
{
    InstalledProduct product;
    ASSERT_TRUE(product.Made);
    std::string why;
    auto holder = HoldFileOpen(product.ProgramFile, &why);
    ASSERT_NE(holder, nullptr) << why;
    ChildProcess program("Uninstall.exe", "/silent");
    EXPECT_EQ(program.WaitExit(kRunWaitMs), ERROR_SHARING_VIOLATION);
    EXPECT_TRUE(FileExists(product.BridgeFile));
}

// cmd passes "/silent " for "Uninstall.exe /silent & next".
TEST_F(UninstallProgram, BlanksAroundTheSilentSwitchKeepItSilent)
{
    for (const char* silent : { "/silent ", " /silent", "\t/silent \t" }) {
        InstalledProduct product;
        ASSERT_TRUE(product.Made);
        ChildProcess program("Uninstall.exe", silent);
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
    ChildProcess program("Uninstall.exe", "/silent");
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
