#pragma once

#include "setupstepresult.h"

#include <cstdint>
#include <string>
#include <vector>

// The install sequence: closes a running tray application, writes the
// payload carried as "BINRES" resources into the installation folder, makes
// the shortcuts, registers the uninstall entry and records the language for
// the tray application. The payload takes its place only once all of it is
// written, and the shortcuts and the entry follow: the first failing step
// before the settings ends the run with the installation folder as it was.

constexpr char kInstallProductName[] = "RIMO";
constexpr char kInstallProductTitle[] = "RIMO ";
constexpr int kInstallProductVersion = 10201;
constexpr DWORD kInstallVersionMajor = 1;
constexpr DWORD kInstallVersionMinor = 2;
constexpr char kInstallShortcutFolder[] = "KOVA";

constexpr WORD kPayloadUninstaller = 21400;
constexpr WORD kPayloadProgram = 21401;
constexpr WORD kPayloadBridge = 21402;
constexpr WORD kPayloadGuide = 21403;

constexpr char kUninstallKeyPath[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

// 0, 1223 when cancelled, ERROR_NO_UNICODE_TRANSLATION or ERROR_INVALID_NAME
// (nothing written) for an installation folder the setup programs cannot
// name as it is (SetupProcess_FindInstallDir), ERROR_FILENAME_EXCED_RANGE
// (nothing written) when a payload file's path would pass MAX_PATH, else the failing
// step's Win32 error (or a shortcut's HRESULT). *restart is cleared; only a driver step could set it.
// The settings steps never fail the run (see InstallProcess_Refused).
SetupStepResult InstallProcess_Run(uint8_t* restart, bool desktop, bool autoLaunch);
// What the settings steps of the last run refused: a link
// (kPinnedFolderLinkRefused, ERROR_TOO_MANY_LINKS) or a settings folder that
// gives the administrators no access and could not be taken back
// (kSettingsFolderNotReclaimed); 0 for none.
SetupStepResult InstallProcess_Refused();
// Both shortcuts; true when the run returned 0. The silent installer's exit
// code goes to *result when given: the run's result, else what it refused.
bool InstallProcess_RunSilent(SetupStepResult* result = nullptr);
void InstallProcess_Cancel();
// True while InstallProcess_Run executes: the run pumps messages, so the
// wizard must refuse to close under it.
bool InstallProcess_IsRunning();

// "RIMO.exe" in the folder of the current run.
const std::string& InstallProcess_GetMainProgramPath();

class InstallFileSet;
// The uninstaller's new file, beside the old one until the set puts it in place.
SetupStepResult InstallProcess_InstallUninstaller(InstallFileSet& files, int a);
// Writes the entry for the folder's uninstaller over an earlier one, which
// stays as it was until the new one is whole; then the entry of the other
// registry view goes.
SetupStepResult InstallProcess_RegisterUninstaller(const std::string& folder);
// (size of RIMO.exe + the bridge + the uninstaller) >> 10: kilobytes, the guide not counted.
DWORD InstallProcess_EstimatedSize();

// One value of the uninstall entry.
struct UninstallValue {
    const char* Name;
    DWORD Type; // REG_SZ or REG_DWORD
    std::string Text;
    DWORD Number;
};
// The values in the order they are written. The optional texts (help, contact,
// links) are left out while the product defines none, EstimatedSize when 0.
std::vector<UninstallValue> InstallProcess_UninstallValues(
    const std::string& uninstaller, const std::string& mainProgram, DWORD estimatedSize);
// Opens or creates the entry and writes the values in order, each only when
// it changed, and then deletes the values and keys the entry held besides;
// the open error or the first failing write's error, after the values
// written before it were put back as they were.
SetupStepResult InstallProcess_WriteUninstallKey(
    const std::string& uninstaller, const std::string& mainProgram, DWORD estimatedSize);
SetupStepResult InstallProcess_LanguageSteps(int a, int count);
SetupStepResult InstallProcess_LanguageStep(const char* code);
SetupStepResult InstallDriver_Install(uint8_t* restart, int a);
SetupStepResult InstallProcess_EmptyStep();
// Prepares the settings folder (Users get the settings folder, not the maker
// folder) and writes the language, all through handles of the pinned folder
// chain: the folder is open to every user and the installer is elevated.
// 0, or the error of what was refused (a link: kPinnedFolderLinkRefused
// or ERROR_TOO_MANY_LINKS); progress 90 either way.
SetupStepResult InstallProcess_WriteSettings();
