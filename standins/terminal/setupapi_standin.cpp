// setupapi.dll stand-in: enumerates the HID interfaces of the terminal
// simulator's plugged devices and answers the configuration-manager calls for
// their devnodes. Everything else fails the way the system fails it.
#define _SETUPAPI_
#define _CFGMGR32_
#include <windows.h>

#include <cfgmgr32.h>
#include <setupapi.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "simtable.h"

namespace {

const GUID HidInterfaceGuid
    = { 0x4d1e55b2, 0xf16f, 0x11cf, { 0x88, 0xcb, 0x00, 0x11, 0x11, 0x00, 0x00, 0x30 } };
// Compared when DIGCF_DEVICEINTERFACE is not set, and written as the class of every
// SP_DEVINFO_DATA.
const GUID HidClassGuid = { 0x745a17a0, 0x74d3, 0x11d0, { 0xb6, 0xfe, 0x00, 0xa0, 0xc9, 0x0f, 0x57, 0xda } };

// What an HDEVINFO points to: copies of the table's records taken when the set was made, so later
// table changes do not reach it. Devices[i] and Indexes[i] describe the same member.
struct DeviceSet {
    std::vector<simtable::DeviceRecord> Devices; // in enumeration order
    std::vector<int> Indexes; // their simulator indexes
};

// Guards LiveSets, which the create, destroy and lookup calls may reach from different threads.
std::mutex SetsLock;
// Sets handed out and not yet destroyed.
std::set<DeviceSet*> LiveSets;

// Returns null for any handle not in LiveSets, so INVALID_HANDLE_VALUE, a destroyed set or a
// foreign handle gets ERROR_INVALID_HANDLE from the callers.
DeviceSet* SetOf(HDEVINFO handle)
{
    auto* set = static_cast<DeviceSet*>(handle);
    std::lock_guard<std::mutex> hold(SetsLock);
    return LiveSets.count(set) ? set : nullptr;
}

// Sets the thread's last error and returns FALSE for the BOOL exports.
BOOL Fail(DWORD error)
{
    SetLastError(error);
    return FALSE;
}

// A test that never releases a hold cannot keep its program held for good.
constexpr DWORD HoldBoundMs = 60000;
// How often the hold checks for release and for sent messages. With HoldBoundMs this comes to at
// most about 6000 polls.
constexpr DWORD HoldPollMs = 10;

// Closes the handle when a ScopedEvent leaves scope. unique_ptr never calls it for a null handle,
// so a failed open is never closed.
struct HandleCloser {
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using ScopedEvent = std::unique_ptr<void, HandleCloser>;

// Opens, and never creates, the simulator's named event for this tag. It returns null when the
// simulator has not made that event.
ScopedEvent OpenHoldEvent(const std::string& tag, const char* which, DWORD access)
{
    return ScopedEvent(OpenEventA(access, FALSE, simtable::HoldEventName(tag, which).c_str()));
}

// Holds the caller until the simulator releases it. A message sent to the
// caller's thread meanwhile waits unanswered, as its sender does; the hold
// says so without dispatching it.
void HoldCaller(const std::string& tag)
{
    ScopedEvent held = OpenHoldEvent(tag, "held", EVENT_MODIFY_STATE);
    ScopedEvent release = OpenHoldEvent(tag, "release", SYNCHRONIZE);
    ScopedEvent sent = OpenHoldEvent(tag, "sent", EVENT_MODIFY_STATE);
    // If any of the three events is missing, the caller is not held at all.
    if (!held || !release || !sent)
        return;
    // Tells the simulator that the caller is now waiting.
    SetEvent(held.get());
    const ULONGLONG until = GetTickCount64() + HoldBoundMs;
    // The loop ends once the wait returns anything but a timeout, normally release signalled, or
    // once HoldBoundMs has passed.
    while (WaitForSingleObject(release.get(), HoldPollMs) == WAIT_TIMEOUT && GetTickCount64() < until) {
        // The high word lists what has arrived since the last check. A pending sent message sets
        // sent, and sets it again each poll it stays unread.
        if (HIWORD(GetQueueStatus(QS_SENDMESSAGE)) & QS_SENDMESSAGE)
            SetEvent(sent.get());
    }
}

// The simulator's table as the enumeration sees it, after any hold it asks
// for before the listing.
bool ReadForListing(const std::string& tag, simtable::Table& table)
{
    if (!simtable::Read(tag, table))
        return false;
    // Only BeforeListing holds here. AfterListing is taken up in SetupDiDestroyDeviceInfoList.
    if (table.Hold != simtable::EnumerationHold::BeforeListing)
        return true;
    HoldCaller(tag);
    // Read again, so the listing shows what the simulator changed during the hold, such as a
    // device plugged meanwhile.
    return simtable::Read(tag, table);
}

std::string InterfacePath(const simtable::DeviceRecord& r)
{
    // The device's pipe: a record named dev0 gives \\?\pipe\dev0.
    return std::string("\\\\?\\pipe\\") + r.Name;
}

// The record of a plugged device of the current simulator, by devnode.
bool FindDevNode(DEVINST devInst, simtable::DeviceRecord& record)
{
    int index = simtable::IndexOfDevInst(devInst);
    simtable::Table table;
    // The index is bounded before the table is indexed. The table read is the current simulator's
    // live one, not a set's copy, so devnode calls see changes made after enumeration.
    if (index < 0 || index >= simtable::MaxDevices || !simtable::Read(simtable::CurrentTag(), table))
        return false;
    record = table.Devices[index];
    return record.Defined && record.Plugged;
}

CONFIGRET LookUp(DEVINST devInst, ULONG flags, simtable::DeviceRecord& record)
{
    // Any nonzero flags are rejected before the lookup.
    if (flags)
        return CR_INVALID_FLAG;
    return FindDevNode(devInst, record) ? CR_SUCCESS : CR_NO_SUCH_DEVNODE;
}

// The set member that an SP_DEVINFO_DATA names, or -1.
int MemberOf(const DeviceSet& set, const SP_DEVINFO_DATA* data)
{
    // Matches by DevInst, not by Reserved, so data filled by another set still names this set's
    // member with the same devnode.
    if (!data || data->cbSize != sizeof(SP_DEVINFO_DATA))
        return -1;
    for (size_t i = 0; i < set.Indexes.size(); ++i) {
        if (simtable::DevInstOf(set.Indexes[i]) == data->DevInst)
            return static_cast<int>(i);
    }
    return -1;
}

void FillDevInfo(const DeviceSet& set, size_t member, SP_DEVINFO_DATA* data)
{
    data->ClassGuid = HidClassGuid;
    data->DevInst = simtable::DevInstOf(set.Indexes[member]);
    // Reserved holds the member index. MemberOf does not read it back.
    data->Reserved = member;
}

CONFIGRET GetProperty(
    DEVINST devInst, ULONG property, PULONG type, void* buffer, PULONG length, ULONG flags, bool wide)
{
    // Only length is required; type and buffer may be null.
    if (!length)
        return CR_INVALID_POINTER;
    simtable::DeviceRecord record;
    if (CONFIGRET result = LookUp(devInst, flags, record))
        return result;
    // Only the device description exists; any other property gives CR_NO_SUCH_VALUE.
    if (property != CM_DRP_DEVICEDESC)
        return CR_NO_SUCH_VALUE;
    // A description of six chars gives chars 7: needed 7 bytes narrow, 14 wide.
    size_t chars = std::strlen(record.Description) + 1;
    ULONG needed = static_cast<ULONG>(chars * (wide ? sizeof(WCHAR) : 1));
    if (type)
        *type = REG_SZ;
    // A null buffer is a size query. It, like a short buffer, gets needed in length with
    // CR_BUFFER_SMALL, and type is set either way.
    if (!buffer || *length < needed) {
        *length = needed;
        return CR_BUFFER_SMALL;
    }
    if (wide)
        MultiByteToWideChar(
            CP_ACP, 0, record.Description, -1, static_cast<WCHAR*>(buffer), static_cast<int>(chars));
    else
        std::memcpy(buffer, record.Description, chars);
    *length = needed;
    return CR_SUCCESS;
}

} // namespace

extern "C" {

HDEVINFO WINAPI SetupDiGetClassDevsA(const GUID* classGuid, PCSTR, HWND, DWORD flags)
{
    // A null class GUID is accepted only together with DIGCF_ALLCLASSES.
    if (!classGuid && !(flags & DIGCF_ALLCLASSES)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    const std::string tag = simtable::CurrentTag();
    simtable::Table table;
    // An unreadable table leaves published false. The call then returns a valid empty set instead
    // of failing.
    bool published = ReadForListing(tag, table);
    // Lets the simulator make this call fail with an error of its choice.
    if (published && table.ClassDevsError) {
        SetLastError(table.ClassDevsError);
        return INVALID_HANDLE_VALUE;
    }
    auto* set = new DeviceSet;
    // Which GUID counts depends on DIGCF_DEVICEINTERFACE: the interface GUID without that flag
    // matches nothing, and the set is empty.
    bool hid = classGuid
        && IsEqualGUID(*classGuid, (flags & DIGCF_DEVICEINTERFACE) ? HidInterfaceGuid : HidClassGuid);
    if ((hid || (flags & DIGCF_ALLCLASSES)) && published) {
        for (int i = 0; i < simtable::MaxDevices; ++i) {
            const simtable::DeviceRecord& r = table.Devices[i];
            // Undefined slots are always skipped, and unplugged ones only with DIGCF_PRESENT.
            if (!r.Defined || ((flags & DIGCF_PRESENT) && !r.Plugged))
                continue;
            set->Devices.push_back(r);
            set->Indexes.push_back(i);
        }
    }
    std::lock_guard<std::mutex> hold(SetsLock);
    // Registered before it is returned, so SetOf accepts it at once.
    LiveSets.insert(set);
    return set;
}

BOOL WINAPI SetupDiDestroyDeviceInfoList(HDEVINFO handle)
{
    DeviceSet* set = SetOf(handle);
    if (!set)
        return Fail(ERROR_INVALID_HANDLE);
    {
        std::lock_guard<std::mutex> hold(SetsLock);
        LiveSets.erase(set);
    }
    // The set is gone before any hold, so a held caller already holds no set.
    delete set;
    // The caller has walked the set: what changes now it learns by notice only.
    const std::string tag = simtable::CurrentTag();
    simtable::Table table;
    // The live table decides whether to hold after the listing.
    if (simtable::Read(tag, table) && table.Hold == simtable::EnumerationHold::AfterListing)
        HoldCaller(tag);
    return TRUE;
}

BOOL WINAPI SetupDiEnumDeviceInfo(HDEVINFO handle, DWORD index, PSP_DEVINFO_DATA data)
{
    DeviceSet* set = SetOf(handle);
    if (!set)
        return Fail(ERROR_INVALID_HANDLE);
    if (!data)
        return Fail(ERROR_INVALID_PARAMETER);
    // A wrong cbSize gives ERROR_INVALID_USER_BUFFER, as distinct from a null pointer.
    if (data->cbSize != sizeof(SP_DEVINFO_DATA))
        return Fail(ERROR_INVALID_USER_BUFFER);
    // ERROR_NO_MORE_ITEMS past the last member ends the caller's walk.
    if (index >= set->Devices.size())
        return Fail(ERROR_NO_MORE_ITEMS);
    // A record's EnumError fails only that index; later indexes still enumerate.
    if (set->Devices[index].EnumError)
        return Fail(set->Devices[index].EnumError);
    FillDevInfo(*set, index, data);
    return TRUE;
}

BOOL WINAPI SetupDiEnumDeviceInterfaces(HDEVINFO handle, PSP_DEVINFO_DATA devInfo, const GUID* interfaceGuid,
    DWORD index, PSP_DEVICE_INTERFACE_DATA data)
{
    DeviceSet* set = SetOf(handle);
    if (!set)
        return Fail(ERROR_INVALID_HANDLE);
    if (!interfaceGuid || !data)
        return Fail(ERROR_INVALID_PARAMETER);
    if (data->cbSize != sizeof(SP_DEVICE_INTERFACE_DATA))
        return Fail(ERROR_INVALID_USER_BUFFER);
    // -1 means every member. Otherwise only the member devInfo names is listed.
    int only = -1;
    if (devInfo) {
        only = MemberOf(*set, devInfo);
        if (only < 0)
            return Fail(ERROR_INVALID_PARAMETER);
    }
    // Any other interface class lists nothing.
    if (!IsEqualGUID(*interfaceGuid, HidInterfaceGuid))
        return Fail(ERROR_NO_MORE_ITEMS);
    // Every device has at most one interface: walk them in set order.
    DWORD seen = 0;
    for (size_t member = 0; member < set->Devices.size(); ++member) {
        if (!set->Devices[member].HasInterface || (only >= 0 && static_cast<int>(member) != only))
            continue;
        // index counts only members with an interface. With interfaces on members 0 and 2, index 1
        // gives member 2.
        if (seen++ != index)
            continue;
        data->InterfaceClassGuid = HidInterfaceGuid;
        data->Flags = SPINT_ACTIVE;
        // Stored as member plus one, so zero marks data that no call filled in.
        data->Reserved = member + 1;
        return TRUE;
    }
    return Fail(ERROR_NO_MORE_ITEMS);
}

BOOL WINAPI SetupDiGetDeviceInterfaceDetailA(HDEVINFO handle, PSP_DEVICE_INTERFACE_DATA interfaceData,
    PSP_DEVICE_INTERFACE_DETAIL_DATA_A detail, DWORD detailSize, PDWORD requiredSize,
    PSP_DEVINFO_DATA devInfo)
{
    DeviceSet* set = SetOf(handle);
    if (!set)
        return Fail(ERROR_INVALID_HANDLE);
    // Reserved must name a member of this set, from 1 to its size.
    if (!interfaceData || interfaceData->cbSize != sizeof(SP_DEVICE_INTERFACE_DATA)
        || interfaceData->Reserved == 0 || interfaceData->Reserved > set->Devices.size())
        return Fail(ERROR_INVALID_PARAMETER);
    if (detail && detail->cbSize != sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A))
        return Fail(ERROR_INVALID_USER_BUFFER);
    if (!detail && detailSize)
        return Fail(ERROR_INVALID_USER_BUFFER);
    if (devInfo && devInfo->cbSize != sizeof(SP_DEVINFO_DATA))
        return Fail(ERROR_INVALID_USER_BUFFER);
    size_t member = interfaceData->Reserved - 1;
    std::string path = InterfacePath(set->Devices[member]);
    // The fixed part up to DevicePath, plus the path and its terminator.
    DWORD needed
        = static_cast<DWORD>(offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_A, DevicePath) + path.size() + 1);
    // requiredSize and devInfo are filled before the size check, so a sizing call with null detail
    // gets both along with ERROR_INSUFFICIENT_BUFFER.
    if (requiredSize)
        *requiredSize = needed;
    if (devInfo)
        FillDevInfo(*set, member, devInfo);
    if (!detail || detailSize < needed)
        return Fail(ERROR_INSUFFICIENT_BUFFER);
    std::memcpy(detail->DevicePath, path.c_str(), path.size() + 1);
    return TRUE;
}

CONFIGRET WINAPI CM_Get_DevNode_Status(PULONG status, PULONG problem, DEVINST devInst, ULONG flags)
{
    if (!status || !problem)
        return CR_INVALID_POINTER;
    *status = 0;
    *problem = 0;
    simtable::DeviceRecord record;
    if (CONFIGRET result = LookUp(devInst, flags, record))
        return result;
    *status = DN_DRIVER_LOADED | DN_HAS_PROBLEM;
    *problem = CM_PROB_FAILED_START;
    // A plugged device that is not started reports a failed start as its problem.
    if (record.Started) {
        *status = DN_DRIVER_LOADED | DN_STARTED | DN_DISABLEABLE | DN_REMOVABLE;
        *problem = 0;
    }
    return CR_SUCCESS;
}

CONFIGRET WINAPI CM_Get_DevNode_Registry_PropertyA(
    DEVINST devInst, ULONG property, PULONG type, PVOID buffer, PULONG length, ULONG flags)
{
    return GetProperty(devInst, property, type, buffer, length, flags, false);
}

CONFIGRET WINAPI CM_Get_DevNode_Registry_PropertyW(
    DEVINST devInst, ULONG property, PULONG type, PVOID buffer, PULONG length, ULONG flags)
{
    return GetProperty(devInst, property, type, buffer, length, flags, true);
}

// The simulated devnodes have no relatives, ids or controls of their own.

CONFIGRET WINAPI CM_Get_Child(PDEVINST relative, DEVINST, ULONG)
{
    // Child, sibling and parent all end here. Every devnode reports no relative, with the output
    // set to 0.
    if (!relative)
        return CR_INVALID_POINTER;
    *relative = 0;
    return CR_NO_SUCH_DEVNODE;
}

CONFIGRET WINAPI CM_Get_Sibling(PDEVINST relative, DEVINST devInst, ULONG flags)
{
    return CM_Get_Child(relative, devInst, flags);
}

CONFIGRET WINAPI CM_Get_Parent(PDEVINST relative, DEVINST devInst, ULONG flags)
{
    return CM_Get_Child(relative, devInst, flags);
}

CONFIGRET WINAPI CM_Locate_DevNodeA(PDEVINST devInst, DEVINSTID_A, ULONG)
{
    // Locating never finds a devnode, not even a simulator one. Simulator devnodes are reached
    // only through enumeration.
    if (!devInst)
        return CR_INVALID_POINTER;
    *devInst = 0;
    return CR_NO_SUCH_DEVNODE;
}

CONFIGRET WINAPI CM_Locate_DevNodeW(PDEVINST devInst, DEVINSTID_W, ULONG)
{
    if (!devInst)
        return CR_INVALID_POINTER;
    *devInst = 0;
    return CR_NO_SUCH_DEVNODE;
}

CONFIGRET WINAPI CM_Get_Device_IDA(DEVINST, PSTR buffer, ULONG length, ULONG)
{
    if (!buffer || !length)
        return CR_INVALID_POINTER;
    // Leaves the caller an empty string along with the failure.
    buffer[0] = 0;
    return CR_NO_SUCH_DEVNODE;
}

CONFIGRET WINAPI CM_Get_Device_ID_Size(PULONG length, DEVINST, ULONG)
{
    if (!length)
        return CR_INVALID_POINTER;
    *length = 0;
    return CR_NO_SUCH_DEVNODE;
}

CONFIGRET WINAPI CM_Request_Device_EjectA(
    DEVINST, PPNP_VETO_TYPE vetoType, LPSTR vetoName, ULONG vetoLength, ULONG)
{
    // Every eject is vetoed by the device, with an empty veto name.
    if (vetoType)
        *vetoType = PNP_VetoDevice;
    if (vetoName && vetoLength)
        vetoName[0] = 0;
    return CR_REMOVE_VETOED;
}

CONFIGRET WINAPI CM_Query_And_Remove_SubTreeA(
    DEVINST devInst, PPNP_VETO_TYPE vetoType, LPSTR vetoName, ULONG vetoLength, ULONG flags)
{
    return CM_Request_Device_EjectA(devInst, vetoType, vetoName, vetoLength, flags);
}

CONFIGRET WINAPI CM_Query_Remove_SubTree(DEVINST, ULONG)
{
    return CR_REMOVE_VETOED;
}

CONFIGRET WINAPI CM_Remove_SubTree(DEVINST, ULONG)
{
    // Changes to devnodes are refused with CR_ACCESS_DENIED, here and in every later call.
    return CR_ACCESS_DENIED;
}

CONFIGRET WINAPI CM_Set_DevNode_Registry_PropertyA(DEVINST, ULONG, PCVOID, ULONG, ULONG)
{
    return CR_ACCESS_DENIED;
}

CONFIGRET WINAPI CM_Set_DevNode_Registry_PropertyW(DEVINST, ULONG, PCVOID, ULONG, ULONG)
{
    return CR_ACCESS_DENIED;
}

CONFIGRET WINAPI CM_Enable_DevNode(DEVINST, ULONG)
{
    return CR_ACCESS_DENIED;
}

CONFIGRET WINAPI CM_Disable_DevNode(DEVINST, ULONG)
{
    return CR_ACCESS_DENIED;
}

} // extern "C"
