#pragma once

#include "setupstepresult.h"

#include <cstdint>

// The shared driver service of the maker's products. Each product that uses
// the driver records a value named after itself under
// HKLM\Software\QUON\{driver}\Used.

enum class DriverUsage {
    // No value of this product: the driver is not this product's to remove.
    NotThisProduct,
    // This product's value and another product's.
    SharedWithOthers,
    // This product's value and no other.
    OnlyThisProduct,
};

// The values of the Used key in both registry views taken together (a
// value may have been written in either view).
DriverUsage BcSetupReg_GetDriverUsage(const char* driver, const char* product);
void BcSetupReg_RemoveDriverUser(const char* driver, const char* product);
void BcSetupReg_DeleteServiceKey(const char* driver);
// Files of the driver in the native drivers folder and, on x64, in SysWOW64\drivers.
void BcSetup_DeleteDriverFiles(const char* driver);

// Removes the driver when this product is its only user; a service that does
// not stop in time or cannot be deleted has its service key deleted instead
// and sets *restart. 1223 when the cancel flag is set on entry, else 0.
SetupStepResult SetupProcess_RemoveDriverService(
    const char* driver, const char* product, uint8_t* restart, uint8_t* deleteFiles);
SetupStepResult SetupProcess_UninstallDriver(const char* driver, const char* product, uint8_t* restart);
// The product's own driver step.
SetupStepResult UninstallDriver_Run(uint8_t* restart);

// Polls of the wait for the stopped service (20 ms apart).
constexpr int kDriverStopPolls = 30;
