/*
 * Builds the paths of the shared settings folder under the common application-data folder and of
 * the ini files in it. It reads and writes the main ini's language and brightness through the
 * BcIniFile calls. Joined turns an unknown base folder into an empty path, and that emptiness
 * carries through every path built on it. The calls without a path argument only resolve the main
 * ini path and pass it on to their *File variants.
 */
#include "appsetupiniutil.h"

#include "bcinifileutila.h"
#include "sysaccessutil.h"
#include "sysfileutil.h"
#include "syslibutil.h"
#include "winmsglistutil.h"

#include <shlobj.h>

namespace {

const char kProduct[] = "RIMO";
const char kGeneral[] = "General";

// An empty folder gives an empty result rather than a path that begins with a backslash.
std::string Joined(const std::string& folder, const std::string& name)
{
    return folder.empty() ? std::string() : folder + "\\" + name;
}

} // namespace

std::string AppSetupIni_GetQuonFolder()
{
    return Joined(SysUtil_GetFolderPath(CSIDL_COMMON_APPDATA), "QUON");
}

std::string AppSetupIni_GetProductFolder(const std::string& product)
{
    return Joined(AppSetupIni_GetQuonFolder(), product);
}

void AppSetupIni_CreateFolders()
{
    std::string maker = AppSetupIni_GetQuonFolder();
    // Without the common folder there is nothing to create or grant, so both calls are skipped.
    if (maker.empty())
        return;
    std::string settings = AppSetupIni_GetProductFolder(kProduct);
    SysUtil_EnsureDirectory(settings.c_str());
    // Users get the settings folder only: with the maker folder they could
    // rename or replace it under an elevated setup program.
    SysUtil_GrantUsersFullAccess((settings + "\\").c_str());
}

std::string AppSetupIni_GetMainIniPath()
{
    // The main file is named after the product, so it lies at <common app
    // data>\QUON\RIMO\RIMO.ini.
    return Joined(AppSetupIni_GetProductFolder(kProduct), std::string(kProduct) + ".ini");
}

std::string AppSetupIni_GetTerminalIniPath()
{
    return Joined(AppSetupIni_GetProductFolder(kProduct), "Terminal.ini");
}

std::string AppSetupIni_ReadLang()
{
    return AppSetupIni_ReadLangFile(AppSetupIni_GetMainIniPath());
}

void AppSetupIni_WriteLang()
{
    AppSetupIni_WriteLangFile(AppSetupIni_GetMainIniPath());
}

int32_t AppSetupIni_ReadBrightness()
{
    return AppSetupIni_ReadBrightnessFile(AppSetupIni_GetMainIniPath());
}

bool AppSetupIni_WriteBrightness(int32_t value)
{
    return AppSetupIni_WriteBrightnessFile(AppSetupIni_GetMainIniPath(), value);
}

std::string AppSetupIni_ReadLangFile(const std::string& mainIni)
{
    return BcIniFile_ReadString(mainIni, kGeneral, "Lang", "");
}

void AppSetupIni_WriteLangFile(const std::string& mainIni)
{
    const LangCode* code = WinMsgList_GetCurrentCode();
    if (!code)
        return;
    BcIniFile_WriteString(mainIni, kGeneral, "Lang", code->Letters);
}

int32_t AppSetupIni_ReadBrightnessFile(const std::string& mainIni)
{
    // A missing file or key reads as full brightness. Stored values are then clamped, so 5 reads
    // as 10 and 250 reads as 100.
    int32_t value = BcIniFile_ReadInteger(mainIni, kGeneral, "Brightness", kBrightnessMax);
    if (value < kBrightnessMin)
        return kBrightnessMin;
    return value > kBrightnessMax ? kBrightnessMax : value;
}

bool AppSetupIni_WriteBrightnessFile(const std::string& mainIni, int32_t value)
{
    // The value is written as given; only the read clamps it.
    return BcIniFile_WriteInteger(mainIni, kGeneral, "Brightness", value);
}
