#include "appuninstallutil.h"
#include "batchfolderutil.h"
#include "bcsetupregutil.h"
#include "folderswaprace.h"
#include "setupprocessutil.h"
#include "setuprebootactionutil.h"
#include "setuptestkit.h"
#include "sysfolderutil.h"
#include "syslibutil.h"
#include "sysregutil.h"
#include "sysviewutil.h"
#include "testfolder.h"
#include "uninstallfixture.h"

#include <aclapi.h>
#include <gtest/gtest.h>
#include <sddl.h>
#include <shlobj.h>

#include <algorithm>

namespace {

const SetupRebootActionFolders kFolders { L"C:\\Windows\\System32", L"C:\\Windows" };
const char kBatchHead[] = "@echo off\r\nsetlocal DisableDelayedExpansion\r\n"
                          "set \"ComSpec=C:\\Windows\\System32\\cmd.exe\"\r\n"
                          "set \"PATH=C:\\Windows\\System32;C:\\Windows\"\r\n"
                          "set \"PATHEXT=.COM;.EXE;.BAT;.CMD\"\r\n"
                          "set \"SystemDrive=C:\"\r\n"
                          "set \"SystemRoot=C:\\Windows\"\r\n"
                          "set \"TEMP=C:\\Windows\\Temp\"\r\n"
                          "set \"TMP=C:\\Windows\\Temp\"\r\n"
                          "set \"windir=C:\\Windows\"\r\n"
                          "cd /d \"C:\\Windows\\System32\"\r\n";
const char kReinstallTest[]
    = "\"C:\\Windows\\System32\\reg.exe\" query "
      "\"HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\RIMO\" /reg:32 >nul 2>&1\r\n"
      "if errorlevel 1 goto remove\r\n";

// The helper's part for the batch's folder, escaped.
std::string BatchTail(const std::string& folder)
{
    return "set RIMO_BATCH_FOLDER=\"" + folder
        + "\"\r\n"
          "start \"\" /b \"C:\\Windows\\System32\\cmd.exe\" /v:off /d /c \"for %%i in (1 2 2 3 3 4 4 5 5 6 6 "
          "7 7 8 8) do "
          "(C:\\Windows\\System32\\ping.exe -n %%i 127.0.0.1 >nul & rd /s /q %%RIMO_BATCH_FOLDER%% 2>nul & "
          "if not exist %%RIMO_BATCH_FOLDER%% exit)\"\r\n";
}

// The whole batch for the escaped uninstaller, its folder and the batch's folder.
std::string ExpectedBatch(
    const std::string& uninstaller, const std::string& folder, const std::string& batchFolder)
{
    return kBatchHead + ("\"" + uninstaller + "\" /Close\r\n") + kReinstallTest + "if exist \"" + folder
        + "\\RIMO.exe\" goto reinstalled\r\n:remove\r\ndel \"" + uninstaller + "\"\r\nrd \"" + folder
        + "\"\r\n:reinstalled\r\n" + BatchTail(batchFolder);
}

std::string Ansi(const std::wstring& text)
{
    return std::string(text.begin(), text.end());
}

TEST(Batch, QuotesEveryPathAndKeepsWhatCmdWouldReadOtherwise)
{
    struct Case {
        const wchar_t* uninstaller;
        const char* escaped;
        const char* folder;
        const wchar_t* batch = L"C:\\Data\\RIMO-Uninstall-1\\b.bat";
        const char* batchFolder = "C:\\Data\\RIMO-Uninstall-1";
    };
    const Case cases[] = {
        { L"C:\\Program Files (x86)\\RIMO\\Uninstall.exe", "C:\\Program Files (x86)\\RIMO\\Uninstall.exe",
            "C:\\Program Files (x86)\\RIMO" },
        // cmd expands %NAME% in a batch file, also inside quotes; a doubled % stays one.
        { L"D:\\100%\\%PATH%\\Uninstall.exe", "D:\\100%%\\%%PATH%%\\Uninstall.exe", "D:\\100%%\\%%PATH%%" },
        // Inside quotes cmd takes these literally; ! and ^ only with delayed expansion, which the batch
        // switches off.
        { L"D:\\R&D ^1! (x)\\u.exe", "D:\\R&D ^1! (x)\\u.exe", "D:\\R&D ^1! (x)" },
        // The common data folder moved to where an administrator likes it.
        { L"D:\\a\\u.exe", "D:\\a\\u.exe", "D:\\a", L"D:\\Program Data\\RIMO-Uninstall-1\\b.bat",
            "D:\\Program Data\\RIMO-Uninstall-1" },
        { L"D:\\a\\u.exe", "D:\\a\\u.exe", "D:\\a", L"C:\\PD(x) R&D ^1! 100%\\RIMO-Uninstall-1\\b.bat",
            "C:\\PD(x) R&D ^1! 100%%\\RIMO-Uninstall-1" },
    };
    for (const Case& c : cases) {
        std::string text;
        ASSERT_EQ(SetupRebootAction_BuildBatch(kFolders, c.uninstaller, c.batch, &text), 0u) << c.batchFolder;
        EXPECT_EQ(text, ExpectedBatch(c.escaped, c.folder, c.batchFolder));
    }
}

// What a user's variable may name (a program, a folder) never decides what
// the elevated batch runs: it expands no variable it did not set itself and
// calls every program by its full path.
TEST(Batch, ExpandsNoOutsideVariableAndNamesEveryProgramByItsFullPath)
{
    struct Case {
        SetupRebootActionFolders folders;
        const wchar_t* uninstaller;
    };
    const Case cases[] = {
        { kFolders, L"C:\\Program Files (x86)\\RIMO\\Uninstall.exe" },
        { { L"D:\\WINNT\\system32", L"D:\\WINNT" }, L"E:\\Tools\\RIMO\\Uninstall.exe" },
        { { L"C:\\Windows\\system32", L"C:\\Windows" }, L"C:\\cmd\\reg\\ping\\Uninstall.exe" },
    };
    // The helper's own variables: its for variable and the folder the batch sets.
    const std::vector<std::string> own = { "%%i", "%%RIMO_BATCH_FOLDER%%" };
    for (const Case& c : cases) {
        std::string text;
        ASSERT_EQ(SetupRebootAction_BuildBatch(
                      c.folders, c.uninstaller, L"C:\\Data\\RIMO-Uninstall-1\\b.bat", &text),
            0u);
        const std::string uninstaller = Ansi(c.uninstaller);
        const std::string system = Ansi(c.folders.System);
        std::string rest = text;
        for (const std::string& word : own) {
            for (size_t at = rest.find(word); at != std::string::npos; at = rest.find(word))
                rest.erase(at, word.size());
        }
        EXPECT_EQ(rest.find('%'), std::string::npos) << "a variable from outside: " << text;
        EXPECT_EQ(rest.find('!'), std::string::npos) << text;
        // The uninstaller runs by the path it was given; every other program
        // is the system's, by full path with its extension.
        std::string scan = text;
        for (const std::string& path : { uninstaller, uninstaller.substr(0, uninstaller.rfind('\\')) }) {
            for (size_t at = scan.find(path); at != std::string::npos; at = scan.find(path))
                scan.erase(at, path.size());
        }
        for (const std::string name : { "cmd", "reg", "ping" }) {
            for (size_t at = scan.find(name); at != std::string::npos; at = scan.find(name, at + 1)) {
                if (scan.compare(at + name.size(), 1, ":") == 0)
                    continue; // the switch /reg:32
                EXPECT_TRUE(at > system.size()
                    && scan.compare(at - system.size() - 1, system.size() + 1, system + "\\") == 0)
                    << name << " by another path at " << at << ": " << text;
                EXPECT_EQ(scan.compare(at, name.size() + 4, name + ".exe"), 0)
                    << name << " without its extension: " << text;
            }
        }
        EXPECT_NE(scan.find(system + "\\ping.exe"), std::string::npos) << "the helper's wait: " << text;
    }
}

TEST(Batch, IsWrittenInTheOemCodePage)
{
    if (GetOEMCP() != 437)
        GTEST_SKIP() << "the expected bytes are those of code page 437, the OEM code page is " << GetOEMCP();
    std::string text;
    ASSERT_EQ(SetupRebootAction_BuildBatch(L"D:\\Caf\u00e9\\Uninstall.exe", L"C:\\Data\\b.bat", &text), 0u);
    EXPECT_NE(text.find("rd \"D:\\Caf\x82\"\r\n"), std::string::npos) << "not OEM: " << text;
}

TEST(Batch, RefusesAPathItCannotWriteExactly)
{
    struct Case {
        const wchar_t* uninstaller;
        const wchar_t* batch;
        DWORD error;
        SetupRebootActionFolders folders = kFolders;
    };
    const Case cases[] = {
        { L"D:\\a\" & calc & \"\\u.exe", L"C:\\Data\\b.bat", ERROR_INVALID_NAME },
        { L"D:\\a\r\nformat\\u.exe", L"C:\\Data\\b.bat", ERROR_INVALID_NAME },
        { L"u.exe", L"C:\\Data\\b.bat", ERROR_INVALID_NAME },
        { L"D:\\a\\u.exe", L"C:\\Data\"x\\b.bat", ERROR_INVALID_NAME },
        // No such letter in an OEM code page of the Latin alphabet, nor in most others.
        { L"D:\\\u4e2d\u6587\\u.exe", L"C:\\Data\\b.bat", ERROR_NO_UNICODE_TRANSLATION },
        { L"D:\\a\\u.exe", L"C:\\\u4e2d\\b.bat", ERROR_NO_UNICODE_TRANSLATION },
        // A best fit would turn it into "a" and name another folder.
        { L"D:\\\u0101\\u.exe", L"C:\\Data\\b.bat", ERROR_NO_UNICODE_TRANSLATION },
        // The system folder stands unquoted in the helper's command too.
        { L"D:\\a\\u.exe", L"C:\\Data\\b.bat", ERROR_INVALID_NAME,
            { L"C:\\Win dows\\System32", L"C:\\Win dows" } },
        { L"D:\\a\\u.exe", L"C:\\Data\\b.bat", ERROR_INVALID_NAME, { L"", L"C:\\Windows" } },
        { L"D:\\a\\u.exe", L"C:\\Data\\b.bat", ERROR_INVALID_NAME,
            { L"C:\\Windows\\System32", L"C:\\W\"in" } },
    };
    for (const Case& c : cases) {
        std::string text = "untouched";
        EXPECT_EQ(SetupRebootAction_BuildBatch(c.folders, c.uninstaller, c.batch, &text), c.error);
        EXPECT_EQ(text, "untouched");
    }
}

// Every user may create in the common data folder: a fixed name could be taken first.
TEST(Batch, EachBatchGoesToAFreshFolderOfRandomName)
{
    ProductTracesRemoved traces;
    const std::wstring common = SysUtil_GetFolderPathW(CSIDL_COMMON_APPDATA) + L"\\";
    const std::wstring prefix = common + L"RIMO-Uninstall-";
    const std::wstring file = L"\\RIMO Delete Files.bat";
    std::wstring paths[2];
    for (std::wstring& path : paths) {
        ASSERT_EQ(SetupRebootAction_WriteBatch(L"C:\\Program Files\\RIMO\\Uninstall.exe", &path), 0u);
        ASSERT_EQ(path.size(), prefix.size() + 16 + file.size()) << Ansi(path);
        EXPECT_EQ(path.compare(0, prefix.size(), prefix), 0) << Ansi(path);
        EXPECT_EQ(path.substr(path.size() - file.size()), file) << Ansi(path);
        std::wstring name = path.substr(prefix.size(), 16);
        EXPECT_EQ(name.find_first_not_of(L"0123456789abcdef"), std::wstring::npos) << Ansi(path);
        EXPECT_TRUE(FileExists(Ansi(path))) << Ansi(path);
    }
    EXPECT_NE(paths[0], paths[1]);
}

struct NameList {
    std::vector<std::wstring> Names;
    size_t Next = 0;
    static std::wstring Take(void* data)
    {
        auto* list = static_cast<NameList*>(data);
        return list->Next < list->Names.size() ? list->Names[list->Next++] : list->Names.back();
    }
};

// The product gone, its entry too: only the uninstaller is left, a real
// copy, so that the batch's "/Close" runs.
void LeaveTheUninstallerAlone(const InstalledProduct& product)
{
    for (const std::string* file : { &product.ProgramFile, &product.BridgeFile, &product.Guide })
        DeleteFileA(file->c_str());
    RemoveKeyTree(HKEY_LOCAL_MACHINE, kUninstallKey, KEY_WOW64_32KEY);
}

class BatchFile : public testing::Test {
protected:
    ProductTracesRemoved Traces;
    std::string Expected(const std::wstring& batch) const
    {
        std::string text;
        SetupRebootAction_BuildBatch(Uninstaller, batch, &text);
        return text;
    }
    const std::wstring Uninstaller = L"C:\\Program Files\\RIMO\\Uninstall.exe";
    TestFolder Scratch;
    const std::string Outside = Scratch.Path("outside");
};

TEST_F(BatchFile, IsWrittenWithNoByteOrderMarkOrTerminator)
{
    std::wstring batch;
    ASSERT_EQ(SetupRebootAction_WriteBatch(Uninstaller, &batch), 0u);
    EXPECT_EQ(FileBytes(Ansi(batch)), Expected(batch));
}

TEST_F(BatchFile, GrantsNoRightToOrdinaryUsers)
{
    std::wstring batch;
    ASSERT_EQ(SetupRebootAction_WriteBatch(Uninstaller, &batch), 0u);
    std::string file = Ansi(batch);
    for (const std::string& path : { file, file.substr(0, file.rfind('\\')) }) {
        PACL dacl = nullptr;
        PSECURITY_DESCRIPTOR descriptor = nullptr;
        ASSERT_EQ(GetNamedSecurityInfoA(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                      nullptr, &dacl, nullptr, &descriptor),
            static_cast<DWORD>(ERROR_SUCCESS));
        ASSERT_NE(dacl, nullptr) << path << ": a null DACL grants everyone everything";
        std::vector<std::string> sids;
        for (DWORD i = 0; i < dacl->AceCount; ++i) {
            ACCESS_ALLOWED_ACE* ace = nullptr;
            ASSERT_TRUE(GetAce(dacl, i, reinterpret_cast<void**>(&ace)));
            EXPECT_EQ(ace->Header.AceType, ACCESS_ALLOWED_ACE_TYPE);
            char* text = nullptr;
            ConvertSidToStringSidA(&ace->SidStart, &text);
            sids.push_back(text ? text : "?");
            LocalFree(text);
        }
        LocalFree(descriptor);
        // Wine stores the Administrators entry under the prefix's own user and drops the
        // protection flag (measured), so only the count, SYSTEM and the absent groups are checked.
        ASSERT_EQ(sids.size(), 2u) << path;
        EXPECT_EQ(sids[0], "S-1-5-18") << path;
        for (const char* open : { "S-1-1-0", "S-1-5-11", "S-1-5-32-545" })
            EXPECT_EQ(std::count(sids.begin(), sids.end(), open), 0) << path << ": " << open;
    }
}

// Whatever a user put at a name first (a folder, a file, a link) is left as
// it is, and the next name is tried; with every name taken nothing is written.
TEST_F(BatchFile, ANameAlreadyTakenIsLeftAloneAndTheNextOneTried)
{
    ASSERT_TRUE(CreateDirectoryA(Outside.c_str(), nullptr));
    ASSERT_TRUE(WriteTestFile(Outside + "\\kept.txt", "kept"));
    TestFolder parent;
    ASSERT_TRUE(CreateDirectoryA(parent.Path("folder").c_str(), nullptr));
    ASSERT_TRUE(WriteTestFile(parent.Path("folder\\RIMO Delete Files.bat"), "planted"));
    ASSERT_TRUE(WriteTestFile(parent.Path("file"), "a file"));
    if (!MakeHostLink(Outside, parent.Path("link")))
        GTEST_SKIP() << "no host link could be made at " << parent.Path("link");
    const std::string folder = parent.Path();
    const std::wstring root(folder.begin(), folder.end());
    const auto before = SnapshotTree(Outside);

    NameList names { { L"folder", L"file", L"link", L"free" } };
    std::wstring batch;
    EXPECT_EQ(SetupRebootAction_WriteBatchIn(root, Uninstaller, &NameList::Take, &names, &batch), 0u);
    EXPECT_EQ(Ansi(batch), parent.Path("free\\RIMO Delete Files.bat"));
    EXPECT_EQ(FileBytes(Ansi(batch)), Expected(batch));
    EXPECT_EQ(FileBytes(parent.Path("folder\\RIMO Delete Files.bat")), "planted");
    EXPECT_EQ(FileBytes(parent.Path("file")), "a file");
    EXPECT_EQ(SnapshotTree(Outside), before) << "written through the link";

    NameList taken { { L"file" } };
    std::wstring none = L"untouched";
    EXPECT_EQ(SetupRebootAction_WriteBatchIn(root, Uninstaller, &NameList::Take, &taken, &none),
        static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_EQ(none, L"untouched");
    EXPECT_EQ(FileBytes(parent.Path("file")), "a file");
    RemoveHostLink(parent.Path("link"));
}

TEST_F(BatchFile, TheRestartRegistersItOnceUnderTheNameWithoutABlank)
{
    ASSERT_EQ(SetupRebootAction_RunBatchAfterReboot(Uninstaller), 0u);
    std::string batch = BatchPath();
    ASSERT_FALSE(batch.empty()) << "one batch folder";
    EXPECT_EQ(FileBytes(batch), Expected(std::wstring(batch.begin(), batch.end())));
    // The 32-bit view: the one the shipped program writes.
    ScopedRegKey key;
    ASSERT_EQ(
        RegOpenKeyExA(HKEY_LOCAL_MACHINE, kRunOnceKey, 0, KEY_READ | KEY_WOW64_32KEY, key.Receive()), 0);
    char data[MAX_PATH * 2] = {};
    DWORD size = sizeof(data) - 1;
    DWORD type = 0;
    ASSERT_EQ(RegQueryValueExA(key.Get(), "RIMO", nullptr, &type, reinterpret_cast<BYTE*>(data), &size), 0);
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(std::string(data), "\"" + batch + "\"");
    EXPECT_FALSE(ValueExists(HKEY_LOCAL_MACHINE, kRunOnceKey, "RIMO ", KEY_WOW64_32KEY));
}

// The uninstaller's folder holds what cmd would otherwise act on, and a
// letter whose ANSI and OEM bytes differ.
TEST_F(BatchFile, RunNowRemovesTheUninstallerItsFolderAndItself)
{
    InstalledProduct product(SysUtil_GetProgramFilesFolder() + "\\R&D ^1! (Caf\xe9) 100%");
    ASSERT_TRUE(product.Made);
    LeaveTheUninstallerAlone(product);
    std::wstring uninstaller(MAX_PATH, L'\0');
    uninstaller.resize(
        MultiByteToWideChar(CP_ACP, 0, product.Uninstaller.c_str(), -1, &uninstaller[0], MAX_PATH) - 1);
    ASSERT_EQ(SetupRebootAction_RunBatchNow(uninstaller), 0u);
    EXPECT_TRUE(WaitForBatchGone());
    EXPECT_FALSE(FileExists(product.Uninstaller));
    EXPECT_FALSE(IsFolder(product.Dir));
}

// The batch file held open after the batch has ended (by a scanner, or
// here by a holder that shares it for reading, or for deletion too) keeps
// its folder for as long as it is held, far past the old fixed wait; the
// folder goes once the holder lets go.
TEST_F(BatchFile, ItsFolderGoesOnceWhatHoldsTheBatchLetsGo)
{
    for (const char* share : { "read", "delete" }) {
        InstalledProduct product;
        ASSERT_TRUE(product.Made);
        LeaveTheUninstallerAlone(product);
        // The batch waits in its "/Close" copy while this window exists.
        ChildProcess open("RimoAppWindowStandin.exe", "/refuse /title \"RIMO Uninstall\"");
        HWND window = WaitForAppWindow("RIMO Uninstall");
        ASSERT_NE(window, nullptr);
        ASSERT_EQ(SetupRebootAction_RunBatchNow(
                      std::wstring(product.Uninstaller.begin(), product.Uninstaller.end())),
            0u);
        const std::string batch = BatchPath();
        ASSERT_FALSE(batch.empty());
        std::string why;
        auto holder = HoldFileOpen(batch, &why, share);
        ASSERT_NE(holder, nullptr) << share << ": " << why;
        PostMessageW(window, WM_APP, 0, 0);
        for (int i = 0; i < 1200 && FileExists(product.Uninstaller); ++i)
            Sleep(50);
        ASSERT_FALSE(FileExists(product.Uninstaller)) << share << ": the batch did not go on";
        // Held seconds longer than the two seconds the batch once waited.
        Sleep(5000);
        EXPECT_FALSE(BatchFolders().empty()) << share << ": the folder went while its batch was held";
        holder->Terminate();
        EXPECT_TRUE(WaitForBatchGone()) << share << ": the folder stayed after the holder let go";
        EXPECT_FALSE(IsFolder(product.Dir)) << share;
    }
}

bool WaitForImage(const std::string& image)
{
    const std::wstring wide(image.begin(), image.end());
    for (int i = 0; i < 1200; ++i) {
        if (AppUninstall_IsImageRunning(wide))
            return true;
        Sleep(50);
    }
    return false;
}

// A batch folder as an ended uninstall leaves it: written, never started.
std::string LeftBatchFolder()
{
    std::wstring batch;
    if (SetupRebootAction_WriteBatch(L"C:\\Program Files\\RIMO\\Uninstall.exe", &batch))
        return {};
    return Ansi(batch.substr(0, batch.rfind(L'\\')));
}

// Each install and uninstall sweeps what ended ones left, and only that:
// the batch waiting for the restart, a folder holding more than its batch
// and what merely looks like a batch folder stay, and so does what a link
// at such a name leads to.
TEST_F(BatchFile, TheSweepTakesALeftFolderAndNothingElse)
{
    const std::string common = SysUtil_GetFolderPath(CSIDL_COMMON_APPDATA);
    const std::string left = LeftBatchFolder();
    const std::string other = LeftBatchFolder();
    const std::string pending = LeftBatchFolder();
    ASSERT_FALSE(left.empty() || other.empty() || pending.empty());
    ASSERT_TRUE(WriteTestFile(other + "\\kept.txt", "kept"));
    ASSERT_TRUE(SysUtil_RegWriteString(HKEY_LOCAL_MACHINE, kRunOnceKey, "RIMO",
                    ("\"" + pending + "\\RIMO Delete Files.bat\"").c_str())
        == 0);
    const std::vector<std::string> alike = { common + "\\RIMO-Uninstall-0123456789ABCDEF",
        common + "\\RIMO-Uninstall-0123", common + "\\RIMO-Uninstall" };
    for (const std::string& folder : alike) {
        ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr)) << folder;
        ASSERT_TRUE(WriteTestFile(folder + "\\RIMO Delete Files.bat", "alike")) << folder;
    }
    ASSERT_TRUE(CreateDirectoryA(Outside.c_str(), nullptr));
    ASSERT_TRUE(WriteTestFile(Outside + "\\RIMO Delete Files.bat", "outside"));
    const std::string link = common + "\\RIMO-Uninstall-00000000000000aa";
    const bool linked = MakeHostLink(Outside, link);

    BatchFolder_SweepLeftovers();
    EXPECT_FALSE(IsFolder(left)) << "the folder an ended uninstall left";
    EXPECT_TRUE(FileExists(pending + "\\RIMO Delete Files.bat")) << "the batch waiting for the restart";
    EXPECT_EQ(FileBytes(other + "\\kept.txt"), "kept") << "a folder that holds more than its batch";
    for (const std::string& folder : alike)
        EXPECT_EQ(FileBytes(folder + "\\RIMO Delete Files.bat"), "alike") << folder;
    EXPECT_EQ(FileBytes(Outside + "\\RIMO Delete Files.bat"), "outside") << "through a link";
    if (linked)
        RemoveHostLink(link);
    for (const std::string& folder : alike)
        RemoveTestTree(folder);
}

// A batch that runs (here waiting in its "/Close" copy for the uninstaller's
// window) keeps its folder through a sweep and does all its work.
TEST_F(BatchFile, TheSweepLeavesARunningBatchAlone)
{
    InstalledProduct product;
    ASSERT_TRUE(product.Made);
    LeaveTheUninstallerAlone(product);
    ChildProcess open("RimoAppWindowStandin.exe", "/refuse /title \"RIMO Uninstall\"");
    HWND window = WaitForAppWindow("RIMO Uninstall");
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(
        SetupRebootAction_RunBatchNow(std::wstring(product.Uninstaller.begin(), product.Uninstaller.end())),
        0u);
    const std::string batch = BatchPath();
    ASSERT_FALSE(batch.empty());
    // The batch's cmd has the file open once it waits in its first line, whose copy then runs.
    ASSERT_TRUE(WaitForImage(product.Uninstaller)) << "the batch's \"/Close\" copy";
    BatchFolder_SweepLeftovers();
    EXPECT_TRUE(FileExists(batch)) << "the running batch";
    PostMessageW(window, WM_APP, 0, 0);
    EXPECT_TRUE(WaitForBatchGone());
    EXPECT_FALSE(FileExists(product.Uninstaller)) << "the batch did its work";
    EXPECT_FALSE(IsFolder(product.Dir));
}

// A command run as Windows runs a run-once value, in a job of its own that
// counts every process it and its children start.
class JobRun {
public:
    explicit JobRun(const std::string& command)
        : Job(CreateJobObjectW(nullptr, nullptr))
    {
        const std::string cmd = SysUtil_GetFolderPath(CSIDL_SYSTEM) + "\\cmd.exe";
        std::string line = "\"" + cmd + "\" /d /c \"" + command + "\"";
        STARTUPINFOA startup {};
        startup.cb = sizeof(startup);
        PROCESS_INFORMATION info {};
        if (!Job.Get()
            || !CreateProcessA(cmd.c_str(), &line[0], nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr,
                nullptr, &startup, &info))
            return;
        ScopedHandle process(info.hProcess);
        ScopedHandle thread(info.hThread);
        Started = AssignProcessToJobObject(Job.Get(), process.Get())
            && ResumeThread(thread.Get()) != static_cast<DWORD>(-1);
        if (!Started)
            TerminateProcess(process.Get(), 1);
    }
    JOBOBJECT_BASIC_ACCOUNTING_INFORMATION Accounting() const
    {
        JOBOBJECT_BASIC_ACCOUNTING_INFORMATION info {};
        QueryInformationJobObject(
            Job.Get(), JobObjectBasicAccountingInformation, &info, sizeof(info), nullptr);
        return info;
    }
    // True once no process of the job is left, within ms.
    bool WaitEnded(DWORD ms) const
    {
        for (DWORD start = GetTickCount(); Accounting().ActiveProcesses != 0; Sleep(100)) {
            if (GetTickCount() - start >= ms)
                return false;
        }
        return true;
    }
    bool Started = false;

private:
    ScopedHandle Job;
};

// A batch held for good (a scanner that never lets go) keeps its folder, but
// not its helper: it gives up after about a minute, having started a few
// processes, not a cmd for each of hundreds of tries.
TEST_F(BatchFile, HeldForGoodItsHelperEndsWithinItsBoundAfterAFewProcesses)
{
    InstalledProduct product;
    ASSERT_TRUE(product.Made);
    LeaveTheUninstallerAlone(product);
    ASSERT_EQ(SetupRebootAction_RunBatchAfterReboot(
                  std::wstring(product.Uninstaller.begin(), product.Uninstaller.end())),
        0u);
    const std::string batch = BatchPath();
    ASSERT_FALSE(batch.empty());
    // Shared for reading and writing, as a scanner shares it: the batch runs, its folder cannot go.
    ScopedHandle held(CreateFileA(
        batch.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(held.IsValid()) << GetLastError();
    JobRun run(RunOnceValueData());
    ASSERT_TRUE(run.Started) << GetLastError();
    // About a minute of waits, and the processes' starts under a loaded Wine.
    EXPECT_TRUE(run.WaitEnded(180000)) << run.Accounting().ActiveProcesses << " processes still run";
    const JOBOBJECT_BASIC_ACCOUNTING_INFORMATION accounting = run.Accounting();
    EXPECT_GT(accounting.TotalProcesses, 3u) << "the job saw the batch's programs";
    EXPECT_LE(accounting.TotalProcesses, 30u);
    EXPECT_FALSE(FileExists(product.Uninstaller)) << "the batch did its work";
    EXPECT_FALSE(BatchFolders().empty()) << "the held batch's folder stays";
}

} // namespace
