/*
 * Loads the configuration manager's entry points by name on first use into one table. Each wrapper
 * fetches its entry through Entry, which loads on demand, and returns CR_CALL_NOT_IMPLEMENTED when
 * the module or that entry is missing. The property readers call twice: once for size and type,
 * then into a zeroed buffer that has room for a wide terminator.
 */
#include "cfgmgrfun.h"

#include <new>

#include "strutil.h"
#include "syslibtable.h"
#include "sysversionutil.h"

namespace {

// The order must match EntryNames one to one; CfgMgrEntry_Count sizes both arrays.
enum CfgMgrEntry : int {
    CfgMgrEntry_GetDevNodeStatus,
    CfgMgrEntry_GetChild,
    CfgMgrEntry_GetSibling,
    CfgMgrEntry_GetParent,
    CfgMgrEntry_LocateDevNodeA,
    CfgMgrEntry_LocateDevNodeW,
    CfgMgrEntry_GetDeviceIdA,
    CfgMgrEntry_GetDeviceIdSize,
    CfgMgrEntry_RequestDeviceEjectA,
    CfgMgrEntry_QueryAndRemoveSubTreeA,
    CfgMgrEntry_QueryRemoveSubTree,
    CfgMgrEntry_RemoveSubTree,
    CfgMgrEntry_GetDevNodeRegistryPropertyA,
    CfgMgrEntry_GetDevNodeRegistryPropertyW,
    CfgMgrEntry_SetDevNodeRegistryPropertyA,
    CfgMgrEntry_SetDevNodeRegistryPropertyW,
    CfgMgrEntry_EnableDevNode,
    CfgMgrEntry_DisableDevNode,
    CfgMgrEntry_Count
};

const char* const EntryNames[CfgMgrEntry_Count] = {
    "CM_Get_DevNode_Status",
    "CM_Get_Child",
    "CM_Get_Sibling",
    "CM_Get_Parent",
    "CM_Locate_DevNodeA",
    "CM_Locate_DevNodeW",
    "CM_Get_Device_IDA",
    "CM_Get_Device_ID_Size",
    "CM_Request_Device_EjectA",
    "CM_Query_And_Remove_SubTreeA",
    "CM_Query_Remove_SubTree",
    "CM_Remove_SubTree",
    "CM_Get_DevNode_Registry_PropertyA",
    "CM_Get_DevNode_Registry_PropertyW",
    "CM_Set_DevNode_Registry_PropertyA",
    "CM_Set_DevNode_Registry_PropertyW",
    "CM_Enable_DevNode",
    "CM_Disable_DevNode",
};

struct CfgMgrApi {
    HMODULE Module;
    FARPROC Entries[CfgMgrEntry_Count];
};

// Null until a load succeeds; once set, it stays loaded.
CfgMgrApi* Api = nullptr;

using GetPropertyFn = CONFIGRET(WINAPI*)(DEVINST, ULONG, PULONG, PVOID, PULONG, ULONG);

// Loads on each call if needed, so any wrapper may be the first caller; the cast goes through
// void* because FARPROC is itself a function pointer type.
template <class Fn> Fn Entry(CfgMgrEntry entry)
{
    if (!CfgMgr_Load())
        return nullptr;
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(Api->Entries[entry]));
}

void CfgMgr_LoadFunctions(CfgMgrApi& api)
{
    // A name the module lacks leaves its slot null, which the wrappers report as not implemented.
    for (int i = 0; i < CfgMgrEntry_Count; ++i)
        api.Entries[i] = GetProcAddress(api.Module, EntryNames[i]);
}

// Both property readers: learn length and type, then read into a buffer with
// room for a terminator of the widest character.
void* GetProperty(GetPropertyFn call, DEVINST devInst, ULONG property, ULONG expectedType, ULONG* length)
{
    if (!devInst || !call)
        return nullptr;
    ULONG type = 0;
    ULONG size = 0;
    // The first call has no buffer and serves only for size and type; its result is not checked,
    // since a size of 0 rejects it below.
    call(devInst, property, &type, nullptr, &size, 0);
    if (size == 0 || type != expectedType)
        return nullptr;
    // Example: a 10-byte property gets 12 zeroed bytes, so even a wide string without its own
    // terminator ends in a zero.
    void* buffer = SysUtil_AllocZeroed(size + sizeof(wchar_t));
    if (!buffer)
        return nullptr;
    ULONG read = size;
    if (call(devInst, property, &type, buffer, &read, 0) != CR_SUCCESS) {
        SysUtil_FreeMem(buffer);
        return nullptr;
    }
    // The length reported is what the second call read, not the size of the buffer.
    if (length)
        *length = read;
    return buffer;
}

} // namespace

bool CfgMgr_Load()
{
    if (Api)
        return true;
    // The braces value-initialize the table, so every entry starts null.
    auto* api = new (std::nothrow) CfgMgrApi {};
    if (!api)
        return false;
    api->Module = SysLib_LoadSystemModule(SysUtil_IsWindowsNt() ? "SETUPAPI.DLL" : "CFGMGR32.DLL");
    if (!api->Module) {
        delete api;
        return false;
    }
    CfgMgr_LoadFunctions(*api);
    // Published only when complete, so a failed load leaves Api null and the next call tries
    // again.
    Api = api;
    return true;
}

CONFIGRET CfgMgr_CallGetDevNodeStatus(PULONG status, PULONG problem, DEVINST devInst, ULONG flags)
{
    auto call = Entry<CONFIGRET(WINAPI*)(PULONG, PULONG, DEVINST, ULONG)>(CfgMgrEntry_GetDevNodeStatus);
    return call ? call(status, problem, devInst, flags) : CR_CALL_NOT_IMPLEMENTED;
}

CONFIGRET CfgMgr_CallGetDevNodeRegistryPropertyA(
    DEVINST devInst, ULONG property, PULONG type, PVOID buffer, PULONG length, ULONG flags)
{
    auto call = Entry<GetPropertyFn>(CfgMgrEntry_GetDevNodeRegistryPropertyA);
    return call ? call(devInst, property, type, buffer, length, flags) : CR_CALL_NOT_IMPLEMENTED;
}

CONFIGRET CfgMgr_CallGetDevNodeRegistryPropertyW(
    DEVINST devInst, ULONG property, PULONG type, PVOID buffer, PULONG length, ULONG flags)
{
    auto call = Entry<GetPropertyFn>(CfgMgrEntry_GetDevNodeRegistryPropertyW);
    return call ? call(devInst, property, type, buffer, length, flags) : CR_CALL_NOT_IMPLEMENTED;
}

ULONG CfgMgr_GetDevNodeStatus(DEVINST devInst)
{
    ULONG status = 0;
    ULONG problem = 0;
    // Any failure reads as status 0, so CfgMgr_IsDevNodeStarted answers false.
    if (CfgMgr_CallGetDevNodeStatus(&status, &problem, devInst, 0) != CR_SUCCESS)
        return 0;
    return status;
}

bool CfgMgr_IsDevNodeStarted(DEVINST devInst)
{
    return (CfgMgr_GetDevNodeStatus(devInst) & DN_STARTED) != 0;
}

char* CfgMgr_GetDevNodePropertyA(DEVINST devInst, ULONG property, ULONG expectedType, ULONG* length)
{
    return static_cast<char*>(GetProperty(Entry<GetPropertyFn>(CfgMgrEntry_GetDevNodeRegistryPropertyA),
        devInst, property, expectedType, length));
}

wchar_t* CfgMgr_GetDevNodePropertyW(DEVINST devInst, ULONG property, ULONG expectedType, ULONG* length)
{
    return static_cast<wchar_t*>(GetProperty(Entry<GetPropertyFn>(CfgMgrEntry_GetDevNodeRegistryPropertyW),
        devInst, property, expectedType, length));
}
