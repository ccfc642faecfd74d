#include "uninstallprocessutil.h"

#include "appsetupiniutil.h"
#include "batchfolderutil.h"
#include "bcsetupregutil.h"
#include "msgobject.h"
#include "pinnedfileutil.h"
#include "pinnedfolderutil.h"
#include "settingsfolderutil.h"
#include "setupprocessutil.h"
#include "sysfileutil.h"
#include "sysfolderutil.h"
#include "syssetupfileutil.h"
#include "uninstalldriverutil.h"
#include "winmsglistutil.h"

#include <string>

namespace {

const char kAppTitle[] = "RIMO ";
const char kProductName[] = "RIMO";
const char kShortcutFolder[] = "KOVA";
const char kUninstallShortcut[] = "Uninstall";
const char kProgramFile[] = "RIMO.exe";
const char kBridgeFile[] = "IrelRimoCom.dll";
const char kGuideFile[] = "ZEP_IREL_TERMINAL_QSG.pdf";
constexpr int kCloseAppProgressCount = 5;

std::string Joined(const std::string& folder, const char* name)
{
    return folder + "\\" + name;
}

// The scratch files an ended install left beside the programs, and old
// programs another program still mapped when the install replaced them,
// through the folder held below its parent (never a link at its name). One
// that cannot go now goes at the next restart, and the folder after it.
void SweepInstallFolder(const std::string& folder)
{
    size_t cut = folder.rfind('\\');
    if (cut == std::string::npos || cut + 1 >= folder.size())
        return;
    // "C:" alone is the drive's current folder.
    std::string parent = folder.substr(0, cut == 2 && folder[1] == ':' ? cut + 1 : cut);
    PinnedFolderChain chain;
    if (chain.Open(parent, { folder.substr(cut + 1) }, false))
        return;
    bool waits = false;
    PinnedFile_DeleteMatching(chain, PinnedFile_IsScratchName, PinnedLeftover::GoesAtRestart, &waits);
    if (waits)
        MoveFileExW(chain.Path(chain.Depth() - 1).c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
}

} // namespace

void UninstallProcess_Cancel()
{
    SetupProcess_Cancelled = 1;
}

SetupStepResult UninstallProcess_DeleteShortcuts(int a)
{
    if (SetupStepResult result = SetupProcess_DeleteDesktopShortcut(kProductName))
        return result;
    SetupProcess_SetProgress(a);
    if (SetupStepResult result = SetupProcess_DeleteStartupShortcut(kProductName))
        return result;
    SetupProcess_SetProgress(a + 1);
    if (SetupStepResult result = SetupProcess_DeleteProgramsShortcut(nullptr, kShortcutFolder, kProductName))
        return result;
    SetupProcess_SetProgress(a + 2);
    if (SetupStepResult result
        = SetupProcess_DeleteProgramsShortcut(nullptr, kShortcutFolder, kUninstallShortcut))
        return result;
    SetupProcess_SetProgress(a + 3);
    if (SetupStepResult result = SetupProcess_RemoveProgramsFolder(nullptr, kShortcutFolder))
        return result;
    SetupProcess_SetProgress(a + 4);
    SetupProcess_SetProgress(a + 5);
    return 0;
}

SetupStepResult UninstallProcess_DeleteProgramFiles()
{
    std::string folder = SetupProcess_GetInstallDirOf(kProductName);
    if (folder.empty())
        return 0;
    if (SetupStepResult result = SetupProcess_DeleteFile(folder.c_str(), kProgramFile))
        return result;
    if (SetupStepResult result = SetupProcess_DeleteFile(folder.c_str(), kBridgeFile))
        return result;
    // Policy: a scratch file that stays keeps the folder until the restart, nothing more.
    SweepInstallFolder(folder);
    return 0;
}

SetupStepResult UninstallProcess_DeleteGuide(const char* language)
{
    if (language)
        return 0;
    if (SetupProcess_Cancelled)
        return ERROR_CANCELLED;
    std::string folder = SetupProcess_GetInstallDir();
    // Policy: a guide that stays does no harm to the uninstallation.
    if (!folder.empty())
        SysUtil_DeleteFileForced(Joined(folder, kGuideFile).c_str());
    return 0;
}

SetupStepResult UninstallProcess_DeleteGuides(int a, int count)
{
    SetupProcess_SetProgress(a);
    if (SetupStepResult result = UninstallProcess_DeleteGuide(nullptr))
        return result;
    clQuonObjectList* tables = WinMsgList_Tables();
    int i = 0;
    for (clQuonObject* table = tables ? tables->First() : nullptr; table; table = table->Next) {
        if (i < count)
            ++i;
        SetupProcess_SetProgress(a + i);
        if (SetupStepResult result
            = UninstallProcess_DeleteGuide(static_cast<clMsgObject*>(table)->Code.Letters))
            return result;
    }
    return 0;
}

SetupStepResult UninstallProcess_DeleteSettings()
{
    return SettingsFolder_DeleteFiles({ std::string(kProductName) + ".ini", "Terminal.ini", kGuideFile });
}

SetupStepResult UninstallProcess_RemoveSettingsFolders()
{
    return SettingsFolder_RemoveFolders();
}

SetupStepResult UninstallProcess_Run(uint8_t* restart, SetupStepResult* refused)
{
    if (refused)
        *refused = 0;
    SetupProcess_Cancelled = 0;
    *restart = 0;
    if (SetupStepResult result = SetupProcess_CloseApp(kAppTitle, 0, kCloseAppProgressCount))
        return result;
    BatchFolder_SweepLeftovers();
    SetupProcess_SetProgress(30);
    if (SetupStepResult result = SetupProcess_DeleteRunValue(kAppTitle))
        return result;
    if (SetupStepResult result = UninstallProcess_DeleteShortcuts(35))
        return result;
    SetupProcess_SetProgress(40);
    if (SetupStepResult result = UninstallProcess_DeleteProgramFiles())
        return result;
    if (SetupStepResult result = UninstallProcess_DeleteGuides(50, 3))
        return result;
    SetupProcess_SetProgress(60);
    if (SetupStepResult result = UninstallDriver_Run(restart))
        return result;
    // From here on the run completes whatever happens: results are not looked at.
    SetupProcess_SetProgress(70);
    BcSetupReg_DeleteProductKey(kProductName);
    SetupProcess_SetProgress(80);
    BcSetupReg_DeleteUninstallKey(kProductName);
    SetupProcess_SetProgress(85);
    SetupStepResult settings = UninstallProcess_DeleteSettings();
    SetupProcess_SetProgress(90);
    SetupProcess_SetProgress(91);
    SetupStepResult folders = UninstallProcess_RemoveSettingsFolders();
    SetupProcess_SetProgress(92);
    SysUtil_NotifyFolderUpdated(SysUtil_GetCommonDesktopFolderW().c_str());
    SetupProcess_SetProgress(95);
    // Policy: the run has completed; a refused link is reported beside the
    // result, any other settings failure is ignored.
    if (refused)
        *refused = SetupProcess_LinkRefusal(settings, folders);
    return 0;
}
