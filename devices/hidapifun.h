#pragma once

#include <windows.h>

// These headers declare their functions without C linkage; only the types are used here.
extern "C" {
#include <hidsdi.h>
}

// HID.DLL is loaded at run time into a process-wide table; every wrapper loads
// it on first use and returns its failure value when the DLL or the entry is
// missing. Main thread only.
enum WinHidEntry : int {
    WinHidEntry_GetHidGuid,
    WinHidEntry_FlushQueue,
    WinHidEntry_GetAttributes,
    WinHidEntry_GetFeature,
    WinHidEntry_SetFeature,
    WinHidEntry_GetInputReport,
    WinHidEntry_SetOutputReport,
    WinHidEntry_GetNumInputBuffers,
    WinHidEntry_GetPreparsedData,
    WinHidEntry_FreePreparsedData,
    WinHidEntry_GetCaps,
    WinHidEntry_GetManufacturerString,
    WinHidEntry_GetProductString,
    WinHidEntry_GetSerialNumberString,
    WinHidEntry_Count
};

constexpr NTSTATUS WinHid_StatusInvalidPreparsedData = static_cast<NTSTATUS>(0xC0110001);

bool WinHid_LoadApi();
// Unloads the DLL; the next wrapper call loads it again.
void WinHid_FreeApi();
// Fills the entries from a loaded module; a missing name leaves its entry null.
void WinHid_LoadFunctions(HMODULE module, FARPROC (&entries)[WinHidEntry_Count]);

bool WinHid_GetHidGuid(GUID* guid);
bool WinHid_GetAttributes(HANDLE handle, HIDD_ATTRIBUTES* attributes);
bool WinHid_GetPreparsedData(HANDLE handle, PHIDP_PREPARSED_DATA* preparsed);
bool WinHid_FreePreparsedData(PHIDP_PREPARSED_DATA preparsed);
NTSTATUS WinHid_GetCaps(PHIDP_PREPARSED_DATA preparsed, HIDP_CAPS* caps);
