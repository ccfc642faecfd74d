#pragma once

#include <windows.h>

#include <memory>
#include <string>

class ChildProcess;

// An installed product as the installer leaves it, made with the setup
// kit's own functions, and removed again (whatever a test left) at the end.
class InstalledProduct {
public:
    InstalledProduct();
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

// Removes every trace of the product (and of the test driver records) from the prefix.
void RemoveProductTraces();

constexpr char kUninstallKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\RIMO";
constexpr char kRunKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr char kRunOnceKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";
constexpr char kProductKey[] = "Software\\QUON\\RIMO";
constexpr char kMakerKey[] = "Software\\QUON";
