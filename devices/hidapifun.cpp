/*
 * Loads HID.DLL from the system directory into one process-wide table of entry points and wraps
 * the used entries so that a missing DLL or entry gives the wrapper's failure value.
 * WinHid_LoadApi fills the table once, Entry loads on demand and casts the stored address to the
 * signature the caller names, and WinHid_FreeApi unloads the DLL and clears the table so that a
 * later call loads it again.
 */
#include "hidapifun.h"
#include "syslibtable.h"

#include <new>

namespace {

// Indexed by WinHidEntry: the order must match the enum, since WinHid_LoadFunctions pairs names
// and entries by position.
const char* const EntryNames[WinHidEntry_Count] = {
    "HidD_GetHidGuid",
    "HidD_FlushQueue",
    "HidD_GetAttributes",
    "HidD_GetFeature",
    "HidD_SetFeature",
    "HidD_GetInputReport",
    "HidD_SetOutputReport",
    "HidD_GetNumInputBuffers",
    "HidD_GetPreparsedData",
    "HidD_FreePreparsedData",
    "HidP_GetCaps",
    "HidD_GetManufacturerString",
    "HidD_GetProductString",
    "HidD_GetSerialNumberString",
};

struct WinHidApi {
    HMODULE Module;
    FARPROC Entries[WinHidEntry_Count];
};

// Null until a load succeeds, and again after WinHid_FreeApi.
WinHidApi* Api = nullptr;

template <class Fn> Fn Entry(WinHidEntry entry)
{
    // Loading here means no wrapper needs a setup call first.
    if (!WinHid_LoadApi())
        return nullptr;
    // Through void* so the compiler accepts the change of function type.
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(Api->Entries[entry]));
}

} // namespace

void WinHid_LoadFunctions(HMODULE module, FARPROC (&entries)[WinHidEntry_Count])
{
    for (int i = 0; i < WinHidEntry_Count; ++i)
        entries[i] = GetProcAddress(module, EntryNames[i]);
}

bool WinHid_LoadApi()
{
    if (Api)
        return true;
    auto* api = new (std::nothrow) WinHidApi {};
    if (!api)
        return false;
    // System32 only: HID.DLL is no known DLL, so a plain search would take a
    // same-named file beside the program first.
    api->Module = SysLib_LoadSystemModule("HID.DLL");
    // The table is published only after the module has loaded, so a failed load leaves Api null
    // and a later call tries again.
    if (!api->Module) {
        delete api;
        return false;
    }
    WinHid_LoadFunctions(api->Module, api->Entries);
    Api = api;
    return true;
}

void WinHid_FreeApi()
{
    if (!Api)
        return;
    // FreeLibrary makes every cached entry invalid, which is why Api is deleted and nulled right
    // after.
    FreeLibrary(Api->Module);
    delete Api;
    Api = nullptr;
}

bool WinHid_GetHidGuid(GUID* guid)
{
    auto call = Entry<void(WINAPI*)(LPGUID)>(WinHidEntry_GetHidGuid);
    if (!call)
        return false;
    call(guid);
    return true;
}

bool WinHid_GetAttributes(HANDLE handle, HIDD_ATTRIBUTES* attributes)
{
    auto call = Entry<BOOLEAN(WINAPI*)(HANDLE, PHIDD_ATTRIBUTES)>(WinHidEntry_GetAttributes);
    return call && call(handle, attributes);
}

bool WinHid_GetPreparsedData(HANDLE handle, PHIDP_PREPARSED_DATA* preparsed)
{
    auto call = Entry<BOOLEAN(WINAPI*)(HANDLE, PHIDP_PREPARSED_DATA*)>(WinHidEntry_GetPreparsedData);
    return call && call(handle, preparsed);
}

bool WinHid_FreePreparsedData(PHIDP_PREPARSED_DATA preparsed)
{
    auto call = Entry<BOOLEAN(WINAPI*)(PHIDP_PREPARSED_DATA)>(WinHidEntry_FreePreparsedData);
    return call && call(preparsed);
}

NTSTATUS WinHid_GetCaps(PHIDP_PREPARSED_DATA preparsed, HIDP_CAPS* caps)
{
    auto call = Entry<NTSTATUS(WINAPI*)(PHIDP_PREPARSED_DATA, PHIDP_CAPS)>(WinHidEntry_GetCaps);
    // With no entry, the wrapper reports the same status as invalid preparsed data.
    return call ? call(preparsed, caps) : WinHid_StatusInvalidPreparsedData;
}
