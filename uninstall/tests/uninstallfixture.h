#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

class ChildProcess;

// {Program Files}\RIMO, where the product goes when nothing says otherwise.
std::string DefaultProductDir();

// An installed product as the installer leaves it, made with the setup
// kit's own functions, and removed again (whatever a test left) at the end.
// The uninstaller is a copy of the real one: the batch that a removal
// starts deletes the program it ran from.
class InstalledProduct {
public:
    explicit InstalledProduct(const std::string& dir = DefaultProductDir());
    ~InstalledProduct();
    InstalledProduct(const InstalledProduct&) = delete;
    InstalledProduct& operator=(const InstalledProduct&) = delete;

    std::string Dir;
    std::string Uninstaller;
    std::string ProgramFile;
    std::string BridgeFile;
    std::string Guide;
    std::string DesktopLink;
    std::string StartupLink;
    std::string ProgramsFolder;
    std::string SettingsFolder;
    std::string MakerFolder;
    std::string MainIni;
    std::string TerminalIni;
    std::string GuideCopy;
    bool Made = false;
};

// The run-once value "RIMO" in the 32-bit view, where the shipped program
// writes it; empty when there is none.
std::string RunOnceValueData();

// {CommonAppData}\RIMO-Uninstall: the batch's fixed place of earlier
// versions, which any user could take first.
std::string OldBatchFolder();
// The batch folders {CommonAppData}\RIMO-Uninstall-* and, where the common
// data folder's path cannot be named in a batch, {Windows}\Temp\RIMO-Uninstall-*
// there are now, as ANSI paths.
std::vector<std::string> BatchFolders();
// The batch file in the one batch folder there is; empty when there is none or several.
std::string BatchPath();
// Waits until a started batch has removed itself and its folder.
bool WaitForBatchGone();

// Places an administrator may move ProgramData to, on the drive it is on:
// a plain name, names with blanks and with what cmd acts on (also what it
// acts on with delayed expansion switched on), and, where the
// ANSI code page has it and the OEM one does not, a euro sign.
std::vector<std::string> MovedProgramDataPlaces();

// A host symbolic link at link (a path in the prefix) to target, made by the
// host's ln: Wine makes no link of its own, and shows a host link to a
// folder as a reparse point. False where that cannot be done.
bool MakeHostLink(const std::string& target, const std::string& link);
void RemoveHostLink(const std::string& link);

// The uninstall entry's "UninstallString" written as UTF-16, in the 32-bit
// view: a path the ANSI code page may not hold. False when it could not be written.
bool WriteUninstallStringW(const std::wstring& command);

// Removes every trace of the product (and of the test driver records) from the prefix.
void RemoveProductTraces();

// Removes every trace of the product when made and again when it ends: a
// test that installs leaves the prefix as it found it, whatever failed.
class ProductTracesRemoved {
public:
    ProductTracesRemoved() { RemoveProductTraces(); }
    ~ProductTracesRemoved() { RemoveProductTraces(); }
    ProductTracesRemoved(const ProductTracesRemoved&) = delete;
    ProductTracesRemoved& operator=(const ProductTracesRemoved&) = delete;
};

constexpr char kUninstallKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\RIMO";
constexpr char kRunKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr char kRunOnceKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";
constexpr char kProductKey[] = "Software\\QUON\\RIMO";
constexpr char kMakerKey[] = "Software\\QUON";
