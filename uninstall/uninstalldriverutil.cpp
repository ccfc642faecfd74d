/*
 * Lets this product remove a driver that several products may share. It first reads the product
 * names listed under the driver's Used key in both registry views. It then deletes this product's
 * own entry. When no other product is left, it stops and deletes the service, and failing that it
 * deletes the service key and requests a restart. Control runs from UninstallDriver_Run through
 * SetupProcess_UninstallDriver and SetupProcess_RemoveDriverService, and the driver files are
 * deleted only when that step allows it.
 */
#include "uninstalldriverutil.h"

#include "setupprocessutil.h"
#include "sysfileutil.h"
#include "sysfolderutil.h"
#include "sysregutil.h"
#include "sysserviceutil.h"
#include "sysversionutil.h"

#include <set>
#include <string>

namespace {

const char kMakerKey[] = "Software\\QUON";
const char kServicesKey[] = "System\\CurrentControlSet\\Services";
const char kDriverName[] = "VUVERIZO";
const char kProductName[] = "RIMO";
// Buffer size in characters for one value name: the registry limit of 16383 characters plus the
// terminator, so every name fits.
constexpr DWORD kValueNameRoom = 16384;

std::string UsedKey(const char* driver)
{
    // For kDriverName this gives "Software\QUON\VUVERIZO\Used" under HKLM.
    return std::string(kMakerKey) + "\\" + driver + "\\Used";
}

std::string UpperCase(std::string text)
{
    // CharUpperBuffA needs a valid pointer into the buffer, so an empty string is returned
    // unchanged.
    if (!text.empty())
        CharUpperBuffA(&text[0], static_cast<DWORD>(text.size()));
    return text;
}

// Value names are compared without letter case, as the registry does.
void AddValueNames(const char* driver, REGSAM view, std::set<std::string>& names)
{
    ScopedRegKey key;
    // A nonzero result, such as a missing key, adds no names, and the other view is still read by
    // the caller.
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, UsedKey(driver).c_str(), 0, KEY_READ | view, key.Receive()))
        return;
    std::string name(kValueNameRoom, '\0');
    for (DWORD i = 0;; ++i) {
        // The length is an in/out argument that RegEnumValueA overwrites with the copied length,
        // so it is reset to the full buffer on every pass.
        DWORD length = kValueNameRoom;
        LONG error = RegEnumValueA(key.Get(), i, &name[0], &length, nullptr, nullptr, nullptr, nullptr);
        // ERROR_NO_MORE_ITEMS ends the loop, and any other error also stops it while keeping the
        // names already collected.
        if (error != ERROR_SUCCESS)
            return;
        // The set merges duplicates, so a name written in both views, in any letter case, counts
        // once.
        names.insert(UpperCase(std::string(name.data(), length)));
    }
}

bool StopsCleanly(const char* driver, const uint8_t* restart)
{
    // When a restart is already requested, no stop is tried, and the caller takes the service-key
    // path.
    if (*restart)
        return false;
    DWORD state = SERVICE_STOPPED;
    if (SysUtil_ServiceStop(driver, &state))
        return false;
    // A service that has not yet stopped is polled kDriverStopPolls times, 20 ms apart (about 600
    // ms), and a nonzero wait result counts as not stopped.
    if (state != SERVICE_STOPPED && SetupProcess_WaitServiceStopped(driver, kDriverStopPolls))
        return false;
    return SysUtil_ServiceDelete(driver) == 0;
}

} // namespace

DriverUsage BcSetupReg_GetDriverUsage(const char* driver, const char* product)
{
    std::set<std::string> names;
    AddValueNames(driver, KEY_WOW64_64KEY, names);
    AddValueNames(driver, KEY_WOW64_32KEY, names);
    // With names {"RIMO","OTHER"} the erase removes one and "OTHER" remains, giving
    // SharedWithOthers. With {"OTHER"} it removes nothing, giving NotThisProduct.
    if (names.erase(UpperCase(product)) == 0)
        return DriverUsage::NotThisProduct;
    return names.empty() ? DriverUsage::OnlyThisProduct : DriverUsage::SharedWithOthers;
}

void BcSetupReg_RemoveDriverUser(const char* driver, const char* product)
{
    SysUtil_RegDeleteValueBothViews(HKEY_LOCAL_MACHINE, UsedKey(driver).c_str(), product);
}

void BcSetupReg_DeleteServiceKey(const char* driver)
{
    SysUtil_RegDeleteKeyBothViews(HKEY_LOCAL_MACHINE, kServicesKey, driver);
}

void BcSetup_DeleteDriverFiles(const char* driver)
{
    // Policy: a driver file still loaded stays until someone removes it; the run goes on.
    std::string file = std::string("\\") + driver + ".SYS";
    std::string drivers = SysUtil_GetDriversFolder();
    if (!drivers.empty())
        SysUtil_DeleteFileForced((drivers + file).c_str());
    // Only an x64 system has a SysWOW64 copy to delete.
    if (SysUtil_GetArchitecture() != kArchX64)
        return;
    std::string sysWow64 = SysUtil_GetSysWow64Folder();
    if (!sysWow64.empty())
        SysUtil_DeleteFileForced((sysWow64 + "\\drivers" + file).c_str());
}

SetupStepResult SetupProcess_RemoveDriverService(
    const char* driver, const char* product, uint8_t* restart, uint8_t* deleteFiles)
{
    *deleteFiles = 0;
    if (SetupProcess_Cancelled)
        return ERROR_CANCELLED;
    DriverUsage usage = BcSetupReg_GetDriverUsage(driver, product);
    // This product never installs the driver: without its own value, nothing of the driver is its to touch.
    if (usage == DriverUsage::NotThisProduct)
        return 0;
    // This runs before the shared check, so this product's entry goes in both the shared and the
    // sole-user case.
    BcSetupReg_RemoveDriverUser(driver, product);
    if (usage == DriverUsage::SharedWithOthers)
        return 0;
    // The stop is tried before the maker's driver key is deleted, and that key is deleted whether
    // or not the stop succeeded.
    bool clean = StopsCleanly(driver, restart);
    SysUtil_RegDeleteKeyBothViews(HKEY_LOCAL_MACHINE, kMakerKey, driver);
    if (!clean) {
        // Without its service key the driver is not loaded at the next start.
        BcSetupReg_DeleteServiceKey(driver);
        *restart = 1;
    }
    *deleteFiles = 1;
    return 0;
}

SetupStepResult SetupProcess_UninstallDriver(const char* driver, const char* product, uint8_t* restart)
{
    uint8_t deleteFiles = 0;
    SetupStepResult result = SetupProcess_RemoveDriverService(driver, product, restart, &deleteFiles);
    if (result)
        return result;
    // Files are deleted only when this product was the sole user, including after an unclean stop.
    if (deleteFiles)
        BcSetup_DeleteDriverFiles(driver);
    return 0;
}

SetupStepResult UninstallDriver_Run(uint8_t* restart)
{
    return SetupProcess_UninstallDriver(kDriverName, kProductName, restart);
}
