// Install.exe end to end: its wizard clicked through from this process.
#include "appsetupiniutil.h"
#include "bcsetuputil.h"
#include "setupprocessutil.h"
#include "setuptestkit.h"
#include "sysfileutil.h"
#include "sysfolderutil.h"
#include "syslibutil.h"
#include "testfolder.h"
#include "uitestutil.h"
#include "uninstallfixture.h"

#include <gtest/gtest.h>

#include <shlobj.h>

#include <string>

namespace {

constexpr DWORD kWindowWaitMs = 30000;
constexpr DWORD kRunWaitMs = 90000;
constexpr DWORD kExitWaitMs = 20000;

// Client points of the wizard (500 x 400): the licence box, Install, and the
// Final page's Done.
constexpr POINT kLicenceBox = { 38, 261 };
constexpr POINT kInstallButton = { 330, 380 };
constexpr POINT kDoneButton = { 434, 380 };
// The uninstaller's Done stands where the other pages' right button stands.
constexpr POINT kUninstallDoneButton = { 440, 380 };

bool IsWizardSized(HWND window)
{
    RECT client {};
    return GetClientRect(window, &client) && client.right == 500 && client.bottom == 400;
}

bool IsForm(HWND window)
{
    wchar_t name[32] = {};
    GetClassNameW(window, name, 32);
    return std::wstring(name) == L"TForm";
}

// The first shown window of the process that the filter accepts, waiting for it.
HWND WaitForWindowOf(HANDLE process, bool (*accept)(HWND))
{
    HWND found = nullptr;
    PumpUntil([&] { return (found = LookAtWindows(process, accept).First) != nullptr; }, kWindowWaitMs);
    return found;
}

HWND WaitForWizard(const ChildProcess& process)
{
    return WaitForWindowOf(process.Handle(), &IsWizardSized);
}

int CountShownWindows(const ChildProcess& process)
{
    return LookAtWindows(process.Handle(), nullptr).Count;
}

void Click(HWND window, POINT at)
{
    SetForegroundWindow(window);
    Pump(100);
    ClickClient(window, at.x, at.y);
}

std::string InstallDir()
{
    return SetupProcess_GetInstallDirOf("RIMO");
}

std::string Installed(const char* name)
{
    return InstallDir() + "\\" + name;
}

FILETIME CreationTime(const std::string& path)
{
    FILETIME created {}, accessed {}, written {};
    ScopedHandle file(CreateFileA(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
        nullptr, OPEN_EXISTING, 0, nullptr));
    if (file.Get() != INVALID_HANDLE_VALUE)
        GetFileTime(file.Get(), &created, &accessed, &written);
    return created;
}

FILETIME ExitTime(const ChildProcess& process)
{
    FILETIME created {}, exited {}, kernel {}, user {};
    GetProcessTimes(process.Handle(), &created, &exited, &kernel, &user);
    return exited;
}

// The uninstaller from the installation folder (its batch deletes the file
// it ran from); the process handle, or null.
HANDLE StartInstalledUninstaller()
{
    std::string file = Installed("Uninstall.exe");
    std::string line = "\"" + file + "\"";
    STARTUPINFOA startup {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info {};
    if (!CreateProcessA(
            file.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
        return nullptr;
    CloseHandle(info.hThread);
    return info.hProcess;
}

bool IsGone(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES;
}

// A silent uninstallation's batch deletes the uninstaller it ran from: it
// runs from the installation folder, never from the test's bin folder.
void RemoveEarlierInstallation()
{
    std::string folder = InstallDir();
    SysUtil_EnsureDirectory(folder.c_str());
    CopyFileA((TestBinFolder() + "\\Uninstall.exe").c_str(), Installed("Uninstall.exe").c_str(), FALSE);
    ChildProcess uninstall(Installed("Uninstall.exe"), "/silent");
    uninstall.WaitExit(kRunWaitMs);
    PumpUntil([&] { return IsGone(folder) && BatchFolders().empty(); }, kRunWaitMs);
    SetupProcess_DeleteFile(folder.c_str(), "Uninstall.exe");
    RemoveDirectoryA(folder.c_str());
}

// Ticks the licence, presses Install and waits until the run made its last
// shortcut (no step tests Cancel after it), so Done is the only button left.
bool RunWizardInstall(HWND wizard)
{
    Click(wizard, kLicenceBox);
    Click(wizard, kInstallButton);
    std::string startupLink = SysUtil_GetStartupFolder() + "\\RIMO.LNK";
    return PumpUntil([&] { return FileExists(startupLink); }, kRunWaitMs);
}

// Done may be pressed while the last steps still run: press it until the
// wizard ends.
int PressDoneUntilExit(HWND wizard, ChildProcess& install)
{
    int code = -1;
    PumpUntil(
        [&] {
            Click(wizard, kDoneButton);
            code = install.WaitExit(500);
            return code != -1;
        },
        kRunWaitMs);
    return code;
}

class InstallProgram : public testing::Test {
protected:
    ProductTracesRemoved Traces;
};

TEST_F(InstallProgram, WizardClosesTheRunningTrayApplicationBeforeWritingAndInstallsByClicks)
{
    RemoveEarlierInstallation();
    DeleteFileA((SysUtil_GetStartupFolder() + "\\RIMO.LNK").c_str());
    ChildProcess tray("RimoAppWindowStandin.exe", "");
    ASSERT_NE(nullptr, WaitForAppWindow(kSetupAppTitle)) << "the tray application's window";

    ChildProcess install("Install.exe", "");
    HWND wizard = WaitForWizard(install);
    ASSERT_NE(nullptr, wizard) << "the wizard did not show";
    ASSERT_TRUE(RunWizardInstall(wizard)) << "the run did not finish";
    EXPECT_EQ(1, tray.WaitExit(kExitWaitMs)) << "closed by one WM_CLOSE";
    FILETIME exited = ExitTime(tray);
    FILETIME firstWrite = CreationTime(Installed("Uninstall.exe"));
    EXPECT_LT(CompareFileTime(&exited, &firstWrite), 1) << "the tray application ended before the first file";

    for (const char* name : { "Uninstall.exe", "RIMO.exe", "IrelRimoCom.dll" })
        EXPECT_EQ(FileBytes(TestBinFolder() + "\\" + name), FileBytes(Installed(name))) << name;
    EXPECT_EQ(0, PressDoneUntilExit(wizard, install)) << "the wizard ends with 0";
    Pump(1000);
    EXPECT_EQ(nullptr, BcSetup_FindAppWindow(kSetupAppTitle)) << "Done starts nothing";

    // The installed uninstaller's wizard: Yes, then Done, whose batch removes
    // the uninstaller and its folder too.
    ScopedHandle uninstall(StartInstalledUninstaller());
    ASSERT_TRUE(uninstall.Get()) << "the installed uninstaller did not start";
    HWND uninstallWizard = WaitForWindowOf(uninstall.Get(), &IsWizardSized);
    ASSERT_NE(nullptr, uninstallWizard);
    Click(uninstallWizard, kInstallButton); // Yes: the same place as Install
    EXPECT_TRUE(PumpUntil([] { return !FileExists(Installed("RIMO.exe")); }, kRunWaitMs));
    EXPECT_TRUE(PumpUntil(
        [&] {
            Click(uninstallWizard, kUninstallDoneButton);
            return WaitForSingleObject(uninstall.Get(), 500) == WAIT_OBJECT_0;
        },
        kRunWaitMs))
        << "Done ends the uninstaller";
    EXPECT_TRUE(PumpUntil(
        [] { return GetFileAttributesA(InstallDir().c_str()) == INVALID_FILE_ATTRIBUTES; }, kRunWaitMs))
        << "the batch removes the uninstaller and its folder";
    EXPECT_FALSE(FileExists(Installed("IrelRimoCom.dll")));
    // Its own folder goes last, seconds later: a silent removal started
    // meanwhile kept its uninstaller (measured: the next test's clean-up then
    // waited its whole 90 s for the folder).
    EXPECT_TRUE(WaitForBatchGone()) << "the batch's folder stays";
}

TEST_F(InstallProgram, ProgramFileInUseShowsAnErrorAndTheWizardStays)
{
    RemoveEarlierInstallation();
    CreateDirectoryA(InstallDir().c_str(), nullptr);
    {
        ScopedHandle held(CreateFileA(Installed("RIMO.exe").c_str(), GENERIC_READ, 0, nullptr, OPEN_ALWAYS,
            FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_NE(INVALID_HANDLE_VALUE, held.Get());
        ChildProcess install("Install.exe", "");
        HWND wizard = WaitForWizard(install);
        ASSERT_NE(nullptr, wizard);
        int before = CountShownWindows(install);
        Click(wizard, kLicenceBox);
        Click(wizard, kInstallButton);
        EXPECT_TRUE(PumpUntil([&] { return CountShownWindows(install) > before; }, kRunWaitMs))
            << "the error box of the failed run";
        EXPECT_FALSE(FileExists(Installed("Uninstall.exe"))) << "the failed run took back what it wrote";
        EXPECT_EQ(-1, install.WaitExit(0)) << "the wizard is still open";
    }
    RemoveEarlierInstallation();
}

// The wizard judges the folder it installs into, whatever the entry named
// when it opened: there a folder name with a trailing dot, which path calls
// drop (the files would land in the folder without the dot, another
// program's); by the Install click the entry is gone and the files go to
// the default folder, the other folder's uninstaller untouched.
TEST_F(InstallProgram, AnEntryChangedWhileTheWizardIsOpenIsJudgedAsTheRunUsesIt)
{
    RemoveEarlierInstallation();
    TestFolder other;
    const std::string theirs = other.Path("RIMO\\Uninstall.exe");
    ASSERT_TRUE(CreateDirectoryA(other.Path("RIMO").c_str(), nullptr));
    ASSERT_TRUE(WriteTestFile(theirs, "another folder's uninstaller"));
    const std::string dotted = "\"" + other.Path() + ".\\RIMO\\Uninstall.exe\"";
    ASSERT_TRUE(WriteUninstallStringW(std::wstring(dotted.begin(), dotted.end())));

    ChildProcess install("Install.exe", "");
    HWND wizard = WaitForWizard(install);
    ASSERT_NE(nullptr, wizard) << "the wizard did not show";
    RemoveKeyTree(HKEY_LOCAL_MACHINE, kUninstallKey, KEY_WOW64_32KEY);
    ASSERT_TRUE(RunWizardInstall(wizard)) << "the run did not finish";
    EXPECT_TRUE(ReadTestFile(theirs) == "another folder's uninstaller")
        << "the other folder's uninstaller was replaced";
    EXPECT_TRUE(FileBytes(TestBinFolder() + "\\RIMO.exe") == FileBytes(Installed("RIMO.exe")))
        << "in the default folder";
    EXPECT_EQ(0, PressDoneUntilExit(wizard, install)) << "the wizard ends with 0";
    RemoveEarlierInstallation();
}

// Only the whole switch is silent: with a blank or a second argument the
// wizard opens, and a second installer, silent or not, hands over to it.
TEST_F(InstallProgram, NearSwitchesOpenTheWizardAndASecondStartInstallsNothing)
{
    RemoveEarlierInstallation();
    for (const char* arguments : { "\"/silent \"", "/silent x" }) {
        ChildProcess install("Install.exe", arguments);
        HWND wizard = WaitForWizard(install);
        ASSERT_NE(nullptr, wizard) << arguments;
        // Silent, the second start says why it installed nothing; as a wizard it keeps 0.
        struct Second {
            const char* Arguments;
            int Exit;
        };
        for (const Second& second : { Second { "/silent", ERROR_ALREADY_EXISTS }, Second { "", 0 } }) {
            ChildProcess other("Install.exe", second.Arguments);
            EXPECT_EQ(second.Exit, other.WaitExit(kExitWaitMs)) << "second start " << second.Arguments;
        }
        EXPECT_EQ(-1, install.WaitExit(0)) << "the wizard stays open";
        EXPECT_FALSE(FileExists(Installed("Uninstall.exe"))) << arguments;
    }
}

// On Windows 7 the wizard shows its error box instead of the pages and ends
// with 0 once the box is closed.
TEST_F(InstallProgram, OnWindows7TheWizardShowsItsErrorAndEnds)
{
    RemoveEarlierInstallation();
    const std::string appDefaults = "Software\\Wine\\AppDefaults\\Install.exe";
    WriteStringValue(HKEY_CURRENT_USER, appDefaults, 0, "Version", "win7");
    ChildProcess install("Install.exe", "");
    HWND box = WaitForWindowOf(install.Handle(), &IsForm);
    RemoveKeyTree(HKEY_CURRENT_USER, appDefaults, 0);
    ASSERT_NE(nullptr, box) << "the error box";
    RECT client {};
    GetClientRect(box, &client);
    EXPECT_FALSE(client.right == 500 && client.bottom == 400) << "a box, not the wizard";
    PostMessageW(box, WM_CLOSE, 0, 0);
    EXPECT_EQ(0, install.WaitExit(kExitWaitMs)) << "the wizard ends with 0";
    EXPECT_FALSE(FileExists(Installed("Uninstall.exe")));
}

// The tray application keeps every terminal's settings in RIMO.ini: a file of
// megabytes is edited like any other, one value changed, every other byte kept.
TEST_F(InstallProgram, ASilentInstallOverALargeSettingsFileStoresItsLanguageAndKeepsTheRest)
{
    RemoveEarlierInstallation();
    const std::string settings = AppSetupIni_GetProductFolder("RIMO");
    ASSERT_EQ(SysUtil_EnsureDirectory(settings.c_str()), 0u);
    std::string before = "[General]\r\nLang=XXX\r\nBrightness=80\r\n";
    for (int terminal = 0; before.size() < (10u << 20); ++terminal)
        before += "[Terminal" + std::to_string(terminal) + "]\r\nLeds=90\r\nZones=L1,T2,R3,B4\r\n\r\n";
    const std::string ini = settings + "\\RIMO.ini";
    ASSERT_TRUE(WriteTestFile(ini, before));
    ChildProcess install("Install.exe", "/silent");
    EXPECT_EQ(0, install.WaitExit(kRunWaitMs)) << "the silent run's exit code";
    // The system's language: a silent run keeps the table it chose.
    std::string expected = before;
    expected.replace(expected.find("Lang=XXX"), 8, "Lang=ENG");
    std::string after = ReadTestFile(ini);
    EXPECT_EQ(AppSetupIni_ReadLangFile(ini), "ENG");
    EXPECT_EQ(after.size(), expected.size());
    EXPECT_TRUE(after == expected) << "the file changed beyond its language";
    RemoveEarlierInstallation();
}

// A RIMO.ini saved as "Unicode" in a text editor, with a character the ANSI
// code page lacks: the language goes into it, in its own encoding.
TEST_F(InstallProgram, ASilentInstallStoresItsLanguageInAUnicodeSettingsFile)
{
    RemoveEarlierInstallation();
    const std::string settings = AppSetupIni_GetProductFolder("RIMO");
    ASSERT_EQ(SysUtil_EnsureDirectory(settings.c_str()), 0u);
    const std::string ini = settings + "\\RIMO.ini";
    ASSERT_TRUE(
        WriteTestFile(ini, Utf16TestBytes(L"; \u4E2D\u6587\r\n[General]\r\nLang=XXX\r\nBrightness=80\r\n")));
    ChildProcess install("Install.exe", "/silent");
    EXPECT_EQ(0, install.WaitExit(kRunWaitMs)) << "the silent run's exit code";
    EXPECT_EQ(
        ReadTestFile(ini), Utf16TestBytes(L"; \u4E2D\u6587\r\n[General]\r\nLang=ENG\r\nBrightness=80\r\n"));
    EXPECT_EQ(AppSetupIni_ReadLangFile(ini), "ENG") << "as the tray application reads it";
    RemoveEarlierInstallation();
}

// The same saved without a mark, a name of the ANSI code page's lacking in
// it: its text stays whole, in UTF-16, now with the mark.
TEST_F(InstallProgram, ASilentInstallKeepsTheTextOfAUnicodeSettingsFileWithoutItsMark)
{
    RemoveEarlierInstallation();
    const std::string settings = AppSetupIni_GetProductFolder("RIMO");
    ASSERT_EQ(SysUtil_EnsureDirectory(settings.c_str()), 0u);
    const std::string ini = settings + "\\RIMO.ini";
    for (bool bigEndian : { false, true }) {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        ASSERT_TRUE(WriteTestFile(ini,
            Utf16TestBytes(L"[General]\r\nLang=de\r\nName=\u0416\u0443\u043A\r\n", bigEndian).substr(2)));
        ChildProcess install("Install.exe", "/silent");
        EXPECT_EQ(0, install.WaitExit(kRunWaitMs)) << "the silent run's exit code";
        EXPECT_EQ(ReadTestFile(ini),
            Utf16TestBytes(L"[General]\r\nLang=ENG\r\nName=\u0416\u0443\u043A\r\n", bigEndian));
        EXPECT_EQ(AppSetupIni_ReadLangFile(ini), "ENG") << "as the tray application reads it";
    }
    RemoveEarlierInstallation();
}

} // namespace
