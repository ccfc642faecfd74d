#include "devicemanager.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "cfgmgrfun.h"
#include "strutil.h"
#include "sysversionutil.h"

#ifdef RIMO_32BIT
static_assert(sizeof(SP_DEVINFO_DATA) == 28, "SP_DEVINFO_DATA layout");
static_assert(sizeof(SP_DEVICE_INTERFACE_DATA) == 28, "SP_DEVICE_INTERFACE_DATA layout");
static_assert(sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A) == 5, "SP_DEVICE_INTERFACE_DETAIL_DATA_A layout");
static_assert(sizeof(DEV_BROADCAST_DEVICEINTERFACE_A) == 32, "DEV_BROADCAST_DEVICEINTERFACE_A layout");
#endif

// Registration goes through these pointers, so whatever is assigned to them receives each register
// and unregister call made here.
DeviceRegisterNotificationFn DeviceRegisterNotification = RegisterDeviceNotificationA;
DeviceUnregisterNotificationFn DeviceUnregisterNotification = UnregisterDeviceNotification;

namespace {

// DeviceManager_MaxLists slots, of which the first ListCount are used; null until the first
// DeviceManager_AddList.
clDeviceList** Lists = nullptr;
int ListCount = 0;
// While set, DeviceManager_Poll spends each call on DeviceManager_Rescan instead of the callback.
uint8_t RescanPending = 0;
// Polls still to wait before a scheduled rescan runs; each new schedule restarts it, so a burst of
// notices leads to one rescan.
uint32_t Countdown = 0;
HDEVNOTIFY HidNotification = nullptr;
GUID HidGuid {};
// A rescan before the first start would enumerate with a GUID never read.
bool HidGuidKnown = false;

bool IsRegistered(const clDeviceList* list)
{
    for (int i = 0; i < ListCount; ++i) {
        if (Lists[i] == list)
            return true;
    }
    return false;
}

bool HasDevicePrefix(const char* text)
{
    // Callers check the length first, since this reads the first four characters without any
    // bound.
    return text[0] == '\\' && text[1] == '\\' && (text[2] == '?' || text[2] == '.') && text[3] == '\\';
}

char* UpperCopy(const char* text)
{
    size_t length = std::strlen(text);
    // The zeroed allocation supplies the terminator.
    auto* copy = static_cast<char*>(SysUtil_AllocZeroed(length + 1));
    if (!copy)
        return nullptr;
    for (size_t i = 0; i < length; ++i)
        copy[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
    return copy;
}

// The path of a device's first interface of the class that yields one; null when none does.
char* FirstInterfacePath(HDEVINFO set, SP_DEVINFO_DATA& info, const GUID& classGuid)
{
    // Interfaces whose path cannot be opened are passed over; the search ends at the first index
    // that fails.
    for (DWORD index = 0;; ++index) {
        SP_DEVICE_INTERFACE_DATA data;
        if (DeviceManager_EnumDeviceInterface(set, &info, classGuid, index, &data) != ERROR_SUCCESS)
            return nullptr;
        if (char* path = DeviceManager_GetInterfacePath(set, &data, true))
            return path;
    }
}

void AddDevice(
    clDeviceList* list, HDEVINFO set, SP_DEVINFO_DATA& info, const GUID& classGuid, DeviceFactory factory)
{
    // A devnode that is not started, or is already listed and not Removed, adds nothing.
    if (!CfgMgr_IsDevNodeStarted(info.DevInst) || DeviceList_FindByDevInst(list, info.DevInst))
        return;
    // Each device's own interfaces: pairing device i with interface i of the
    // whole set holds only while every device has exactly one.
    char* path = FirstInterfacePath(set, info, classGuid);
    // A device without an accessible interface is still added, with no path, and is then known by
    // its devnode alone.
    if (path && DeviceList_FindByPath(list, path)) {
        SysUtil_FreeMem(path);
        return;
    }
    // path is freed on each early return; past this point it goes to SetPath.
    clDevice* device = factory();
    if (!device) {
        SysUtil_FreeMem(path);
        return;
    }
    // Appending sets the owner and marks the device Arrived before its devnode and path are filled
    // in.
    DeviceList_Append(list, device);
    device->DevInst = info.DevInst;
    if (path)
        device->SetPath(path);
}

// The started members of a present set: their devnodes and, only when a listed
// device lacks a devnode, their interface paths (not opened).
struct PresentMembers {
    std::vector<DWORD> DevInsts;
    std::vector<std::string> Paths;
};

bool HasDeviceWithoutDevInst(clDeviceList* list)
{
    // Only such a device needs interface paths to be judged, so the walk collects them only in
    // that case.
    for (clQuonObject* member = list->First(); member; member = member->Next) {
        auto* device = static_cast<clDevice*>(member);
        if (!device->IsRemoved() && !device->DevInst && device->Path)
            return true;
    }
    return false;
}

void AddInterfacePaths(
    HDEVINFO set, SP_DEVINFO_DATA& info, const GUID& classGuid, std::vector<std::string>& paths)
{
    for (DWORD index = 0;; ++index) {
        SP_DEVICE_INTERFACE_DATA data;
        if (DeviceManager_EnumDeviceInterface(set, &info, classGuid, index, &data) != ERROR_SUCCESS)
            return;
        if (char* path = DeviceManager_GetInterfacePath(set, &data, false)) {
            paths.emplace_back(path);
            SysUtil_FreeMem(path);
        }
    }
}

// False when the walk failed before ERROR_NO_MORE_ITEMS: what is missing is then unknown.
bool WalkPresentMembers(HDEVINFO set, const GUID& classGuid, bool withPaths, PresentMembers& present)
{
    for (DWORD index = 0;; ++index) {
        SP_DEVINFO_DATA info;
        DWORD error = DeviceManager_EnumDeviceInfo(set, index, &info);
        if (error == ERROR_NO_MORE_ITEMS)
            return true;
        // Any error other than the end of the set abandons the walk, since a partial set would
        // make present devices look missing.
        if (error != ERROR_SUCCESS)
            return false;
        // Devnodes that are not started are left out, so a listed device whose node stopped counts
        // as missing.
        if (!CfgMgr_IsDevNodeStarted(info.DevInst))
            continue;
        present.DevInsts.push_back(info.DevInst);
        if (withPaths)
            AddInterfacePaths(set, info, classGuid, present.Paths);
    }
}

bool IsPresent(const clDevice& device, const PresentMembers& present)
{
    // A known devnode decides alone; the path, compared ignoring case, is used only for a device
    // without one.
    if (device.DevInst)
        return std::find(present.DevInsts.begin(), present.DevInsts.end(), device.DevInst)
            != present.DevInsts.end();
    for (const std::string& path : present.Paths) {
        if (_stricmp(path.c_str(), device.Path) == 0)
            return true;
    }
    return false;
}

// The system sends a removal notice with a time-out, so a window busy at that
// moment never gets it; the device would stay listed, and its re-plug at the
// same devnode or path would be skipped as already there. A walk that saw the
// whole present set marks such a device Removed, as its notice would have.
void MarkMissingRemoved(clDeviceList* list, HDEVINFO set, const GUID& classGuid)
{
    PresentMembers present;
    bool walked = false;
    try {
        // The vectors can throw bad_alloc while collecting.
        walked = WalkPresentMembers(set, classGuid, HasDeviceWithoutDevInst(list), present);
    } catch (const std::bad_alloc&) {
        return; // without the whole set nothing can be told missing
    }
    if (!walked)
        return;
    for (clQuonObject* member = list->First(); member; member = member->Next) {
        auto* device = static_cast<clDevice*>(member);
        // A device known by neither devnode nor path cannot be told missing.
        if (device->IsRemoved() || (!device->DevInst && !device->Path))
            continue;
        if (!IsPresent(*device, present))
            device->SetRemoved();
    }
}

void EnumInterfaces(
    clDeviceList* list, const GUID& classGuid, DWORD flags, DeviceFactory factory, bool markMissing)
{
    if (!list)
        return;
    // The set holds only present devices when flags include DIGCF_PRESENT; without it, absence
    // proves nothing, hence the check below.
    HDEVINFO set = SetupDiGetClassDevsA(&classGuid, nullptr, nullptr, flags);
    if (set == INVALID_HANDLE_VALUE)
        return;
    // Before the additions, so that a device plugged again at a missing one's place is added anew.
    if (markMissing && (flags & DIGCF_PRESENT))
        MarkMissingRemoved(list, set, classGuid);
    // An index that fails with another error is skipped, and the walk goes on to the next.
    for (DWORD index = 0;; ++index) {
        SP_DEVINFO_DATA info;
        DWORD error = DeviceManager_EnumDeviceInfo(set, index, &info);
        if (error == ERROR_NO_MORE_ITEMS)
            break;
        if (error == ERROR_SUCCESS)
            AddDevice(list, set, info, classGuid, factory);
    }
    SetupDiDestroyDeviceInfoList(set);
}

// The live device that an interface or devnode broadcast names, or null.
clDevice* FindBroadcastDevice(const ParsedBroadcast& parsed)
{
    if (parsed.Kind == BroadcastKind::DevNode)
        return DeviceManager_FindByDevInst(parsed.DevNode);
    if (parsed.Kind != BroadcastKind::Interface)
        return nullptr;
    // The notification may carry the name in either form.
    if (clDevice* device = DeviceManager_FindByNameA(static_cast<const char*>(parsed.Name), parsed.NameBytes))
        return device;
    // Reached when the narrow read matched nothing: a wide name's zero high byte ends the narrow
    // read after one character, too short for the prefix check.
    return DeviceManager_FindByNameW(
        static_cast<const wchar_t*>(parsed.Name), parsed.NameBytes / sizeof(wchar_t));
}

void UnregisterHidNotification()
{
    if (HidNotification)
        DeviceUnregisterNotification(HidNotification);
    // Cleared in both cases, so a second call does nothing.
    HidNotification = nullptr;
}

} // namespace

clDeviceList* HidList_New()
{
    return new (std::nothrow) clDeviceList(DeviceKindHid);
}

clDevice* HidList_NewDevice()
{
    return new (std::nothrow) clWinHid;
}

bool DeviceManager_AddList(clDeviceList* list)
{
    if (!list)
        return false;
    if (!Lists) {
        // Done on the first add only: version detection and the configuration manager come first,
        // and a rescan is marked pending at once.
        SysUtil_DetectWindowsVersion();
        CfgMgr_Load();
        // The trailing () sets every slot to null.
        Lists = new (std::nothrow) clDeviceList*[DeviceManager_MaxLists]();
        if (!Lists)
            return false;
        ListCount = 0;
        RescanPending = 1;
        Countdown = 0;
    }
    // Registered twice, the list would be deleted twice by DeviceManager_Free.
    if (ListCount >= DeviceManager_MaxLists || IsRegistered(list))
        return false;
    Lists[ListCount++] = list;
    return true;
}

void DeviceManager_Start(HWND window)
{
    if (!Lists)
        return;
    // A start runs the full enumeration itself, so a rescan scheduled earlier is dropped.
    RescanPending = 0;
    Countdown = 0;
    for (int i = 0; i < ListCount; ++i) {
        if (Lists[i]->Kind == DeviceKindHid)
            HidList_Start(Lists[i], window);
    }
}

void HidList_Start(clDeviceList* list, HWND window)
{
    // Reset so that a failed read leaves a zero GUID rather than the previous one.
    HidGuid = GUID {};
    HidGuidKnown = WinHid_GetHidGuid(&HidGuid);
    // Devices listed already are left as they are: only a rescan marks missing ones.
    if (HidGuidKnown)
        DeviceList_EnumInterfaces(list, HidGuid, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE, HidList_NewDevice);
    if (!window)
        return;
    // A second start replaces the registration; the first must not outlive it.
    UnregisterHidNotification();
    HidNotification = DeviceManager_RegisterNotification(window, HidGuid);
}

void HidList_Rescan(clDeviceList* list)
{
    if (HidGuidKnown)
        DeviceList_RescanInterfaces(list, HidGuid, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE, HidList_NewDevice);
}

void HidList_Stop()
{
    UnregisterHidNotification();
    HidGuidKnown = false;
    WinHid_FreeApi();
}

void DeviceManager_Free()
{
    if (!Lists)
        return;
    for (int i = 0; i < ListCount; ++i) {
        if (Lists[i]->Kind == DeviceKindHid)
            HidList_Stop();
        // The table owns the registered lists, which is why DeviceManager_AddList refuses a list
        // twice.
        delete Lists[i];
        Lists[i] = nullptr;
    }
    ListCount = 0;
    delete[] Lists;
    Lists = nullptr;
    // Reset so that a later DeviceManager_AddList sets everything up again.
    RescanPending = 0;
    Countdown = 0;
}

HDEVNOTIFY DeviceManager_RegisterNotification(HWND window, const GUID& classGuid)
{
    if (!window)
        return nullptr;
    DEV_BROADCAST_DEVICEINTERFACE_A filter;
    std::memset(&filter, 0, sizeof filter);
    filter.dbcc_size = sizeof filter;
    filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    // The filter limits the broadcasts to interfaces of classGuid.
    filter.dbcc_classguid = classGuid;
    return DeviceRegisterNotification(window, &filter, DEVICE_NOTIFY_WINDOW_HANDLE);
}

void DeviceManager_HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // WM_POWERBROADCAST needs nothing here; everything else is not ours.
    if (message == WM_DEVICECHANGE)
        DeviceManager_OnDeviceChange(wParam, lParam);
}

void DeviceManager_OnDeviceChange(WPARAM event, LPARAM data)
{
    // lParam may be 0, as DBT_DEVNODES_CHANGED carries no data; the parse checks for null before
    // reading.
    const auto* header = reinterpret_cast<const DEV_BROADCAST_HDR*>(data);
    switch (event) {
    case DBT_DEVNODES_CHANGED:
        DeviceManager_ScheduleRescan();
        break;
    case DBT_DEVICEARRIVAL:
        DeviceManager_OnDeviceArrival(header);
        break;
    case DBT_DEVICEREMOVECOMPLETE:
        DeviceManager_OnDeviceRemoveComplete(header);
        break;
    default:
        break;
    }
}

ParsedBroadcast DeviceManager_ParseBroadcast(const DEV_BROADCAST_HDR* header)
{
    ParsedBroadcast parsed;
    // Each type is accepted only when the stated size covers its structure; otherwise Kind stays
    // at its default.
    if (!header || header->dbch_size < sizeof(DEV_BROADCAST_HDR))
        return parsed;
    switch (header->dbch_devicetype) {
    case DBT_DEVTYP_DEVNODE:
        if (header->dbch_size >= sizeof(DEV_BROADCAST_DEVNODE)) {
            parsed.Kind = BroadcastKind::DevNode;
            parsed.DevNode = reinterpret_cast<const DEV_BROADCAST_DEVNODE*>(header)->dbcd_devnode;
        }
        break;
    case DBT_DEVTYP_VOLUME:
        if (header->dbch_size >= sizeof(DEV_BROADCAST_VOLUME)) {
            const auto* volume = reinterpret_cast<const DEV_BROADCAST_VOLUME*>(header);
            parsed.Kind = (volume->dbcv_flags & DBTF_MEDIA) ? BroadcastKind::Media : BroadcastKind::Volume;
            parsed.UnitMask = volume->dbcv_unitmask;
        }
        break;
    case DBT_DEVTYP_DEVICEINTERFACE: {
        const size_t nameOffset = offsetof(DEV_BROADCAST_DEVICEINTERFACE_A, dbcc_name);
        // Example: with the name at offset 28 in the 32-bit layout, a size of 60 leaves NameBytes
        // 32, which counts bytes whether the name is narrow or wide.
        if (header->dbch_size > nameOffset) {
            parsed.Kind = BroadcastKind::Interface;
            parsed.Name = reinterpret_cast<const char*>(header) + nameOffset;
            parsed.NameBytes = header->dbch_size - nameOffset;
        }
        break;
    }
    default:
        break;
    }
    return parsed;
}

void DeviceManager_OnDeviceArrival(const DEV_BROADCAST_HDR* header)
{
    // Volume and media broadcasts belong to drive-letter lists, which this system never registers.
    ParsedBroadcast parsed = DeviceManager_ParseBroadcast(header);
    if (parsed.Kind != BroadcastKind::Interface && parsed.Kind != BroadcastKind::DevNode)
        return;
    // Listed and offered already, the device left without a removal notice
    // that reached us (the system sends it with a time-out) and is back at the
    // same place: the rescan would find it listed and never offer it again.
    // One not offered yet is offered by the polls as it is.
    clDevice* listed = FindBroadcastDevice(parsed);
    if (listed && listed->State != DeviceStateArrived)
        listed->SetRemoved();
    // Each interface or devnode arrival schedules a rescan, which adds the device once the
    // countdown ends.
    DeviceManager_ScheduleRescan();
}

void DeviceManager_OnDeviceRemoveComplete(const DEV_BROADCAST_HDR* header)
{
    // The device stays in its list, marked Removed, and finds skip it from then on.
    if (clDevice* device = FindBroadcastDevice(DeviceManager_ParseBroadcast(header)))
        device->SetRemoved();
}

void DeviceManager_ScheduleRescan()
{
    RescanPending = 1;
    // Example: with a delay of 3, the next three polls count 3 down to 0 and the fourth runs the
    // rescan.
    Countdown = DeviceManager_RescanDelay;
}

void DeviceManager_Poll(DeviceCallback callback)
{
    if (!Lists || ListCount == 0)
        return;
    // The callback waits while a rescan is pending, so it sees the lists only after the rescan has
    // run.
    if (RescanPending) {
        DeviceManager_Rescan();
        return;
    }
    if (!callback)
        return;
    for (int i = 0; i < ListCount; ++i)
        DeviceList_ForEach(Lists[i], callback);
}

void DeviceManager_Rescan()
{
    if (Countdown > 0) {
        --Countdown;
        return;
    }
    // Cleared before the rescan, so a notice that arrives afterwards schedules a new one.
    RescanPending = 0;
    for (int i = 0; i < ListCount; ++i) {
        if (Lists[i]->Kind == DeviceKindHid)
            HidList_Rescan(Lists[i]);
    }
}

void DeviceManager_DeleteDevice(clDevice* device)
{
    // A device without an owner is in no list and is left alone.
    if (!device || !device->Owner)
        return;
    device->Owner->Remove(device);
    delete device;
}

clDevice* DeviceList_FindByDevInst(clDeviceList* list, DWORD devInst)
{
    // Devnode 0 stands for none and never matches.
    if (!list || !devInst)
        return nullptr;
    for (clQuonObject* member = list->First(); member; member = member->Next) {
        auto* device = static_cast<clDevice*>(member);
        if (!device->IsRemoved() && device->DevInst == devInst)
            return device;
    }
    return nullptr;
}

clDevice* DeviceList_FindByPath(clDeviceList* list, const char* path)
{
    if (!list || !path)
        return nullptr;
    for (clQuonObject* member = list->First(); member; member = member->Next) {
        auto* device = static_cast<clDevice*>(member);
        if (!device->IsRemoved() && device->Path && _stricmp(device->Path, path) == 0)
            return device;
    }
    return nullptr;
}

clDevice* DeviceManager_FindByDevInst(DWORD devInst)
{
    for (int i = 0; i < ListCount; ++i) {
        if (clDevice* device = DeviceList_FindByDevInst(Lists[i], devInst))
            return device;
    }
    return nullptr;
}

clDevice* DeviceManager_FindByPath(const char* path)
{
    for (int i = 0; i < ListCount; ++i) {
        if (clDevice* device = DeviceList_FindByPath(Lists[i], path))
            return device;
    }
    return nullptr;
}

clDevice* DeviceManager_FindByNameA(const char* name, size_t maxChars)
{
    if (!name)
        return nullptr;
    size_t length = 0;
    // Counts up to the first zero or to maxChars, so a name without a terminator is not read past
    // its bytes.
    while (length < maxChars && name[length])
        ++length;
    if (length <= 4 || !HasDevicePrefix(name))
        return nullptr;
    // Example: \\?\HID#X yields HID#X, which is matched against the stored paths ignoring case.
    std::string rest(name + 4, length - 4);
    return DeviceManager_FindByPath(rest.c_str());
}

clDevice* DeviceManager_FindByNameW(const wchar_t* name, size_t maxChars)
{
    if (!name)
        return nullptr;
    // Narrowed to the low byte of each unit, as the paths are ASCII.
    std::string narrow;
    for (size_t i = 0; i < maxChars && name[i]; ++i)
        narrow += static_cast<char>(name[i] & 0xFF);
    return DeviceManager_FindByNameA(narrow.c_str());
}

clDeviceList* DeviceManager_FindList(uint16_t kind)
{
    for (int i = 0; i < ListCount; ++i) {
        if (Lists[i]->Kind == kind)
            return Lists[i];
    }
    return nullptr;
}

void DeviceList_Append(clDeviceList* list, clDevice* device)
{
    if (!list || !device)
        return;
    list->Append(device);
    device->Owner = list;
    device->SetArrived();
}

void DeviceList_ForEach(clDeviceList* list, DeviceCallback callback)
{
    if (!list || !callback)
        return;
    clQuonObject* member = list->First();
    while (member) {
        // next is read before the callback, so the callback may delete the device it is given.
        clQuonObject* next = member->Next;
        callback(static_cast<clDevice*>(member));
        member = next;
    }
}

DWORD DeviceManager_EnumDeviceInfo(HDEVINFO set, DWORD index, SP_DEVINFO_DATA* data)
{
    std::memset(data, 0, sizeof *data);
    // SetupDi checks cbSize, so it is set after clearing and before each call.
    data->cbSize = sizeof *data;
    return SetupDiEnumDeviceInfo(set, index, data) ? ERROR_SUCCESS : GetLastError();
}

DWORD DeviceManager_EnumDeviceInterface(
    HDEVINFO set, SP_DEVINFO_DATA* device, const GUID& classGuid, DWORD index, SP_DEVICE_INTERFACE_DATA* data)
{
    std::memset(data, 0, sizeof *data);
    data->cbSize = sizeof *data;
    return SetupDiEnumDeviceInterfaces(set, device, &classGuid, index, data) ? ERROR_SUCCESS : GetLastError();
}

SP_DEVICE_INTERFACE_DETAIL_DATA_A* DeviceManager_GetInterfaceDetail(
    HDEVINFO set, SP_DEVICE_INTERFACE_DATA* data, DWORD* error)
{
    DWORD needed = 0;
    // The first call has no buffer and is expected to fail with ERROR_INSUFFICIENT_BUFFER, which
    // reports the size needed.
    if (SetupDiGetDeviceInterfaceDetailA(set, data, nullptr, 0, &needed, nullptr)) {
        *error = ERROR_INVALID_DATA; // a detail without a buffer cannot hold a path
        return nullptr;
    }
    *error = GetLastError();
    if (*error != ERROR_INSUFFICIENT_BUFFER)
        return nullptr;
    // At least the fixed structure is allocated, so cbSize can be written even if needed were
    // smaller.
    auto* detail = static_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_A*>(SysUtil_AllocZeroed(
        needed > sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A) ? needed
                                                           : sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A)));
    if (!detail) {
        *error = ERROR_NO_SYSTEM_RESOURCES;
        return nullptr;
    }
    // cbSize is the fixed structure's size, not the allocated size.
    detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A);
    if (!SetupDiGetDeviceInterfaceDetailA(set, data, detail, needed, nullptr, nullptr)) {
        *error = GetLastError();
        SysUtil_FreeMem(detail);
        return nullptr;
    }
    *error = ERROR_SUCCESS;
    return detail;
}

const char* DeviceManager_StripPathPrefix(const char* path)
{
    // A path shorter than five characters, or one without the prefix, comes back unchanged.
    if (!path || std::strlen(path) < 5 || !HasDevicePrefix(path))
        return path;
    return path + 4;
}

bool DeviceManager_IsPathAccessible(const char* path)
{
    // Tried with false, then with true; ERROR_ACCESS_DENIED on the second try still counts the
    // device as present.
    HANDLE handle = DeviceManager_CreateFile(path, false);
    if (handle == INVALID_HANDLE_VALUE)
        handle = DeviceManager_CreateFile(path, true);
    if (handle == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_ACCESS_DENIED; // there, but refusing us
    CloseHandle(handle);
    return true;
}

char* DeviceManager_GetInterfacePath(HDEVINFO set, SP_DEVICE_INTERFACE_DATA* data, bool accessibleOnly)
{
    DWORD error = 0;
    SP_DEVICE_INTERFACE_DETAIL_DATA_A* detail = DeviceManager_GetInterfaceDetail(set, data, &error);
    if (!detail)
        return nullptr;
    // path points into detail, so it is copied before detail is freed.
    const char* path = DeviceManager_StripPathPrefix(detail->DevicePath);
    char* copy = nullptr;
    if (!accessibleOnly || DeviceManager_IsPathAccessible(path))
        copy = UpperCopy(path);
    SysUtil_FreeMem(detail);
    return copy;
}

void DeviceList_EnumInterfaces(clDeviceList* list, const GUID& classGuid, DWORD flags, DeviceFactory factory)
{
    // Without missing-marking, the devices already listed stay as they are.
    EnumInterfaces(list, classGuid, flags, factory, false);
}

void DeviceList_RescanInterfaces(
    clDeviceList* list, const GUID& classGuid, DWORD flags, DeviceFactory factory)
{
    EnumInterfaces(list, classGuid, flags, factory, true);
}
