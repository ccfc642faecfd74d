// hid.dll stand-in: answers for handles on the terminal simulator's pipes from
// the simulator's device table and fails for every other handle.
#include <windows.h>

// This header declares its functions without C linkage.
extern "C" {
#include <hidsdi.h>
}

#include <mutex>
#include <set>

#include "simtable.h"

namespace {

const GUID HidInterfaceGuid
    = { 0x4d1e55b2, 0xf16f, 0x11cf, { 0x88, 0xcb, 0x00, 0x11, 0x11, 0x00, 0x00, 0x30 } };

// The block behind an opaque PHIDP_PREPARSED_DATA. It holds only the caps that HidP_GetCaps copies
// out.
struct PreparsedData {
    HIDP_CAPS Caps;
};

// Guards LivePreparsed, which the get, free and caps calls may reach from different threads.
std::mutex PreparsedLock;
// Every block handed out and not yet freed. The free and caps calls check membership here first,
// so a pointer never handed out, or already freed, is refused before it is dereferenced.
std::set<PreparsedData*> LivePreparsed;

// Sets the thread's last error and returns FALSE, so each failing export needs one line.
BOOLEAN Fail(DWORD error)
{
    SetLastError(error);
    return FALSE;
}

// The device record behind a handle opened on a simulator pipe.
DWORD DeviceOf(HANDLE handle, simtable::DeviceRecord& record)
{
    // Both null and INVALID_HANDLE_VALUE are refused before any system call.
    if (handle == INVALID_HANDLE_VALUE || !handle)
        return ERROR_INVALID_HANDLE;
    // Gives FILE_NAME_INFO room for a name of MAX_PATH wide characters, zeroed by the braces.
    union {
        FILE_NAME_INFO Info;
        char Bytes[sizeof(FILE_NAME_INFO) + MAX_PATH * sizeof(WCHAR)];
    } name {};
    // Passing one WCHAR less than the buffer keeps its last character zero, so FileName stays
    // terminated for the parser even at full length. Only an invalid handle keeps its own error;
    // any other failure reads as ERROR_INVALID_FUNCTION, like a file that is no simulator device.
    if (!GetFileInformationByHandleEx(handle, FileNameInfo, &name, sizeof name - sizeof(WCHAR)))
        return GetLastError() == ERROR_INVALID_HANDLE ? ERROR_INVALID_HANDLE : ERROR_INVALID_FUNCTION;
    std::string tag;
    int index = 0;
    simtable::Table table;
    // The name must parse into a simulator tag and device index, and that tag's table must be
    // readable.
    if (!simtable::ParseDeviceName(name.Info.FileName, tag, index) || !simtable::Read(tag, table))
        return ERROR_INVALID_FUNCTION; // not a HID device
    record = table.Devices[index];
    // A device answers only while it is defined, plugged and serving. An unplugged one, for
    // example, gives ERROR_DEVICE_NOT_CONNECTED.
    if (!record.Defined || !record.Plugged || !record.Serving)
        return ERROR_DEVICE_NOT_CONNECTED;
    return ERROR_SUCCESS;
}

} // namespace

extern "C" {

void WINAPI HidD_GetHidGuid(LPGUID guid)
{
    // A null pointer is ignored, since the function has no way to report failure.
    if (guid)
        *guid = HidInterfaceGuid;
}

BOOLEAN WINAPI HidD_GetAttributes(HANDLE handle, PHIDD_ATTRIBUTES attributes)
{
    simtable::DeviceRecord record;
    // The handle is checked before the output pointer, so a bad handle with a null pointer reports
    // the handle's error.
    DWORD error = DeviceOf(handle, record);
    if (error)
        return Fail(error);
    if (!attributes)
        return Fail(ERROR_INVALID_PARAMETER);
    attributes->Size = sizeof(HIDD_ATTRIBUTES);
    attributes->VendorID = record.VendorId;
    attributes->ProductID = record.ProductId;
    attributes->VersionNumber = record.Version;
    return TRUE;
}

BOOLEAN WINAPI HidD_GetPreparsedData(HANDLE handle, PHIDP_PREPARSED_DATA* preparsed)
{
    simtable::DeviceRecord record;
    DWORD error = DeviceOf(handle, record);
    if (error)
        return Fail(error);
    if (!preparsed)
        return Fail(ERROR_INVALID_PARAMETER);
    // Each call allocates a new block. The caller owns it until HidD_FreePreparsedData.
    auto* data = new PreparsedData {};
    data->Caps.Usage = record.Usage;
    data->Caps.UsagePage = record.UsagePage;
    data->Caps.InputReportByteLength = record.InputReportLength;
    data->Caps.OutputReportByteLength = record.OutputReportLength;
    // One link collection node. Every other caps field stays zero from the braces.
    data->Caps.NumberLinkCollectionNodes = 1;
    {
        std::lock_guard<std::mutex> hold(PreparsedLock);
        // The block is registered before the caller sees it, so HidP_GetCaps accepts it at once.
        LivePreparsed.insert(data);
    }
    *preparsed = reinterpret_cast<PHIDP_PREPARSED_DATA>(data);
    return TRUE;
}

BOOLEAN WINAPI HidD_FreePreparsedData(PHIDP_PREPARSED_DATA preparsed)
{
    auto* data = reinterpret_cast<PreparsedData*>(preparsed);
    {
        std::lock_guard<std::mutex> hold(PreparsedLock);
        // Erasing under the lock checks and unregisters in one step. A second free of the same
        // pointer, or a null one, fails with ERROR_INVALID_PARAMETER.
        if (!LivePreparsed.erase(data))
            return Fail(ERROR_INVALID_PARAMETER);
    }
    // Deleted after the lock is dropped, since LivePreparsed no longer reaches it.
    delete data;
    return TRUE;
}

NTSTATUS WINAPI HidP_GetCaps(PHIDP_PREPARSED_DATA preparsed, PHIDP_CAPS caps)
{
    auto* data = reinterpret_cast<PreparsedData*>(preparsed);
    // The lock is held through the copy, so a concurrent free cannot delete the block meanwhile.
    std::lock_guard<std::mutex> hold(PreparsedLock);
    if (!LivePreparsed.count(data))
        return HIDP_STATUS_INVALID_PREPARSED_DATA;
    // A null caps pointer still returns success.
    if (caps)
        *caps = data->Caps;
    return HIDP_STATUS_SUCCESS;
}

// The simulated devices have no input, feature or string reports.

BOOLEAN WINAPI HidD_FlushQueue(HANDLE)
{
    // No handle check is made here, so even a simulator device's handle gets
    // ERROR_INVALID_FUNCTION.
    return Fail(ERROR_INVALID_FUNCTION);
}
BOOLEAN WINAPI HidD_GetFeature(HANDLE, PVOID, ULONG)
{
    return Fail(ERROR_INVALID_FUNCTION);
}
BOOLEAN WINAPI HidD_SetFeature(HANDLE, PVOID, ULONG)
{
    return Fail(ERROR_INVALID_FUNCTION);
}
BOOLEAN WINAPI HidD_GetInputReport(HANDLE, PVOID, ULONG)
{
    return Fail(ERROR_INVALID_FUNCTION);
}
// Output reports fail too, although HidD_GetPreparsedData gives the device an output report
// length.
BOOLEAN WINAPI HidD_SetOutputReport(HANDLE, PVOID, ULONG)
{
    return Fail(ERROR_INVALID_FUNCTION);
}
BOOLEAN WINAPI HidD_GetNumInputBuffers(HANDLE, PULONG)
{
    return Fail(ERROR_INVALID_FUNCTION);
}
BOOLEAN WINAPI HidD_GetManufacturerString(HANDLE, PVOID, ULONG)
{
    return Fail(ERROR_INVALID_FUNCTION);
}
BOOLEAN WINAPI HidD_GetProductString(HANDLE, PVOID, ULONG)
{
    return Fail(ERROR_INVALID_FUNCTION);
}
BOOLEAN WINAPI HidD_GetSerialNumberString(HANDLE, PVOID, ULONG)
{
    return Fail(ERROR_INVALID_FUNCTION);
}

} // extern "C"
