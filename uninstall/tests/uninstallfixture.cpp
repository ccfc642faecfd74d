#include "uninstallfixture.h"

#include "appsetupiniutil.h"
#include "scopedwin.h"
#include "bcshortcututil.h"
#include "setupprocessutil.h"
#include "setuptestkit.h"
#include "sysfileutil.h"
#include "sysfolderutil.h"
#include "sysregutil.h"
#include "syssetupfileutil.h"
#include "sysviewutil.h"
#include "testfolder.h"

namespace {

bool WriteAll(const std::string& path, const std::string& text)
{
    return SysUtil_EnsureDirectory(path.substr(0, path.rfind('\\')).c_str()) == 0 && WriteTestFile(path, text);
}

} // namespace

std::string RunOnceValueData()
{
    ScopedRegKey key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kRunOnceKey, 0, KEY_QUERY_VALUE | KEY_WOW64_32KEY, key.Receive()))
        return {};
    char data[MAX_PATH * 2] = {};
    DWORD size = sizeof(data) - 1;
    DWORD type = 0;
    if (RegQueryValueExA(key.Get(), "RIMO", nullptr, &type, reinterpret_cast<BYTE*>(data), &size) || type != REG_SZ)
        return {};
    return data;
}

void RemoveProductTraces()
{
    std::string dir = SysUtil_GetProgramFilesFolder() + "\\RIMO";
    RemoveTestTree(dir);
    RemoveTestTree(AppSetupIni_GetQuonFolder());
    SysUtil_DeleteFileForced((SysUtil_GetCommonDesktopFolder() + "\\RIMO.LNK").c_str());
    SysUtil_DeleteFileForced((SysUtil_GetStartupFolder() + "\\RIMO.LNK").c_str());
    RemoveTestTree(SysUtil_GetProgramsFolder() + "\\KOVA");
    for (REGSAM view : { KEY_WOW64_64KEY, KEY_WOW64_32KEY }) {
        RemoveKeyTree(HKEY_LOCAL_MACHINE, kUninstallKey, view);
        RemoveKeyTree(HKEY_LOCAL_MACHINE, kMakerKey, view);
        for (HKEY root : { HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER }) {
            ScopedRegKey run;
            if (RegOpenKeyExA(root, kRunKey, 0, KEY_SET_VALUE | view, run.Receive()) == 0)
                RegDeleteValueA(run.Get(), "RIMO ");
        }
        ScopedRegKey runOnce;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kRunOnceKey, 0, KEY_SET_VALUE | view, runOnce.Receive()) == 0)
            RegDeleteValueA(runOnce.Get(), "RIMO");
    }
}

InstalledProduct::InstalledProduct()
{
    RemoveProductTraces();
    Dir = SysUtil_GetProgramFilesFolder() + "\\RIMO";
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

    bool files = WriteAll(Uninstaller, "uninstaller") && WriteAll(ProgramFile, "program")
        && WriteAll(BridgeFile, "bridge") && WriteAll(Guide, "guide") && WriteAll(MainIni, "[General]\r\nLang=eng\r\n")
        && WriteAll(TerminalIni, "[x]\r\n") && WriteAll(GuideCopy, "guide");
    bool links = SetupProcess_CreateDesktopShortcut(ProgramFile.c_str(), "RIMO") == 0
        && AppSetupIni_CreateBootShortcut(ProgramFile.c_str()) == 0
        && SetupProcess_CreateProgramsShortcut(nullptr, "KOVA", "RIMO", ProgramFile.c_str()) == 0
        && SetupProcess_CreateProgramsShortcut(nullptr, "KOVA", "Uninstall", Uninstaller.c_str()) == 0;
    // The installer's entries, in the view the shipped 32-bit installer writes.
    bool keys = SysUtil_RegWriteString(HKEY_LOCAL_MACHINE, kUninstallKey, "UninstallString",
                    ("\"" + Uninstaller + "\"").c_str()) == 0
        && SysUtil_RegWriteString(HKEY_LOCAL_MACHINE, kRunKey, "RIMO ", ("\"" + ProgramFile + "\" /boot").c_str()) == 0
        && SysUtil_RegWriteString(HKEY_CURRENT_USER, kRunKey, "RIMO ", ProgramFile.c_str()) == 0
        && SysUtil_RegWriteString(HKEY_LOCAL_MACHINE, (std::string(kProductKey) + "\\Sub").c_str(), "x", "y") == 0;
    Made = files && links && keys;
}

InstalledProduct::~InstalledProduct()
{
    RemoveProductTraces();
}
