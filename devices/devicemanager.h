#pragma once

#include <windows.h>

#include <dbt.h>
#include <setupapi.h>

#include <cstddef>
#include <cstdint>

#include "deviceobject.h"
#include "winhid.h"

// A registry of device lists, filled by enumeration and kept current by device
// notifications and polls. Process-wide, main thread only.
constexpr int DeviceManager_MaxLists = 11;
constexpr uint32_t DeviceManager_RescanDelay = 10;

using DeviceCallback = void (*)(clDevice* device);

// RegisterDeviceNotificationA and UnregisterDeviceNotification, replaceable
// so that tests can count the registrations.
using DeviceRegisterNotificationFn = HDEVNOTIFY(WINAPI*)(HANDLE, LPVOID, DWORD);
using DeviceUnregisterNotificationFn = BOOL(WINAPI*)(HDEVNOTIFY);
extern DeviceRegisterNotificationFn DeviceRegisterNotification;
extern DeviceUnregisterNotificationFn DeviceUnregisterNotification;
using DeviceFactory = clDevice* (*)();

clDeviceList* HidList_New();
clDevice* HidList_NewDevice();

// False for a null list, a list registered already, or a full registry.
bool DeviceManager_AddList(clDeviceList* list);
void DeviceManager_Start(HWND window);
void DeviceManager_Free();
void HidList_Start(clDeviceList* list, HWND window);
void HidList_Rescan(clDeviceList* list);
void HidList_Stop();
HDEVNOTIFY DeviceManager_RegisterNotification(HWND window, const GUID& classGuid);

void DeviceManager_HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
void DeviceManager_OnDeviceChange(WPARAM event, LPARAM data);
// Schedules a rescan; a device it names that is listed and was offered
// already is marked Removed, so that the rescan lists it anew.
void DeviceManager_OnDeviceArrival(const DEV_BROADCAST_HDR* header);
void DeviceManager_OnDeviceRemoveComplete(const DEV_BROADCAST_HDR* header);
void DeviceManager_ScheduleRescan();
void DeviceManager_Poll(DeviceCallback callback);
void DeviceManager_Rescan();
void DeviceManager_DeleteDevice(clDevice* device);

enum class BroadcastKind { None, DevNode, Volume, Media, Interface };
struct ParsedBroadcast {
    BroadcastKind Kind = BroadcastKind::None;
    DWORD DevNode = 0;
    DWORD UnitMask = 0;
    const void* Name = nullptr; // dbcc_name, A or W
    size_t NameBytes = 0; // what the header's size leaves for the name
};
// Only what the header's own size covers is read.
ParsedBroadcast DeviceManager_ParseBroadcast(const DEV_BROADCAST_HDR* header);

// Searches skip Removed devices.
clDevice* DeviceList_FindByDevInst(clDeviceList* list, DWORD devInst);
clDevice* DeviceList_FindByPath(clDeviceList* list, const char* path);
clDevice* DeviceManager_FindByDevInst(DWORD devInst);
clDevice* DeviceManager_FindByPath(const char* path);
// Names of the form "\\?\path" or "\\.\path", read up to the terminator or maxChars characters.
clDevice* DeviceManager_FindByNameA(const char* name, size_t maxChars = SIZE_MAX);
clDevice* DeviceManager_FindByNameW(const wchar_t* name, size_t maxChars = SIZE_MAX);
clDeviceList* DeviceManager_FindList(uint16_t kind);
void DeviceList_Append(clDeviceList* list, clDevice* device);
// The callback may remove and delete the device it is given.
void DeviceList_ForEach(clDeviceList* list, DeviceCallback callback);

DWORD DeviceManager_EnumDeviceInfo(HDEVINFO set, DWORD index, SP_DEVINFO_DATA* data);
// The index-th interface of the class of one device (its record), or of the whole set (null record).
DWORD DeviceManager_EnumDeviceInterface(HDEVINFO set, SP_DEVINFO_DATA* device, const GUID& classGuid,
    DWORD index, SP_DEVICE_INTERFACE_DATA* data);
// A new record freed with SysUtil_FreeMem, or null with the error.
SP_DEVICE_INTERFACE_DETAIL_DATA_A* DeviceManager_GetInterfaceDetail(
    HDEVINFO set, SP_DEVICE_INTERFACE_DATA* data, DWORD* error);
const char* DeviceManager_StripPathPrefix(const char* path);
bool DeviceManager_IsPathAccessible(const char* path);
char* DeviceManager_GetInterfacePath(HDEVINFO set, SP_DEVICE_INTERFACE_DATA* data, bool accessibleOnly);
void DeviceList_EnumInterfaces(clDeviceList* list, const GUID& classGuid, DWORD flags, DeviceFactory factory);
// Also marks Removed each live device of the list that a complete walk of a present set
// no longer finds started (by DevInst, or by path for a device without one).
void DeviceList_RescanInterfaces(
    clDeviceList* list, const GUID& classGuid, DWORD flags, DeviceFactory factory);
