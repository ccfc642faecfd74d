/*
 * Detects the running Windows version once into a file-wide record, which every query reads after
 * calling SysUtil_DetectWindowsVersion. On NT, the numbers come from SysUtil_GetNtVersionNumbers,
 * falling back to GetVersionExA. Detection then adds the server product type, the native processor
 * architecture and an administrator test made by opening the Windows volume for writing. Other
 * platforms are classified from GetVersionExA alone. Classification and naming depend only on
 * their arguments, so they can be called without detection. The record is filled only while its
 * type is kWinUnknown, so a detection that ends unknown lets the next query run it again.
 */
#include "sysversionutil.h"

#include "scopedwin.h"
#include "syslibtable.h"
#include "syslibutil.h"

#include <windows.h>

#ifdef RIMO_32BIT
// On 32-bit builds this pins the sizes written to dwOSVersionInfoSize, so the records
// GetVersionExA fills keep the layout the code reads.
static_assert(sizeof(OSVERSIONINFOA) == 148 && sizeof(OSVERSIONINFOEXA) == 156, "version records");
#endif

namespace {

struct DetectedVersion {
    WindowsVersionType Type = kWinUnknown;
    WinArchitecture Architecture = kArchOther;
    bool IsServer = false;
    bool IsAdmin = false;
    DWORD Major = 0;
    DWORD Minor = 0;
    DWORD Build = 0;
    int Detections = 0;
};

// Starts with Type kWinUnknown, which is what makes the first query detect.
DetectedVersion gVersion;

WindowsVersionType Pick(bool isServer, WindowsVersionType server, WindowsVersionType workstation)
{
    return isServer ? server : workstation;
}

// Maps an NT major.minor pair to a type, splitting server from workstation where a version has
// both. Example: 6.1 with server false gives kWin7, and 5.2 gives kWinServer2003 for a server and
// kWinXp otherwise. Minors above 2 under major 6 land on the 8.1 pair. Majors up to 4 give
// kWinNt4, and any other major above 6 gives kWin10.
WindowsVersionType ClassifyNt(uint32_t major, uint32_t minor, bool server)
{
    switch (major) {
    case 5:
        if (minor == 0)
            return kWin2000;
        return minor == 1 ? kWinXp : Pick(server, kWinServer2003, kWinXp);
    case 6:
        if (minor == 0)
            return Pick(server, kWinServer2008, kWinVista);
        if (minor == 1)
            return Pick(server, kWinServer2008R2, kWin7);
        if (minor == 2)
            return Pick(server, kWinServer2012, kWin8);
        return Pick(server, kWinServer2012R2, kWin81);
    case 10:
        // Under major 10, only minor 0 can give a server type.
        return minor == 0 ? Pick(server, kWinServer2016, kWin10) : kWin10;
    default:
        return major <= 4 ? kWinNt4 : kWin10;
    }
}

// Only major 4 is a 9x version: minor 0 is 95, 10 is 98 and any other minor is ME, always x86 and
// never server.
WindowsVersionClass Classify9x(uint32_t major, uint32_t minor)
{
    if (major != 4)
        return { kWinUnknown, kArchOther, false };
    WindowsVersionType type = minor == 0 ? kWin95 : minor == 10 ? kWin98 : kWinMe;
    return { type, kArchX86, false };
}

// Falls back to GetSystemInfo when the native query returns false.
uint16_t NativeProcessorArchitecture()
{
    SYSTEM_INFO info {};
    if (!SysUtil_GetNativeSystemInfo(&info))
        GetSystemInfo(&info);
    return info.wProcessorArchitecture;
}

// The extended record is passed through the plain-record pointer, and its size field asks
// GetVersionExA for the extended fields. A failed call counts as workstation.
bool IsServerProduct()
{
    OSVERSIONINFOEXA info {};
    info.dwOSVersionInfoSize = sizeof(info);
    if (!GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&info)))
        return false;
    return info.wProductType == VER_NT_SERVER;
}

// Opening the Windows volume for writing needs administrator rights.
bool CanOpenWindowsVolume()
{
    char drive = SysUtil_GetWindowsDriveLetter();
    if (!drive)
        return false;
    // The '?' at index 4 is replaced by the drive letter, so drive C gives \\.\C:.
    char volume[] = "\\\\.\\?:";
    volume[4] = drive;
    ScopedHandle handle(CreateFileA(volume, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
        nullptr, OPEN_EXISTING, 0, nullptr));
    return handle.IsValid();
}

void DetectNt(const OSVERSIONINFOA& reported)
{
    SysLibTable_Ensure(SysLib_Table(SysLibId::Kernel32));
    SysLibTable_Ensure(SysLib_Table(SysLibId::Shell));
    // A program without a compatibility manifest is told 6.2 by GetVersionExA.
    SysUtil_GetNtVersionNumbers(&gVersion.Major, &gVersion.Minor, &gVersion.Build);
    // A major of 0 means no numbers came back, so the values GetVersionExA reported are used
    // instead. The build keeps only its low 16 bits.
    if (gVersion.Major == 0) {
        gVersion.Major = reported.dwMajorVersion;
        gVersion.Minor = reported.dwMinorVersion;
        gVersion.Build = reported.dwBuildNumber & 0xFFFF;
    }
    // The platform is fixed to NT here, so the classifier always takes its NT branch.
    WindowsVersionFacts facts { VER_PLATFORM_WIN32_NT, gVersion.Major, gVersion.Minor, IsServerProduct(),
        NativeProcessorArchitecture() };
    WindowsVersionClass found = SysUtil_ClassifyWindowsVersion(facts);
    gVersion.Type = found.Type;
    gVersion.Architecture = found.Architecture;
    gVersion.IsServer = found.IsServer;
    gVersion.IsAdmin = CanOpenWindowsVolume();
}

// Indexes by distance from kWinXp, so the list must keep the enum's order from kWinXp to
// kWinServer2016, and callers check that range first. Example: kWin7 (9) minus kWinXp (5) picks
// entry 4.
const wchar_t* BaseName(WindowsVersionType type)
{
    static const wchar_t* const kNames[] = {
        L"Windows XP",
        L"Windows Server 2003",
        L"Windows Vista",
        L"Windows Server 2008",
        L"Windows 7",
        L"Windows Server 2008 R2",
        L"Windows 8",
        L"Windows Server 2012",
        L"Windows 8.1",
        L"Windows Server 2012 R2",
        L"Windows 10",
        L"Windows Server 2016",
    };
    return kNames[type - kWinXp];
}

// x64 and ia64 get their suffix for any type and arm64 only on kWin10. Everything else, including
// kArchOther, reads as 32-bit.
const wchar_t* ArchitectureSuffix(WindowsVersionType type, WinArchitecture architecture)
{
    if (architecture == kArchX64)
        return L" (x64)";
    if (architecture == kArchIa64)
        return L" (ia64)";
    if (architecture == kArchArm64 && type == kWin10)
        return L" (arm64)";
    return L" (32-bits)";
}

} // namespace

// Any processor value not listed maps to kArchOther.
WinArchitecture SysUtil_ArchitectureFromProcessor(uint16_t processorArchitecture)
{
    switch (processorArchitecture) {
    case PROCESSOR_ARCHITECTURE_INTEL:
        return kArchX86;
    case PROCESSOR_ARCHITECTURE_AMD64:
        return kArchX64;
    case PROCESSOR_ARCHITECTURE_IA64:
        return kArchIa64;
    case 12: // PROCESSOR_ARCHITECTURE_ARM64
        return kArchArm64;
    default:
        return kArchOther;
    }
}

// Platforms other than 9x and NT give kWinUnknown. The server flag counts only from major 4 on. NT
// 4 and earlier, and 5.0, are always x86 whatever the processor field says. Example: 5.1 with
// AMD64 gives kWinXp with kArchX64, while 5.0 with AMD64 gives kWin2000 with kArchX86.
WindowsVersionClass SysUtil_ClassifyWindowsVersion(const WindowsVersionFacts& facts)
{
    if (facts.Platform == VER_PLATFORM_WIN32_WINDOWS)
        return Classify9x(facts.Major, facts.Minor);
    if (facts.Platform != VER_PLATFORM_WIN32_NT)
        return { kWinUnknown, kArchOther, false };
    bool server = facts.Major >= 4 && facts.IsServer;
    WindowsVersionType type = ClassifyNt(facts.Major, facts.Minor, server);
    bool fixedX86 = facts.Major < 5 || (facts.Major == 5 && facts.Minor == 0);
    WinArchitecture architecture
        = fixedX86 ? kArchX86 : SysUtil_ArchitectureFromProcessor(facts.ProcessorArchitecture);
    return { type, architecture, server };
}

// Types before XP have fixed names, and the server flag changes only the NT 4 and 2000 names. From
// XP to Server 2016, the name is a base name plus an architecture suffix, so kWin7 on x64 reads
// Windows 7 (x64). Unknown or out-of-range types get a generic phrase.
std::wstring SysUtil_WindowsVersionNameOf(
    WindowsVersionType type, WinArchitecture architecture, bool isServer)
{
    switch (type) {
    case kWin95:
        return L"Windows 95";
    case kWin98:
        return L"Windows 98";
    case kWinMe:
        return L"Windows ME";
    case kWinNt4:
        return isServer ? L"Windows NT Server" : L"Windows NT";
    case kWin2000:
        return isServer ? L"Windows 2000 Server" : L"Windows 2000";
    default:
        break;
    }
    if (type < kWinXp || type > kWinServer2016)
        return L"This Windows version";
    return std::wstring(BaseName(type)) + ArchitectureSuffix(type, architecture);
}

void SysUtil_DetectWindowsVersion()
{
    if (gVersion.Type != kWinUnknown)
        return;
    // Counted before detecting, so a detection that ends unknown and runs again is counted again.
    ++gVersion.Detections;
    OSVERSIONINFOA reported {};
    reported.dwOSVersionInfoSize = sizeof(reported);
    // If this call fails, the platform stays 0, which the classifier turns into kWinUnknown.
    GetVersionExA(&reported);
    if (reported.dwPlatformId == VER_PLATFORM_WIN32_NT) {
        DetectNt(reported);
        return;
    }
    WindowsVersionFacts facts { reported.dwPlatformId, reported.dwMajorVersion, reported.dwMinorVersion,
        false, 0 };
    WindowsVersionClass found = SysUtil_ClassifyWindowsVersion(facts);
    gVersion.Type = found.Type;
    gVersion.Architecture = found.Architecture;
    gVersion.IsServer = false;
    // Non-NT systems are counted as administrator without a test.
    gVersion.IsAdmin = true;
    gVersion.Major = reported.dwMajorVersion;
    gVersion.Minor = reported.dwMinorVersion;
    gVersion.Build = reported.dwBuildNumber & 0xFFFF;
}

bool SysUtil_IsWindowsNt()
{
    SysUtil_DetectWindowsVersion();
    // Relies on enum order: every type from kWinNt4 upward is NT, and kWinUnknown (-1) is not.
    return gVersion.Type >= kWinNt4;
}

WindowsVersionType SysUtil_GetWindowsVersionType()
{
    SysUtil_DetectWindowsVersion();
    return gVersion.Type;
}

WinArchitecture SysUtil_GetArchitecture()
{
    SysUtil_DetectWindowsVersion();
    return gVersion.Architecture;
}

bool SysUtil_IsAdmin()
{
    SysUtil_DetectWindowsVersion();
    return gVersion.IsAdmin;
}

std::wstring SysUtil_GetWindowsVersionName()
{
    SysUtil_DetectWindowsVersion();
    return SysUtil_WindowsVersionNameOf(gVersion.Type, gVersion.Architecture, gVersion.IsServer);
}

int SysUtil_WindowsVersionDetections()
{
    // Reads the counter without detecting, so asking never changes it.
    return gVersion.Detections;
}

bool SysUtil_IsMiniNt()
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(
            HKEY_LOCAL_MACHINE, "SYSTEM\\CurrentControlSet\\Control\\MiniNT", 0, KEY_QUERY_VALUE, &key)
        != ERROR_SUCCESS)
        return false;
    // Only whether the key opens matters; none of its values are read.
    RegCloseKey(key);
    return true;
}
