#pragma once

#include <cstdint>
#include <string>

// Values are stored and compared by number.
enum WindowsVersionType : int32_t {
    kWinUnknown = -1,
    kWin95 = 0,
    kWin98 = 1,
    kWinMe = 2,
    kWinNt4 = 3,
    kWin2000 = 4,
    kWinXp = 5,
    kWinServer2003 = 6,
    kWinVista = 7,
    kWinServer2008 = 8,
    kWin7 = 9,
    kWinServer2008R2 = 10,
    kWin8 = 11,
    kWinServer2012 = 12,
    kWin81 = 13,
    kWinServer2012R2 = 14,
    kWin10 = 15,
    kWinServer2016 = 16,
};

enum WinArchitecture : int32_t { kArchOther = -1, kArchX86 = 0, kArchX64 = 1, kArchIa64 = 2, kArchArm64 = 3 };

// What the detection learns from the system, and what it makes of it.
struct WindowsVersionFacts {
    uint32_t Platform; // VER_PLATFORM_WIN32_WINDOWS or VER_PLATFORM_WIN32_NT
    uint32_t Major;
    uint32_t Minor;
    bool IsServer;
    uint16_t ProcessorArchitecture; // wProcessorArchitecture of the native system
};

struct WindowsVersionClass {
    WindowsVersionType Type;
    WinArchitecture Architecture;
    bool IsServer;
};

WindowsVersionClass SysUtil_ClassifyWindowsVersion(const WindowsVersionFacts& facts);
WinArchitecture SysUtil_ArchitectureFromProcessor(uint16_t processorArchitecture);
std::wstring SysUtil_WindowsVersionNameOf(
    WindowsVersionType type, WinArchitecture architecture, bool isServer);

// Detects once; while the type stays unknown, the next query detects again.
void SysUtil_DetectWindowsVersion();
bool SysUtil_IsWindowsNt();
WindowsVersionType SysUtil_GetWindowsVersionType();
WinArchitecture SysUtil_GetArchitecture();
bool SysUtil_IsAdmin();
std::wstring SysUtil_GetWindowsVersionName();
// Number of detections actually run: lets a caller see that queries reuse the first.
int SysUtil_WindowsVersionDetections();
bool SysUtil_IsMiniNt();
