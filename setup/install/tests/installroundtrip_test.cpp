// Install.exe and Uninstall.exe as separate processes in a prefix of their
// own, made fresh for this program: what the installer leaves on a clean
// machine and what the uninstaller takes away again.
#include "folderswaprace.h"
#include "pinnedfolderutil.h"
#include "scopedwin.h"
#include "setuptestkit.h"
#include "sysregutil.h"
#include "testfolder.h"
#include "testlink.h"

#include <gtest/gtest.h>

#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <vector>

namespace {

// Applies to every child run and uninstall; when the wait runs out, WaitExit yields -1, the value
// the still-open checks rely on.
constexpr DWORD kRunWaitMs = 120000;
// Opened below with KEY_WOW64_32KEY or KEY_WOW64_64KEY to choose which registry view is read or
// written.
constexpr char kUninstallEntry[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\RIMO";
// A Version value under this key makes Wine report that Windows version to Install.exe alone; the
// Windows 7 test writes it and removes it again.
constexpr char kWineAppDefaults[] = "Software\\Wine\\AppDefaults\\Install.exe";

// The path buffer starts zeroed, so a failed lookup returns an empty string.
std::string Folder(int csidl)
{
    char path[MAX_PATH] = {};
    SHGetFolderPathA(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path);
    return path;
}

// Where the shipped 32-bit installer puts the product on 64-bit Windows.
std::string DefaultInstallDir()
{
    return Folder(CSIDL_PROGRAM_FILESX86) + "\\RIMO";
}

// A failed start is recorded as a non-fatal failure, and the wait still runs and returns its
// result.
int RunProgram(const char* program, const char* arguments)
{
    ChildProcess child(program, arguments);
    EXPECT_TRUE(child.Started()) << program;
    return child.WaitExit(kRunWaitMs);
}

bool IsGone(const std::string& path)
{
    // Any attribute failure counts as gone, not only a missing path.
    return GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES;
}

// The uninstaller's batch folders, {CommonAppData}\RIMO-Uninstall-* (a fresh name each time).
bool NoBatchFolderLeft()
{
    WIN32_FIND_DATAA entry {};
    // Any match, file or folder, means a batch folder is left; only existence matters, so the
    // search handle is closed at once.
    HANDLE find = FindFirstFileA((Folder(CSIDL_COMMON_APPDATA) + "\\RIMO-Uninstall-*").c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE)
        return true;
    FindClose(find);
    return false;
}

// The installed uninstaller, silently; its batch deletes the file it runs
// from and that file's folder, and is waited for. The exit code, or -1 when
// nothing is installed in the folder.
int RunInstalledUninstaller(const std::string& dir)
{
    std::string uninstaller = dir + "\\Uninstall.exe";
    // Nothing to run: TearDown relies on this to do nothing when no test left an installation.
    if (IsGone(uninstaller))
        return -1;
    ChildProcess child(uninstaller, "/silent");
    int code = child.WaitExit(kRunWaitMs);
    // The batch keeps working after the uninstaller exits, so this polls up to 1200 × 50 ms = 60 s
    // for the folder and every batch folder to vanish. The exit code is returned whether or not
    // the poll finished.
    for (int i = 0; i < 1200 && !(IsGone(dir) && NoBatchFolderLeft()); ++i)
        Sleep(50);
    return code;
}

// --- what a prefix holds: the file tree and the registry ----------------

using Snapshot = std::map<std::string, std::string>;

// Keys each entry by its full path, with "<folder>" or the low 32 bits of its size as the value;
// only presence and size enter the comparison, not content.
void AddFiles(const std::string& folder, Snapshot* into)
{
    VisitTree(folder, false, [&](const std::string& relative, const WIN32_FIND_DATAA& entry) {
        bool isFolder = (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        (*into)[folder + "\\" + relative] = isFolder ? "<folder>" : std::to_string(entry.nFileSizeLow);
    });
}

// Lower-case hex, two digits per byte, high nibble first: {0x1F, 0xA0} gives "1fa0".
std::string Hex(const BYTE* data, DWORD size)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (DWORD i = 0; i < size; ++i) {
        text += digits[data[i] >> 4];
        text += digits[data[i] & 15];
    }
    return text;
}

// Records the key itself as "<key>", each value as "type=hex", then recurses into each subkey. The
// label keeps roots and views apart, so one path in HKLM64 and HKLM32 gives two entries. A key
// that will not open is skipped without an entry.
void AddKeys(HKEY root, const std::string& label, const std::string& path, REGSAM view, Snapshot* into)
{
    ScopedRegKey key;
    if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ | view, key.Receive()) != ERROR_SUCCESS)
        return;
    (*into)[label + "\\" + path] = "<key>";
    for (DWORD i = 0;; ++i) {
        char name[16384];
        // RegEnumValueA overwrites nameSize and dataSize with the lengths it read, so both are
        // reset to the buffer sizes before every call.
        DWORD nameSize = sizeof(name);
        BYTE data[65536];
        DWORD dataSize = sizeof(data);
        DWORD type = 0;
        if (RegEnumValueA(key.Get(), i, name, &nameSize, nullptr, &type, data, &dataSize) != ERROR_SUCCESS)
            break;
        (*into)[label + "\\" + path + " :" + name] = std::to_string(type) + "=" + Hex(data, dataSize);
    }
    // All subkey names are gathered before any recursion, so this handle's enumeration finishes
    // before child keys are opened.
    std::vector<std::string> subKeys;
    for (DWORD i = 0;; ++i) {
        char name[256];
        DWORD nameSize = sizeof(name);
        if (RegEnumKeyExA(key.Get(), i, name, &nameSize, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        subKeys.push_back(name);
    }
    // The empty-path branch avoids a leading backslash when the walk starts at a root.
    for (const std::string& sub : subKeys)
        AddKeys(root, label, path.empty() ? sub : path + "\\" + sub, view, into);
}

Snapshot TakeSnapshot()
{
    // Nothing here changes by itself between two runs of the programs (measured).
    Snapshot all;
    // Covers the whole C: drive, plus Software in both HKLM views and in HKCU. The 64-bit view
    // also shows the 32-bit keys under Wow6432Node, which is why the kept sets list both
    // spellings.
    AddFiles("C:", &all);
    AddKeys(HKEY_LOCAL_MACHINE, "HKLM64", "Software", KEY_WOW64_64KEY, &all);
    AddKeys(HKEY_LOCAL_MACHINE, "HKLM32", "Software", KEY_WOW64_32KEY, &all);
    AddKeys(HKEY_CURRENT_USER, "HKCU", "Software", 0, &all);
    return all;
}

// Every entry that differs, each on its own line.
std::string Differences(const Snapshot& before, const Snapshot& after, const std::set<std::string>& allowed)
{
    // Allowed keys are skipped in both directions. An added entry prints its value, a changed one
    // only its key, a removed one its key; an empty string means the snapshots match outside the
    // allowed set.
    std::ostringstream text;
    for (const auto& entry : after) {
        auto old = before.find(entry.first);
        if (allowed.count(entry.first))
            continue;
        if (old == before.end())
            text << "added " << entry.first << " = " << entry.second << "\n";
        else if (old->second != entry.second)
            text << "changed " << entry.first << "\n";
    }
    for (const auto& entry : before) {
        if (!after.count(entry.first) && !allowed.count(entry.first))
            text << "removed " << entry.first << "\n";
    }
    return text.str();
}

// --- the installed product -------------------------------------------------

struct RegValue {
    // Text is filled only for REG_SZ and Number only for a four-byte REG_DWORD; any other value
    // leaves them "" and 0.
    std::string Name;
    DWORD Type;
    std::string Text;
    DWORD Number;
};

std::vector<RegValue> EntryValues(REGSAM view)
{
    std::vector<RegValue> values;
    ScopedRegKey key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kUninstallEntry, 0, KEY_READ | view, key.Receive())
        != ERROR_SUCCESS)
        return values;
    for (DWORD i = 0;; ++i) {
        char name[256];
        DWORD nameSize = sizeof(name);
        BYTE data[4096] = {};
        // One byte short of the zeroed buffer, so a REG_SZ stored without its terminating zero
        // still reads as a terminated string.
        DWORD dataSize = sizeof(data) - 1;
        DWORD type = 0;
        if (RegEnumValueA(key.Get(), i, name, &nameSize, nullptr, &type, data, &dataSize) != ERROR_SUCCESS)
            break;
        DWORD number = 0;
        if (type == REG_DWORD && dataSize == sizeof(number))
            memcpy(&number, data, sizeof(number));
        values.push_back({ name, type, type == REG_SZ ? reinterpret_cast<char*>(data) : "", number });
    }
    return values;
}

struct Link {
    bool Loaded = false;
    std::string Target;
    std::string Arguments;
    std::string WorkingFolder;
};

// Reads a .lnk through the shell link COM object, which needs COM initialised, as RoundTrip's
// suite setup does. Loaded is true only when both the file load and GetPath succeed; SLGP_RAWPATH
// returns the stored target without expanding environment strings.
Link ReadLink(const std::string& file)
{
    Link link;
    IShellLinkA* shell = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
            reinterpret_cast<void**>(&shell))))
        return link;
    IPersistFile* persist = nullptr;
    if (SUCCEEDED(shell->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&persist)))) {
        std::wstring wide(file.begin(), file.end());
        if (SUCCEEDED(persist->Load(wide.c_str(), STGM_READ))) {
            // One buffer serves all three reads; each call overwrites it before its value is
            // copied out.
            char text[MAX_PATH] = {};
            link.Loaded = SUCCEEDED(shell->GetPath(text, MAX_PATH, nullptr, SLGP_RAWPATH));
            link.Target = text;
            shell->GetArguments(text, MAX_PATH);
            link.Arguments = text;
            shell->GetWorkingDirectory(text, MAX_PATH);
            link.WorkingFolder = text;
        }
        persist->Release();
    }
    shell->Release();
    return link;
}

// Returns [General] Lang from the product's settings file under the common application data
// folder, or "" when the file or value is missing.
std::string IniLang()
{
    std::string ini = Folder(CSIDL_COMMON_APPDATA) + "\\QUON\\RIMO\\RIMO.ini";
    char text[64] = {};
    GetPrivateProfileStringA("General", "Lang", "", text, sizeof(text), ini.c_str());
    return text;
}

struct PayloadFile {
    const char* Name;
    const char* Built; // the same flavour's file beside the test program
};
const PayloadFile kPayload[] = {
    { "Uninstall.exe", "Uninstall.exe" },
    { "RIMO.exe", "RIMO.exe" },
    { "IrelRimoCom.dll", "IrelRimoCom.dll" },
    { "ZEP_IREL_TERMINAL_QSG.pdf", "ZEP_IREL_TERMINAL_QSG.pdf" },
};

// An ASSERT inside a void helper returns only from this helper, so the remaining files go
// unchecked while the calling test goes on.
void ExpectPayloadIn(const std::string& dir)
{
    for (const PayloadFile& file : kPayload) {
        std::string built = FileBytes(TestBinFolder() + "\\" + file.Built);
        ASSERT_FALSE(built.empty()) << file.Built;
        EXPECT_TRUE(FileBytes(dir + "\\" + file.Name) == built) << file.Name << " differs from the build";
    }
}

// Whole kilobytes, rounded down by the shift: for example, 3,000,000 bytes give 2929. The PDF is
// not part of this sum.
DWORD PayloadKilobytes()
{
    size_t total = 0;
    for (const char* name : { "RIMO.exe", "IrelRimoCom.dll", "Uninstall.exe" })
        total += FileBytes(TestBinFolder() + "\\" + name).size();
    return static_cast<DWORD>(total >> 10);
}

// Compares the 32-bit view's entry against exact names, types and values, requires the count to
// match so that no extra value slips in, and requires the 64-bit view to be empty.
void ExpectEntry(const std::string& dir)
{
    std::vector<RegValue> values = EntryValues(KEY_WOW64_32KEY);
    struct Expected {
        const char* Name;
        DWORD Type;
        std::string Text;
        DWORD Number;
    };
    const Expected expected[] = {
        { "DisplayName", REG_SZ, "RIMO ", 0 },
        { "UninstallString", REG_SZ, dir + "\\Uninstall.exe", 0 },
        { "DisplayIcon", REG_SZ, dir + "\\RIMO.exe", 0 },
        { "Publisher", REG_SZ, "QUON", 0 },
        { "DisplayVersion", REG_SZ, "1.02.01", 0 },
        { "VersionMajor", REG_DWORD, "", 1 },
        { "VersionMinor", REG_DWORD, "", 2 },
        { "EstimatedSize", REG_DWORD, "", PayloadKilobytes() },
        { "NoModify", REG_DWORD, "", 1 },
        { "NoRepair", REG_DWORD, "", 1 },
    };
    // Wine enumerates values sorted by name, not in the order they were
    // written (measured): the order is checked on the list the installer writes.
    EXPECT_EQ(values.size(), sizeof(expected) / sizeof(expected[0])) << "no optional value is written";
    // Each value is looked up by name, because the enumeration order is not the order of writing.
    for (const Expected& want : expected) {
        auto found = std::find_if(
            values.begin(), values.end(), [&](const RegValue& value) { return value.Name == want.Name; });
        ASSERT_NE(found, values.end()) << want.Name;
        EXPECT_EQ(found->Type, want.Type) << want.Name;
        EXPECT_EQ(found->Text, want.Text) << want.Name;
        EXPECT_EQ(found->Number, want.Number) << want.Name;
    }
    EXPECT_TRUE(EntryValues(KEY_WOW64_64KEY).empty()) << "the 32-bit installer writes the 32-bit view only";
}

// COM is set up once per suite for ReadLink. Each TearDown runs the default folder's uninstaller,
// if one is installed, and removes that tree, so a failing test does not hand the next one an
// installation.
class RoundTrip : public testing::Test {
protected:
    static void SetUpTestSuite() { CoInitialize(nullptr); }
    static void TearDownTestSuite() { CoUninitialize(); }
    void TearDown() override
    {
        // Whatever a failed test left installed.
        RunInstalledUninstaller(DefaultInstallDir());
        RemoveTestTree(DefaultInstallDir());
    }
};

// Against the prefix as the test finds it (fresh for each run of the program;
// the tests before it leave it as they found it), so it holds in any order.
TEST_F(RoundTrip, SilentInstallThenSilentUninstallLeavesThePrefixAsItWas)
{
    // Taken before any change; the comparison at the end relies on the prefix not changing by
    // itself.
    Snapshot before = TakeSnapshot();
    ASSERT_EQ(RunProgram("Install.exe", "/silent"), 0);
    std::string dir = DefaultInstallDir();
    ExpectPayloadIn(dir);
    ExpectEntry(dir);
    struct Shortcut {
        int Csidl;
        const char* Name;
        const char* Arguments;
    };
    const Shortcut shortcuts[] = {
        { CSIDL_COMMON_PROGRAMS, "KOVA\\RIMO.LNK", "" },
        { CSIDL_COMMON_DESKTOPDIRECTORY, "RIMO.LNK", "" },
        { CSIDL_COMMON_STARTUP, "RIMO.LNK", "/boot" },
    };
    // Only the startup shortcut carries /boot. Targets and working folders are compared without
    // regard to letter case.
    for (const Shortcut& shortcut : shortcuts) {
        std::string file = Folder(shortcut.Csidl) + "\\" + shortcut.Name;
        Link link = ReadLink(file);
        ASSERT_TRUE(link.Loaded) << file;
        EXPECT_EQ(lstrcmpiA(link.Target.c_str(), (dir + "\\RIMO.exe").c_str()), 0)
            << file << ": " << link.Target;
        EXPECT_EQ(link.Arguments, shortcut.Arguments) << file;
        EXPECT_EQ(lstrcmpiA(link.WorkingFolder.c_str(), dir.c_str()), 0)
            << file << ": " << link.WorkingFolder;
    }
    EXPECT_EQ(IniLang(), "ENG");

    // Through RunInstalledUninstaller's wait, the batch has also finished before the second
    // snapshot is taken.
    ASSERT_EQ(RunInstalledUninstaller(dir), 0);
    // The batch took the uninstaller, its folder and itself. The parent of
    // the uninstall entries, which every Windows has and a fresh prefix
    // lacks, stays (seen once per registry view).
    const std::set<std::string> kept = { "HKLM32\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall",
        "HKLM64\\Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall" };
    EXPECT_EQ(Differences(before, TakeSnapshot(), kept), "");
}

TEST_F(RoundTrip, SwitchInAnyLetterCaseInstalls)
{
    // Each spelling is a full round: install, check, uninstall, check.
    for (const char* silent : { "/SILENT", "/Silent" }) {
        ASSERT_EQ(RunProgram("Install.exe", silent), 0) << silent;
        EXPECT_TRUE(FileExists(DefaultInstallDir() + "\\RIMO.exe")) << silent;
        ASSERT_EQ(RunInstalledUninstaller(DefaultInstallDir()), 0) << silent;
        EXPECT_FALSE(FileExists(DefaultInstallDir() + "\\RIMO.exe")) << silent;
    }
}

TEST_F(RoundTrip, AnEntryPointingElsewhereSendsTheFilesThere)
{
    std::string elsewhere = "C:\\Elsewhere\\RIMO";
    // Only UninstallString is planted, in the 32-bit view; the payload and the entry landing under
    // elsewhere show that the installer took its folder from that string.
    WriteStringValue(HKEY_LOCAL_MACHINE, kUninstallEntry, KEY_WOW64_32KEY, "UninstallString",
        (elsewhere + "\\Uninstall.exe").c_str());
    ASSERT_EQ(RunProgram("Install.exe", "/silent"), 0);
    ExpectPayloadIn(elsewhere);
    ExpectEntry(elsewhere);
    EXPECT_FALSE(FileExists(DefaultInstallDir() + "\\RIMO.exe"));
    ASSERT_EQ(RunInstalledUninstaller(elsewhere), 0);
    EXPECT_FALSE(FileExists(elsewhere + "\\RIMO.exe"));
    EXPECT_TRUE(IsGone(elsewhere)) << "the batch removes the uninstaller that ran, and its folder";
    // The uninstaller removes only its own folder, so the parent created for this test is removed
    // here.
    RemoveTestTree("C:\\Elsewhere");
}

struct SettingsLinkCase {
    const char* at; // in the settings folder; "" for the folder itself
    bool folder;
    bool beforeInstall; // else planted between install and uninstall
    bool hard; // a hard link to the target file
};

std::ostream& operator<<(std::ostream& out, const SettingsLinkCase& c)
{
    return out << (*c.at ? c.at : "the settings folder")
               << (c.folder        ? " (folder link)"
                          : c.hard ? " (hard link)"
                                   : "")
               << (c.beforeInstall ? " before the install" : " after the install");
}

// One install and uninstall round per case, each its own test: a loaded
// machine takes up to a minute for a round.
class SettingsLinkRound : public RoundTrip, public testing::WithParamInterface<SettingsLinkCase> { };

// Links a user left in the settings folder, to read-only files and folders
// outside: the silent runs complete (the uninstaller and its folder go too),
// say what they refused by their exit code, and leave the targets as they
// were, content and all.
TEST_P(SettingsLinkRound, SilentRunsNeverFollowLinksInTheSettingsFolder)
{
    const std::string settings = Folder(CSIDL_COMMON_APPDATA) + "\\QUON\\RIMO";
    const SettingsLinkCase& c = GetParam();
    std::ostringstream label;
    label << c;
    const std::string what = label.str();
    TestFolder outside;
    // Every target holds Lang=SECRET, distinct from the installer's language, so any write through
    // a link shows up in the comparison of the tree snapshots.
    ASSERT_TRUE(CreateDirectoryA(outside.Path("dir").c_str(), nullptr));
    for (const char* name : { "target.ini", "dir\\RIMO.ini", "dir\\Terminal.ini" })
        ASSERT_TRUE(WriteTestFile(outside.Path(name), "[General]\r\nLang=SECRET\r\n"));
    // The files and the folder are all made read-only; at the end of the test the same list is set
    // back to normal so the tree can be removed.
    for (const char* name : { "target.ini", "dir\\RIMO.ini", "dir\\Terminal.ini", "dir" })
        SetFileAttributesA(outside.Path(name).c_str(), FILE_ATTRIBUTE_READONLY);
    const auto before = SnapshotTree(outside.Path());
    // An empty at means the settings folder itself is replaced by the link.
    std::string at = *c.at ? settings + "\\" + c.at : settings;
    std::unique_ptr<TestLink> link;
    // Removes whatever stands at the spot (a file, or the whole folder tree), makes sure the
    // parent exists, then links and reports success. A hard link bypasses TestLink, so link stays
    // null and a skip message shows 0.
    auto plant = [&]() {
        if (*c.at)
            DeleteFileA(at.c_str());
        else
            RemoveTestTree(at);
        // For a file, the settings folder itself must exist; for the folder case only its parent,
        // since the link takes the folder's place.
        SHCreateDirectoryExA(
            nullptr, (*c.at ? settings : settings.substr(0, settings.rfind('\\'))).c_str(), nullptr);
        if (c.hard)
            return CreateHardLinkA(at.c_str(), outside.Path("target.ini").c_str(), nullptr) != FALSE;
        link = std::make_unique<TestLink>(outside.Path(c.folder ? "dir" : "target.ini"), at);
        return link->Made();
    };
    // The exit code every run that meets the link must report: ERROR_TOO_MANY_LINKS for a hard
    // link, kPinnedFolderLinkRefused for any other link.
    const int refused
        = c.hard ? static_cast<int>(ERROR_TOO_MANY_LINKS) : static_cast<int>(kPinnedFolderLinkRefused);
    // Cases planted before the install expect the install to report the refusal and still install;
    // the others plant after it, so only the uninstall meets the link.
    if (c.beforeInstall && !plant())
        GTEST_SKIP() << "no link can be made here (" << (link ? link->Error : 0) << ")";
    int installed = RunProgram("Install.exe", "/silent");
    EXPECT_EQ(installed, c.beforeInstall ? refused : 0) << what;
    EXPECT_TRUE(FileExists(DefaultInstallDir() + "\\RIMO.exe")) << what << ": the install went on";
    EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallEntry, KEY_WOW64_32KEY)) << what;
    if (!c.beforeInstall && !plant())
        GTEST_SKIP() << "no link can be made here (" << (link ? link->Error : 0) << ")";
    int uninstalled = RunInstalledUninstaller(DefaultInstallDir());
    // In every case the uninstall reports the refusal, yet it still removes the entry, the folder
    // and the batch folders.
    EXPECT_EQ(uninstalled, refused) << what;
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallEntry, KEY_WOW64_32KEY)) << what;
    EXPECT_TRUE(IsGone(DefaultInstallDir())) << what << ": the uninstaller and its folder go";
    EXPECT_TRUE(NoBatchFolderLeft()) << what;
    EXPECT_EQ(SnapshotTree(outside.Path()), before) << what;
    link.reset();
    for (const char* name : { "target.ini", "dir\\RIMO.ini", "dir\\Terminal.ini", "dir" })
        SetFileAttributesA(outside.Path(name).c_str(), FILE_ATTRIBUTE_NORMAL);
    // Removes the settings folder's parent, which the uninstaller leaves behind.
    RemoveTestTree(settings.substr(0, settings.rfind('\\')));
}

// With folder set and at naming RIMO.ini, the link is a folder link named like the file and
// pointing at dir.
INSTANTIATE_TEST_SUITE_P(BeforeInstall, SettingsLinkRound,
    testing::Values(SettingsLinkCase { "RIMO.ini", false, true, false },
        SettingsLinkCase { "RIMO.ini", true, true, false }, SettingsLinkCase { "", true, true, false },
        SettingsLinkCase { "RIMO.ini", false, true, true }));
INSTANTIATE_TEST_SUITE_P(AfterInstall, SettingsLinkRound,
    testing::Values(SettingsLinkCase { "Terminal.ini", false, false, false },
        SettingsLinkCase { "Terminal.ini", false, false, true },
        SettingsLinkCase { "ZEP_IREL_TERMINAL_QSG.pdf", false, false, false },
        SettingsLinkCase { "ZEP_IREL_TERMINAL_QSG.pdf", true, false, false },
        SettingsLinkCase { "", true, false, false }));

// An administrator moved ProgramData elsewhere and left a link at its old
// path: the silent round trip ends with 0 and leaves the prefix as it was,
// the uninstaller, its folder and the batch folder included.
TEST_F(RoundTrip, WithProgramDataMovedThroughALinkTheSilentRoundTripLeavesNothing)
{
    const std::string common = Folder(CSIDL_COMMON_APPDATA);
    RelocatedFolder moved(common, "C:\\RimoMovedProgramData");
    if (!moved.Made())
        GTEST_SKIP() << "ProgramData could not be moved and linked here (" << moved.Error << ")";
    // Taken after the move, so the relocation and its link are part of the baseline, not a
    // difference.
    Snapshot before = TakeSnapshot();
    ASSERT_EQ(RunProgram("Install.exe", "/silent"), 0);
    EXPECT_EQ(IniLang(), "ENG");
    EXPECT_EQ(RunInstalledUninstaller(DefaultInstallDir()), 0);
    EXPECT_TRUE(IsGone(DefaultInstallDir()));
    const std::set<std::string> kept = { "HKLM32\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall",
        "HKLM64\\Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall" };
    EXPECT_EQ(Differences(before, TakeSnapshot(), kept), "");
}

TEST_F(RoundTrip, ASecondStartActivatesTheFirstAndInstallsNothing)
{
    ChildProcess first("RimoAppWindowStandin.exe", "/iconic /title \"RIMO Install\"");
    HWND window = WaitForAppWindow("RIMO Install");
    ASSERT_NE(window, nullptr);
    // The window exists before the stand-in minimises it.
    for (int i = 0; i < 1000 && !IsIconic(window); ++i)
        Sleep(10);
    ASSERT_TRUE(IsIconic(window)) << "the first installer is minimised";
    // The second silent run must exit with ERROR_ALREADY_EXISTS and restore the first window.
    EXPECT_EQ(RunProgram("Install.exe", "/silent"), static_cast<int>(ERROR_ALREADY_EXISTS));
    for (int i = 0; i < 1000 && IsIconic(window); ++i)
        Sleep(10);
    // Polled up to 1000 × 10 ms = 10 s above, since the restore may show only after the second run
    // has ended.
    EXPECT_FALSE(IsIconic(window)) << "the first installer is restored";
    EXPECT_FALSE(FileExists(DefaultInstallDir() + "\\Uninstall.exe"));
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallEntry, KEY_WOW64_32KEY));
}

TEST_F(RoundTrip, AFailedSilentRunEndsWithItsResult)
{
    std::string program = DefaultInstallDir() + "\\RIMO.exe";
    ASSERT_TRUE(CreateDirectoryA(DefaultInstallDir().c_str(), nullptr));
    // The process id keeps the event name apart between concurrent test runs. The holder signals
    // once the file is open, so the install starts only while the file is held.
    std::string event = "RimoInstallTestHeld" + std::to_string(GetCurrentProcessId());
    ScopedHandle ready(CreateEventA(nullptr, TRUE, FALSE, event.c_str()));
    ChildProcess holder("RimoFileHolder.exe", "\"" + program + "\" " + event);
    ASSERT_TRUE(holder.Started()) << "the file holder did not start";
    ASSERT_EQ(WaitForSingleObject(ready.Get(), 20000), WAIT_OBJECT_0)
        << "the file holder did not report the file open";
    // The run must fail with the sharing violation and take back the files it had already written.
    EXPECT_EQ(RunProgram("Install.exe", "/silent"), static_cast<int>(ERROR_SHARING_VIOLATION));
    EXPECT_FALSE(FileExists(DefaultInstallDir() + "\\IrelRimoCom.dll"))
        << "the failed run took back what it wrote";
    EXPECT_FALSE(FileExists(DefaultInstallDir() + "\\Uninstall.exe"))
        << "the failed run took back what it wrote";
}

TEST_F(RoundTrip, ASilentRunGivesUpOnATrayApplicationThatDoesNotClose)
{
    ChildProcess app("RimoAppWindowStandin.exe", "/refuse");
    // The title carries the same trailing space as the entry's DisplayName. With /refuse, the test
    // expects the installer to give up with ERROR_TIMEOUT and write nothing.
    ASSERT_NE(WaitForAppWindow("RIMO "), nullptr);
    EXPECT_EQ(RunProgram("Install.exe", "/silent"), static_cast<int>(ERROR_TIMEOUT));
    EXPECT_FALSE(FileExists(DefaultInstallDir() + "\\Uninstall.exe"));
}

TEST_F(RoundTrip, OnWindows7ASilentRunInstallsNothingAndSaysSo)
{
    WriteStringValue(HKEY_CURRENT_USER, kWineAppDefaults, 0, "Version", "win7");
    int code = RunProgram("Install.exe", "/silent");
    // The key is removed before any expectation, so a failing check cannot leave Windows 7
    // reported for later tests.
    RemoveKeyTree(HKEY_CURRENT_USER, kWineAppDefaults, 0);
    EXPECT_EQ(code, static_cast<int>(ERROR_OLD_WIN_VERSION));
    EXPECT_FALSE(FileExists(DefaultInstallDir() + "\\Uninstall.exe"));
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallEntry, KEY_WOW64_32KEY));
}

} // namespace
