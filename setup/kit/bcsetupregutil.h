#pragma once

#include "setupstepresult.h"

#include <string>

// The product's registry entries (HKLM unless said otherwise).

// "Version" (REG_DWORD) of Software\QUON\{product}; 0 when missing or of another type.
DWORD BcSetupReg_ReadVersion(const char* product);
// "UninstallString" of the product's uninstall entry; empty when missing.
std::string BcSetupReg_ReadUninstallString(const char* product);
// The same value as the registry holds it, not narrowed to the ANSI code page.
std::wstring BcSetupReg_ReadUninstallStringW(const char* product);
SetupStepResult BcSetupReg_DeleteUninstallKey(const char* product);
// Deletes the value from HKLM's and then HKCU's Run key; the HKCU result.
SetupStepResult BcSetupReg_DeleteRunValue(const char* name);
bool BcSetupReg_SetRunOnceValue(const char* name, const char* data);
// The run-once value's data; empty when missing.
std::string BcSetupReg_ReadRunOnceValue(const char* name);
// Deletes Software\QUON\{product} in both views, then Software\QUON when it
// has no sub-key left; the result of that last deletion.
SetupStepResult BcSetupReg_DeleteProductKey(const char* product);
