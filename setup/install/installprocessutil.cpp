#include "installprocessutil.h"

#include "appsetupiniutil.h"
#include "batchfolderutil.h"
#include "bcsetupregutil.h"
#include "bcshortcututil.h"
#include "installfilesutil.h"
#include "msgobject.h"
#include "settingsfolderutil.h"
#include "setupprocessutil.h"
#include "strutil.h"
#include "sysfileutil.h"
#include "sysfolderutil.h"
#include "sysregutil.h"
#include "syssetupfileutil.h"
#include "sysviewutil.h"
#include "winmsglistutil.h"

#include <algorithm>
#include <cstring>

#ifndef RIMO_INSTALL_PUBLISHER
#error "RIMO_INSTALL_PUBLISHER: the publisher's name is a setting of the build"
#endif

namespace {

const char kUninstallerFile[] = "Uninstall.exe";
const char kProgramFile[] = "RIMO.exe";
const char kBridgeFile[] = "IrelRimoCom.dll";
const char kGuideFile[] = "ZEP_IREL_TERMINAL_QSG.pdf";
constexpr int kCloseAppProgressCount = 5;
constexpr int kLanguageStepMax = 10;

std::string gMainProgramPath;
bool gRunning = false;
SetupStepResult gRefused = 0;

std::string Joined(const std::string& folder, const char* name)
{
    return folder + "\\" + name;
}

// Marks the run for InstallProcess_IsRunning, also on every early return.
class RunningMark {
public:
    RunningMark() { gRunning = true; }
    ~RunningMark() { gRunning = false; }
    RunningMark(const RunningMark&) = delete;
    RunningMark& operator=(const RunningMark&) = delete;
};

SetupStepResult WriteAt(int position, InstallFileSet& files, const char* name, WORD id)
{
    SetupProcess_SetProgress(position);
    return files.Write(name, id);
}

// Every payload file's full path within MAX_PATH, its terminating zero
// included: the shortcuts, the entry and the uninstaller name them by path.
SetupStepResult CheckPathLength(const std::string& folder)
{
    size_t longest = 0;
    for (const char* name : { kUninstallerFile, kProgramFile, kBridgeFile, kGuideFile })
        longest = std::max(longest, strlen(name));
    if (StrUtil_AnsiToWide(folder).size() + 1 + longest >= MAX_PATH)
        return ERROR_FILENAME_EXCED_RANGE;
    return 0;
}

// Texts the product may define; this one defines none of them.
struct OptionalText {
    const char* Name;
    const char* Text;
};
const OptionalText kOptionalTexts[] = {
    { "HelpTelephone", nullptr },
    { "Contact", nullptr },
    { "Readme", nullptr },
    { "Comments", nullptr },
    { "HelpLink", nullptr },
    { "URLInfoAbout", nullptr },
    { "URLUpdateInfo", nullptr },
};

// A value of the entry as it stood before the run wrote it.
struct SavedValue {
    const char* Name;
    bool Present;
    DWORD Type;
    std::vector<BYTE> Data;
};

SavedValue SaveValue(HKEY key, const char* name)
{
    SavedValue saved { name, false, 0, {} };
    DWORD size = 0;
    if (RegQueryValueExA(key, name, nullptr, &saved.Type, nullptr, &size))
        return saved;
    saved.Data.resize(size);
    saved.Present = RegQueryValueExA(key, name, nullptr, &saved.Type, saved.Data.data(), &size) == 0;
    saved.Data.resize(size);
    return saved;
}

void RestoreValue(HKEY key, const SavedValue& saved)
{
    if (!saved.Present) {
        RegDeleteValueA(key, saved.Name);
        return;
    }
    RegSetValueExA(key, saved.Name, 0, saved.Type, saved.Data.data(), static_cast<DWORD>(saved.Data.size()));
}

template <typename Enumerate> std::vector<std::string> NamesOf(Enumerate enumerate)
{
    std::vector<std::string> names;
    char name[16384];
    for (DWORD i = 0;; ++i) {
        DWORD size = sizeof(name);
        if (enumerate(i, name, &size))
            return names;
        names.emplace_back(name, size);
    }
}

// The values and keys an older entry held that the new one does not.
void ClearOlderRest(HKEY key, const std::vector<UninstallValue>& values)
{
    const std::vector<std::string> stored = NamesOf([key](DWORD i, char* name, DWORD* size) {
        return RegEnumValueA(key, i, name, size, nullptr, nullptr, nullptr, nullptr);
    });
    for (const std::string& name : stored) {
        if (std::none_of(values.begin(), values.end(),
                [&name](const UninstallValue& value) { return lstrcmpiA(value.Name, name.c_str()) == 0; }))
            RegDeleteValueA(key, name.c_str());
    }
    const std::vector<std::string> keys = NamesOf([key](DWORD i, char* name, DWORD* size) {
        return RegEnumKeyExA(key, i, name, size, nullptr, nullptr, nullptr, nullptr);
    });
    for (const std::string& name : keys)
        SysUtil_RegDeleteKeyTreeInView(key, name.c_str(), SysView_RegDefaultView());
}

// An entry of the other registry view, where there is one: 32-bit Windows
// ignores the view flags, and the flag would name this very entry.
void DeleteOtherViewEntry()
{
    if (sizeof(void*) == 4 && !SysView_IsWow64Process())
        return;
    ScopedRegKey parent;
    if (RegOpenKeyExA(
            HKEY_LOCAL_MACHINE, kUninstallKeyPath, 0, KEY_ALL_ACCESS | KEY_WOW64_64KEY, parent.Receive()))
        return;
    SysUtil_RegDeleteKeyTreeInView(parent.Get(), kInstallProductName, KEY_WOW64_64KEY);
}

} // namespace

void InstallProcess_Cancel()
{
    SetupProcess_Cancelled = 1;
}

bool InstallProcess_IsRunning()
{
    return gRunning;
}

SetupStepResult InstallProcess_Refused()
{
    return gRefused;
}

const std::string& InstallProcess_GetMainProgramPath()
{
    return gMainProgramPath;
}

DWORD InstallProcess_EstimatedSize()
{
    uint32_t total = SysUtil_GetBinResSize(kPayloadProgram) + SysUtil_GetBinResSize(kPayloadBridge)
        + SysUtil_GetBinResSize(kPayloadUninstaller);
    return total >> 10;
}

std::vector<UninstallValue> InstallProcess_UninstallValues(
    const std::string& uninstaller, const std::string& mainProgram, DWORD estimatedSize)
{
    std::vector<UninstallValue> values = {
        { "DisplayName", REG_SZ, kInstallProductTitle, 0 },
        { "UninstallString", REG_SZ, uninstaller, 0 },
        { "DisplayIcon", REG_SZ, mainProgram, 0 },
        { "Publisher", REG_SZ, RIMO_INSTALL_PUBLISHER, 0 },
    };
    for (const OptionalText& optional : kOptionalTexts) {
        if (optional.Text && *optional.Text)
            values.push_back({ optional.Name, REG_SZ, optional.Text, 0 });
    }
    values.push_back({ "DisplayVersion", REG_SZ, SysUtil_FormatVersion(kInstallProductVersion), 0 });
    values.push_back({ "VersionMajor", REG_DWORD, {}, kInstallVersionMajor });
    values.push_back({ "VersionMinor", REG_DWORD, {}, kInstallVersionMinor });
    if (estimatedSize)
        values.push_back({ "EstimatedSize", REG_DWORD, {}, estimatedSize });
    values.push_back({ "NoModify", REG_DWORD, {}, 1 });
    values.push_back({ "NoRepair", REG_DWORD, {}, 1 });
    return values;
}

SetupStepResult InstallProcess_WriteUninstallKey(
    const std::string& uninstaller, const std::string& mainProgram, DWORD estimatedSize)
{
    DWORD error = 0;
    ScopedRegKey key(SysUtil_RegOpenOrCreateKey(
        HKEY_LOCAL_MACHINE, Joined(kUninstallKeyPath, kInstallProductName).c_str(), &error));
    if (!key.Get())
        return error ? error : static_cast<DWORD>(ERROR_CANTOPEN);
    const std::vector<UninstallValue> values
        = InstallProcess_UninstallValues(uninstaller, mainProgram, estimatedSize);
    std::vector<SavedValue> saved;
    for (const UninstallValue& value : values)
        saved.push_back(SaveValue(key.Get(), value.Name));
    for (size_t i = 0; i < values.size(); ++i) {
        const UninstallValue& value = values[i];
        error = value.Type == REG_DWORD ? SysUtil_RegSetDword(key.Get(), value.Name, value.Number)
                                        : SysUtil_RegSetString(key.Get(), value.Name, value.Text.c_str());
        if (!error)
            continue;
        // Policy: the entry as it was is what the files put back match; a
        // value that cannot be put back stays new, as the write's error says.
        for (size_t j = 0; j < i; ++j)
            RestoreValue(key.Get(), saved[j]);
        return error;
    }
    // Policy: what an older entry held besides does no harm to this one; left where it cannot go.
    ClearOlderRest(key.Get(), values);
    return 0;
}

SetupStepResult InstallProcess_InstallUninstaller(InstallFileSet& files, int a)
{
    if (SetupStepResult result = WriteAt(a, files, kUninstallerFile, kPayloadUninstaller))
        return result;
    SetupProcess_SetProgress(a + 1);
    SetupProcess_SetProgress(a + 2);
    return 0;
}

SetupStepResult InstallProcess_RegisterUninstaller(const std::string& folder)
{
    // The old entry stays until the new one is written whole: a deletion
    // first would leave none where the write fails or the run ends.
    if (SetupStepResult result = InstallProcess_WriteUninstallKey(
            Joined(folder, kUninstallerFile), gMainProgramPath, InstallProcess_EstimatedSize()))
        return result;
    // Policy: an entry left in the other view names this installation too; one that stays harms nothing.
    DeleteOtherViewEntry();
    return 0;
}

SetupStepResult InstallProcess_LanguageStep(const char*)
{
    // The product installs nothing per language.
    return 0;
}

SetupStepResult InstallProcess_LanguageSteps(int a, int count)
{
    SetupProcess_SetProgress(a);
    if (SetupStepResult result = InstallProcess_LanguageStep(nullptr))
        return result;
    clQuonObjectList* tables = WinMsgList_Tables();
    int i = 0;
    // The list holds language tables only.
    for (clQuonObject* member = tables ? tables->First() : nullptr; member; member = member->Next) {
        if (i < count)
            ++i;
        SetupProcess_SetProgress(a + i);
        if (SetupStepResult result
            = InstallProcess_LanguageStep(static_cast<clMsgObject*>(member)->Code.Letters))
            return result;
    }
    return 0;
}

SetupStepResult InstallDriver_Install(uint8_t*, int)
{
    // The product installs no driver.
    return 0;
}

SetupStepResult InstallProcess_EmptyStep()
{
    return 0;
}

SetupStepResult InstallProcess_WriteSettings()
{
    // The folder is open to every user and this program is elevated: every
    // step acts through the handles of the pinned chain, never by path.
    PinnedFolderChain chain;
    SetupStepResult result = SettingsFolder_Prepare(chain);
    InstallProcess_EmptyStep();
    SetupProcess_SetProgress(90);
    if (result)
        return result;
    const LangCode* code = WinMsgList_GetCurrentCode();
    if (!code)
        return 0;
    return SettingsFolder_WriteIniString(
        chain, std::string(kInstallProductName) + ".ini", "General", "Lang", code->Letters);
}

namespace {

bool Stands(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The shortcuts, and the Start-menu folder, that a run made where none
// stood: taken back unless the run keeps them, so that a failed first
// installation leaves no shortcut to a program that is not there. By path,
// as they are made: the all-users folders are the administrators' own.
class MadeShortcuts {
public:
    MadeShortcuts() = default;
    MadeShortcuts(const MadeShortcuts&) = delete;
    MadeShortcuts& operator=(const MadeShortcuts&) = delete;
    ~MadeShortcuts()
    {
        if (Kept)
            return;
        // Policy: what cannot be taken back stays; the run's own result is the one reported.
        for (const std::string& link : Links)
            SysUtil_DeleteFileForced(link.c_str());
        for (auto folder = Folders.rbegin(); folder != Folders.rend(); ++folder)
            SysUtil_RemoveDirectoryForced(folder->c_str());
    }
    // Before the product's shortcut is made in the folder.
    void Note(const std::string& folder)
    {
        if (folder.empty())
            return;
        if (!Stands(folder))
            Folders.push_back(folder);
        std::string link = Joined(folder, kInstallProductName) + ".LNK";
        if (!Stands(link))
            Links.push_back(link);
    }
    void Keep() { Kept = true; }

private:
    std::vector<std::string> Links;
    std::vector<std::string> Folders;
    bool Kept = false;
};

// Shortcuts and entry, made once every file is in place.
SetupStepResult RegisterInstallation(
    const std::string& folder, bool desktop, bool autoLaunch, MadeShortcuts& made)
{
    const char* target = gMainProgramPath.c_str();
    SetupProcess_SetProgress(60);
    std::string programs = SysUtil_GetProgramsFolder();
    made.Note(programs.empty() ? programs : Joined(programs, kInstallShortcutFolder));
    if (SetupStepResult result
        = SetupProcess_CreateProgramsShortcut(nullptr, kInstallShortcutFolder, kInstallProductName, target))
        return result;
    SetupProcess_SetProgress(70);
    if (desktop) {
        made.Note(SysUtil_GetCommonDesktopFolder());
        if (SetupStepResult result = SetupProcess_CreateDesktopShortcut(target, kInstallProductName))
            return result;
    }
    SetupProcess_SetProgress(80);
    if (autoLaunch) {
        made.Note(SysUtil_GetStartupFolder());
        if (SetupStepResult result = AppSetupIni_CreateBootShortcut(target))
            return result;
    }
    bool entryStood = !BcSetupReg_ReadUninstallStringW(kInstallProductName).empty();
    SetupStepResult result = InstallProcess_RegisterUninstaller(folder);
    // An entry this run began names files that are about to go.
    if (result && !entryStood)
        BcSetupReg_DeleteUninstallKey(kInstallProductName);
    return result;
}

} // namespace

SetupStepResult InstallProcess_Run(uint8_t* restart, bool desktop, bool autoLaunch)
{
    RunningMark running;
    gRefused = 0;
    // One read of the entry gives the folder that is judged and used.
    SetupStepResult nameCheck = 0;
    std::string folder = SetupProcess_FindInstallDir(&nameCheck);
    SetupProcess_Cancelled = 0;
    *restart = 0;
    if (folder.empty())
        return ERROR_PATH_NOT_FOUND;
    // Else the narrowed name would fall back to the default folder unseen.
    if (nameCheck)
        return nameCheck;
    if (SetupStepResult result = CheckPathLength(folder))
        return result;
    gMainProgramPath = Joined(folder, kProgramFile);
    if (SetupStepResult result = SetupProcess_CloseApp(kInstallProductTitle, 0, kCloseAppProgressCount))
        return result;
    BatchFolder_SweepLeftovers();
    // Until it is kept, the set puts the folder back as it found it when the run ends early.
    InstallFileSet files;
    if (SetupStepResult result = files.Open(folder))
        return result;
    if (SetupStepResult result = InstallProcess_InstallUninstaller(files, 10))
        return result;
    if (SetupStepResult result = InstallProcess_LanguageSteps(25, kLanguageStepMax))
        return result;
    if (SetupStepResult result = InstallDriver_Install(restart, 30))
        return result;
    if (SetupStepResult result = WriteAt(50, files, kBridgeFile, kPayloadBridge))
        return result;
    if (SetupStepResult result = WriteAt(52, files, kGuideFile, kPayloadGuide))
        return result;
    if (SetupStepResult result = WriteAt(54, files, kProgramFile, kPayloadProgram))
        return result;
    if (SetupStepResult result = files.PutInPlace())
        return result;
    MadeShortcuts shortcuts;
    if (SetupStepResult result = RegisterInstallation(folder, desktop, autoLaunch, shortcuts))
        return result;
    files.Keep();
    shortcuts.Keep();
    // Policy: the settings steps end nothing; a refused link is kept for the
    // Final page and the silent exit code, any other failure is ignored.
    gRefused = SetupProcess_LinkRefusal(InstallProcess_WriteSettings());
    SetupProcess_SetProgress(95);
    return 0;
}

bool InstallProcess_RunSilent(SetupStepResult* result)
{
    uint8_t restart = 0;
    SetupStepResult run = InstallProcess_Run(&restart, true, true);
    if (result)
        *result = run ? run : gRefused;
    return run == 0;
}
