/*
 * Builds and tears down a simulated RIMO installation for the uninstaller tests, and offers
 * helpers that find the uninstall batch and its folders, read and write the registry values
 * involved, and make host symbolic links under Wine. InstalledProduct's constructor first calls
 * RemoveProductTraces. It then writes the product files, shortcuts and registry entries through
 * the setup kit and records overall success in Made. Its destructor removes the traces and the
 * product folder again. Host links are made by starting the host's ln or rm on Unix paths from
 * Wine's wine_get_unix_file_name. The code then polls the prefix path until it appears or
 * disappears, because the started process is never waited for.
 */
#include "uninstallfixture.h"

#include "appsetupiniutil.h"
#include "bcshortcututil.h"
#include "scopedwin.h"
#include "setupprocessutil.h"
#include "setuptestkit.h"
#include "sysfileutil.h"
#include "sysfolderutil.h"
#include "syslibutil.h"
#include "sysregutil.h"
#include "syssetupfileutil.h"
#include "sysviewutil.h"
#include "testfolder.h"

#include <shlobj.h>

namespace {

// Ensures the folder above path exists before writing, so files deep in a fresh tree can be
// written; false when either step fails.
bool WriteAll(const std::string& path, const std::string& text)
{
    return SysUtil_EnsureDirectory(path.substr(0, path.rfind('\\')).c_str()) == 0
        && WriteTestFile(path, text);
}

std::wstring Wide(const std::string& text)
{
    // The first call only measures, and because the input length is -1 the count includes the
    // terminator: "abc" gives 4, so the string holds 3 characters. A size of 0 (failure) or 1
    // (empty input) leaves an empty string and skips the second call.
    int size = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
    std::wstring wide(size > 0 ? size - 1 : 0, L'\0');
    if (size > 1)
        MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, &wide[0], size);
    return wide;
}

using UnixNameFn = char*(CDECL*)(const wchar_t*);

std::string UnixName(const std::string& path)
{
    // wine_get_unix_file_name is looked up at run time; where kernel32 has no such export the
    // pointer is null, the result is empty, and MakeHostLink and RemoveHostLink then do nothing.
    auto unixName = reinterpret_cast<UnixNameFn>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    char* name = unixName ? unixName(Wide(path).c_str()) : nullptr;
    if (!name)
        return {};
    std::string text = name;
    // The buffer is copied into a std::string before it is released to the process heap.
    HeapFree(GetProcessHeap(), 0, name);
    return text;
}

// The command line is taken by value because CreateProcessW may write into its command-line
// buffer; the result says only whether the start succeeded, not what the program did.
bool RunHost(const std::wstring& program, std::wstring line)
{
    STARTUPINFOW startup {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info {};
    // Wine hands out no real handles for a host process: they read as
    // signalled at once, and closing them broke this process's later named
    // objects (CreateEvent failed with 3: measured). They are left alone.
    return CreateProcessW(
               program.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)
        != 0;
}

// Quotes keep a path with blanks as one argument of the host command.
std::wstring HostQuoted(const std::string& path)
{
    return L"\"" + Wide(path) + L"\"";
}

// The host process is not waited for (see RunHost): the caller waits for what it does.
bool WaitForPresence(const std::string& path, bool present)
{
    // Polls up to 200 times at 25 ms, about five seconds, and returns true as soon as the path's
    // presence matches the wanted state.
    for (int i = 0; i < 200; ++i) {
        if ((GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES) == present)
            return true;
        Sleep(25);
    }
    return false;
}

bool IsLinkedFolder(const std::string& path)
{
    DWORD attributes = GetFileAttributesA(path.c_str());
    // Under Wine a host link to a folder shows as a reparse point, so this attribute is what marks
    // a planted folder link.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

} // namespace

std::string DefaultProductDir()
{
    return SysUtil_GetProgramFilesFolder() + "\\RIMO";
}

// Named here, not asked of the uninstaller's code: the installer's tests share this fixture.
std::string OldBatchFolder()
{
    return SysUtil_GetFolderPath(CSIDL_COMMON_APPDATA) + "\\RIMO-Uninstall";
}

std::vector<std::string> BatchFolders()
{
    // Two parents are searched: the common data folder and {Windows}\Temp. The Temp parent is left
    // empty, and skipped, when GetSystemWindowsDirectoryA returns 0 or a size of MAX_PATH or more.
    char windows[MAX_PATH] = {};
    UINT size = GetSystemWindowsDirectoryA(windows, MAX_PATH);
    std::vector<std::string> folders;
    for (const std::string& parent : { SysUtil_GetFolderPath(CSIDL_COMMON_APPDATA),
             size && size < MAX_PATH ? std::string(windows, size) + "\\Temp" : std::string() }) {
        WIN32_FIND_DATAA entry {};
        HANDLE find = parent.empty() ? INVALID_HANDLE_VALUE
                                     : FindFirstFileA((parent + "\\RIMO-Uninstall-*").c_str(), &entry);
        if (find == INVALID_HANDLE_VALUE)
            continue;
        do {
            // Every match of the pattern is added, files as well as folders, in the order the find
            // functions return them.
            folders.push_back(parent + "\\" + entry.cFileName);
        } while (FindNextFileA(find, &entry));
        FindClose(find);
    }
    return folders;
}

std::vector<std::string> MovedProgramDataPlaces()
{
    // The first three characters of the common data path, such as C:\, name its drive root, so
    // each place is a folder right at that root.
    const std::string drive = SysUtil_GetFolderPath(CSIDL_COMMON_APPDATA).substr(0, 3);
    std::vector<std::string> places;
    for (const char* name :
        { "RimoMovedProgramData", "Rimo Program Data", "RimoPD(x)", "Rimo R&D 100%", "RimoPD^1!" })
        places.push_back(drive + name);
    // One more name is added only when the ANSI and OEM code pages are 1252 and 437, the pair its
    // last character is chosen for.
    if (GetACP() == 1252 && GetOEMCP() == 437)
        places.push_back(drive + "Rimo \x80");
    return places;
}

std::string BatchPath()
{
    std::vector<std::string> folders = BatchFolders();
    // With no batch folder, or with several (for example one left by an earlier run), the result
    // is empty rather than a guess.
    return folders.size() == 1 ? folders[0] + "\\RIMO Delete Files.bat" : std::string();
}

bool WaitForBatchGone()
{
    // The batch waits for the uninstaller to end, and under Wine its folder
    // goes about two seconds after the batch itself.
    for (int i = 0; i < 1200; ++i) {
        // Polls up to 1200 times at 50 ms, about a minute, until neither parent holds a batch
        // folder.
        if (BatchFolders().empty())
            return true;
        Sleep(50);
    }
    return false;
}

bool MakeHostLink(const std::string& target, const std::string& link)
{
    // Both paths must map to Unix names; where they cannot, no link is attempted and false is
    // returned.
    std::string from = UnixName(target);
    std::string at = UnixName(link);
    if (from.empty() || at.empty())
        return false;
    // ln is started through the prefix's Z: path, and success also needs the link to show up at
    // its prefix path within the polling time.
    return RunHost(L"Z:\\bin\\ln", L"ln -s " + HostQuoted(from) + L" " + HostQuoted(at))
        && WaitForPresence(link, true);
}

void RemoveHostLink(const std::string& link)
{
    std::string at = UnixName(link);
    // rm -f does not fail on a missing link; the result of the wait afterwards is ignored.
    if (!at.empty() && RunHost(L"Z:\\bin\\rm", L"rm -f " + HostQuoted(at)))
        WaitForPresence(link, false);
}

std::string RunOnceValueData()
{
    ScopedRegKey key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kRunOnceKey, 0, KEY_QUERY_VALUE | KEY_WOW64_32KEY, key.Receive()))
        return {};
    char data[MAX_PATH * 2] = {};
    // One byte of the zeroed buffer is kept back, so the data stays terminated even when the
    // stored string fills the rest without its own null.
    DWORD size = sizeof(data) - 1;
    DWORD type = 0;
    // A failed query, including data longer than the buffer, or a value that is not REG_SZ gives
    // an empty string.
    if (RegQueryValueExA(key.Get(), "RIMO", nullptr, &type, reinterpret_cast<BYTE*>(data), &size)
        || type != REG_SZ)
        return {};
    return data;
}

bool WriteUninstallStringW(const std::wstring& command)
{
    ScopedRegKey key;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, Wide(kUninstallKey).c_str(), 0, nullptr, 0,
            KEY_SET_VALUE | KEY_WOW64_32KEY, nullptr, key.Receive(), nullptr))
        return false;
    // The byte count includes the terminating null: a 10-character command writes 22 bytes.
    return RegSetValueExW(key.Get(), L"UninstallString", 0, REG_SZ,
               reinterpret_cast<const BYTE*>(command.c_str()),
               static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t)))
        == 0;
}

void RemoveProductTraces()
{
    RemoveTestTree(DefaultProductDir());
    // A planted link goes as a link: the tree below it is not ours. Wine shows
    // a link to a file as a plain file and deletes the target through it.
    DWORD old = GetFileAttributesA(OldBatchFolder().c_str());
    // Anything at the old batch place that is a reparse point or not a folder is taken as a
    // planted host link. It is removed with rm first, so RemoveTestTree never walks or deletes
    // through it.
    if (old != INVALID_FILE_ATTRIBUTES
        && (IsLinkedFolder(OldBatchFolder()) || !(old & FILE_ATTRIBUTE_DIRECTORY)))
        RemoveHostLink(OldBatchFolder());
    RemoveTestTree(OldBatchFolder());
    for (const std::string& folder : BatchFolders())
        RemoveTestTree(folder);
    RemoveTestTree(AppSetupIni_GetQuonFolder());
    SysUtil_DeleteFileForced((SysUtil_GetCommonDesktopFolder() + "\\RIMO.LNK").c_str());
    SysUtil_DeleteFileForced((SysUtil_GetStartupFolder() + "\\RIMO.LNK").c_str());
    RemoveTestTree(SysUtil_GetProgramsFolder() + "\\KOVA");
    // Both registry views are cleared, since either may hold the product's keys and values.
    for (REGSAM view : { KEY_WOW64_64KEY, KEY_WOW64_32KEY }) {
        RemoveKeyTree(HKEY_LOCAL_MACHINE, kUninstallKey, view);
        RemoveKeyTree(HKEY_LOCAL_MACHINE, kMakerKey, view);
        for (HKEY root : { HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER }) {
            ScopedRegKey run;
            // The Run value name keeps its trailing blank, matching what the constructor writes;
            // the RunOnce name has none.
            if (RegOpenKeyExA(root, kRunKey, 0, KEY_SET_VALUE | view, run.Receive()) == 0)
                RegDeleteValueA(run.Get(), "RIMO ");
        }
        ScopedRegKey runOnce;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kRunOnceKey, 0, KEY_SET_VALUE | view, runOnce.Receive()) == 0)
            RegDeleteValueA(runOnce.Get(), "RIMO");
    }
}

InstalledProduct::InstalledProduct(const std::string& dir)
{
    // Clearing first means Made reflects this setup alone and not files or keys that an earlier
    // test left behind.
    RemoveProductTraces();
    Dir = dir;
    Uninstaller = Dir + "\\Uninstall.exe";
    ProgramFile = Dir + "\\RIMO.exe";
    BridgeFile = Dir + "\\IrelRimoCom.dll";
    Guide = Dir + "\\ZEP_IREL_TERMINAL_QSG.pdf";
    DesktopLink = SysUtil_GetCommonDesktopFolder() + "\\RIMO.LNK";
    StartupLink = SysUtil_GetStartupFolder() + "\\RIMO.LNK";
    ProgramsFolder = SysUtil_GetProgramsFolder() + "\\KOVA";
    MakerFolder = AppSetupIni_GetQuonFolder();
    SettingsFolder = AppSetupIni_GetProductFolder("RIMO");
    MainIni = AppSetupIni_GetMainIniPath();
    TerminalIni = AppSetupIni_GetTerminalIniPath();
    GuideCopy = SettingsFolder + "\\ZEP_IREL_TERMINAL_QSG.pdf";

    // The && chain stops at the first failure, so later files are then never written. The
    // uninstaller is copied from the test binaries folder, while the other files only need some
    // content.
    bool files = WriteAll(ProgramFile, "program")
        && CopyFileA((TestBinFolder() + "\\Uninstall.exe").c_str(), Uninstaller.c_str(), FALSE)
        && WriteAll(BridgeFile, "bridge") && WriteAll(Guide, "guide")
        && WriteAll(MainIni, "[General]\r\nLang=eng\r\n") && WriteAll(TerminalIni, "[x]\r\n")
        && WriteAll(GuideCopy, "guide");
    bool links = SetupProcess_CreateDesktopShortcut(ProgramFile.c_str(), "RIMO") == 0
        && AppSetupIni_CreateBootShortcut(ProgramFile.c_str()) == 0
        && SetupProcess_CreateProgramsShortcut(nullptr, "KOVA", "RIMO", ProgramFile.c_str()) == 0
        && SetupProcess_CreateProgramsShortcut(nullptr, "KOVA", "Uninstall", Uninstaller.c_str()) == 0;
    // The installer's entries, in the view the shipped 32-bit installer writes.
    bool keys = SysUtil_RegWriteString(
                    HKEY_LOCAL_MACHINE, kUninstallKey, "UninstallString", ("\"" + Uninstaller + "\"").c_str())
            == 0
        && SysUtil_RegWriteString(
               HKEY_LOCAL_MACHINE, kRunKey, "RIMO ", ("\"" + ProgramFile + "\" /boot").c_str())
            == 0
        && SysUtil_RegWriteString(HKEY_CURRENT_USER, kRunKey, "RIMO ", ProgramFile.c_str()) == 0
        && SysUtil_RegWriteString(HKEY_LOCAL_MACHINE, (std::string(kProductKey) + "\\Sub").c_str(), "x", "y")
            == 0;
    // Made is true only when every file, shortcut and key was created; tests assert it before
    // using any member.
    Made = files && links && keys;
}

InstalledProduct::~InstalledProduct()
{
    // Dir is removed separately because a folder other than the default, passed to the
    // constructor, is not covered by RemoveProductTraces.
    RemoveProductTraces();
    RemoveTestTree(Dir);
}
