// The shipped programs started from a folder that also holds DLLs named like
// the system DLLs they use, with Wine told to prefer such files (native, then
// builtin): none of the planted DLLs may run.
#include "appsetupiniutil.h"
#include "setuptestkit.h"
#include "testfolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr DWORD kWindowWaitMs = 30000;
constexpr DWORD kRunWaitMs = 30000;
// Long enough for the window to paint and the program's start to load what it loads.
constexpr DWORD kSettleMs = 2000;

// Every DLL name the programs use that is no known DLL (the loader takes a
// known DLL from System32 whatever lies beside the program; Wine does not, so
// known names are not planted).
const char* const kPlantedNames[] = { "msimg32", "dwmapi", "dxgi", "d3d11", "hid", "cfgmgr32" };

// Native first for the planted names, for one program, as the harness sets
// its overrides (measured: WINEDLLOVERRIDES put into this process's
// environment does not reliably reach a child under Wine 8; a list of names
// there had no effect at all). Earlier values come back at the end.
class NativeFirst {
public:
    explicit NativeFirst(const char* program)
        : Key(std::string("Software\\Wine\\AppDefaults\\") + program + "\\DllOverrides")
    {
        for (const char* name : kPlantedNames) {
            char value[64] = {};
            DWORD size = sizeof(value);
            bool had
                = RegGetValueA(HKEY_CURRENT_USER, Key.c_str(), name, RRF_RT_REG_SZ, nullptr, value, &size)
                == ERROR_SUCCESS;
            Earlier.push_back({ name, had, value });
            WriteStringValue(HKEY_CURRENT_USER, Key, 0, name, "native,builtin");
        }
    }
    ~NativeFirst()
    {
        HKEY key = nullptr;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, Key.c_str(), 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS)
            return;
        for (const Value& earlier : Earlier) {
            if (earlier.Had)
                RegSetValueExA(key, earlier.Name, 0, REG_SZ,
                    reinterpret_cast<const BYTE*>(earlier.Text.c_str()),
                    static_cast<DWORD>(earlier.Text.size() + 1));
            else
                RegDeleteValueA(key, earlier.Name);
        }
        RegCloseKey(key);
    }
    NativeFirst(const NativeFirst&) = delete;
    NativeFirst& operator=(const NativeFirst&) = delete;

private:
    struct Value {
        const char* Name;
        bool Had;
        std::string Text;
    };
    std::string Key;
    std::vector<Value> Earlier;
};

// A folder with the program (and what it carries beside it) and the planted DLLs.
class PlantedFolder {
public:
    explicit PlantedFolder(const std::vector<const char*>& programs)
    {
        for (const char* program : programs)
            Copied
                &= CopyFileA((TestBinFolder() + "\\" + program).c_str(), Folder.Path(program).c_str(), FALSE)
                != 0;
        std::string planted = TestBinFolder() + "\\rimo_planted_system.dll";
        for (const char* name : kPlantedNames)
            Copied &= CopyFileA(planted.c_str(), Folder.Path(std::string(name) + ".dll").c_str(), FALSE) != 0;
    }

    std::string Path(const char* name) const { return Folder.Path(name); }

    // The planted DLLs that ran.
    std::vector<std::string> Ran() const
    {
        std::vector<std::string> ran;
        WIN32_FIND_DATAA found {};
        HANDLE search = FindFirstFileA(Folder.Path("*.ran").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE)
            return ran;
        do
            ran.push_back(found.cFileName);
        while (FindNextFileA(search, &found));
        FindClose(search);
        return ran;
    }

    bool Copied = true;

private:
    TestFolder Folder;
};

std::string Joined(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
        text += name + " ";
    return text;
}

// A program whose window shows, then is ended.
void RunUntilItShows(const PlantedFolder& folder, const char* program, const std::string& arguments)
{
    ChildProcess run(folder.Path(program), arguments);
    ASSERT_TRUE(run.Started()) << program;
    EXPECT_NE(WaitForShownWindowOf(run, kWindowWaitMs), nullptr) << program << " showed no window";
    Sleep(kSettleMs);
    run.Terminate();
}

// The tray application makes the prefix's settings folder at its start.
class DllPlanting : public testing::Test {
protected:
    FolderRemovedUnlessFound SettingsFolder { AppSetupIni_GetQuonFolder() };
};

TEST_F(DllPlanting, TheInstallersWizardRunsNoPlantedDll)
{
    NativeFirst order("Install.exe");
    PlantedFolder folder({ "Install.exe" });
    ASSERT_TRUE(folder.Copied);
    RunUntilItShows(folder, "Install.exe", "");
    EXPECT_EQ(Joined(folder.Ran()), "");
}

TEST_F(DllPlanting, TheUninstallerRunsNoPlantedDllNeitherAsWizardNorClosing)
{
    NativeFirst order("Uninstall.exe");
    PlantedFolder folder({ "Uninstall.exe" });
    ASSERT_TRUE(folder.Copied);
    ChildProcess closer(folder.Path("Uninstall.exe"), "/Close");
    EXPECT_EQ(closer.WaitExit(kRunWaitMs), 0);
    EXPECT_EQ(Joined(folder.Ran()), "") << "/Close";
    RunUntilItShows(folder, "Uninstall.exe", "");
    EXPECT_EQ(Joined(folder.Ran()), "") << "the wizard";
}

TEST_F(DllPlanting, TheTrayApplicationRunsNoPlantedDll)
{
    NativeFirst order("RIMO.exe");
    PlantedFolder folder({ "RIMO.exe", "IrelRimoCom.dll" });
    ASSERT_TRUE(folder.Copied);
    ChildProcess run(folder.Path("RIMO.exe"), "");
    ASSERT_TRUE(run.Started());
    EXPECT_NE(WaitForShownWindowOf(run, kWindowWaitMs), nullptr) << "RIMO.exe showed no window";
    Sleep(kSettleMs);
    // Ended as the setup programs end it: a terminated RIMO.exe leaves the
    // lighting service it started running, holding this test's output streams.
    HWND application = WaitForAppWindow("RIMO ");
    ASSERT_NE(application, nullptr);
    PostMessageW(application, WM_CLOSE, 0, 0);
    EXPECT_EQ(run.WaitExit(kRunWaitMs), 0) << "RIMO.exe ended by its close message";
    EXPECT_EQ(Joined(folder.Ran()), "");
}

} // namespace
