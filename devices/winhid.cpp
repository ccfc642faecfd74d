/*
 * Wraps HID.DLL calls and Win32 file I/O for clWinHid. Devices open as "\\.\" plus the stored
 * path. ReadCaps reads the report lengths from preparsed data through a temporary handle, and
 * AllocReportBuffers sizes zeroed buffers from those lengths. WriteOutputReport opens the device
 * on demand and sends OutputReport through a watched synchronous write. Calls must come in the
 * order ReadCaps, AllocReportBuffers, then the write; without lengths or buffers, the write is
 * refused with ERROR_INVALID_PARAMETER.
 */
#include "winhid.h"

#include <cstring>
#include <string>

#include "cfgmgrfun.h"
#include "hidwritewatchutil.h"
#include "strutil.h"

#ifdef RIMO_32BIT
// Checks the struct sizes that the HID functions expect in a 32-bit build.
static_assert(sizeof(HIDD_ATTRIBUTES) == 12, "HIDD_ATTRIBUTES layout");
static_assert(sizeof(HIDP_CAPS) == 64, "HIDP_CAPS layout");
#endif

// Any GetCaps status other than this one makes WinHid_ReadCaps return false.
constexpr NTSTATUS WinHid_StatusSuccess = 0x00110000;

HANDLE DeviceManager_CreateFile(const char* path, bool readOnly)
{
    if (!path)
        return INVALID_HANDLE_VALUE;
    // Per call: the main thread and LED threads open devices at the same time.
    std::string name = "\\\\.\\";
    name += path;
    DWORD access = readOnly ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE;
    DWORD share = readOnly ? FILE_SHARE_READ : FILE_SHARE_READ | FILE_SHARE_WRITE;
    return CreateFileA(name.c_str(), access, share, nullptr, OPEN_EXISTING, 0, nullptr);
}

clWinHid::clWinHid()
{
    Kind = DeviceKindHid;
}

clWinHid::~clWinHid()
{
    // The handle is closed before the report buffers are freed.
    Close();
    SysUtil_FreeMem(InputReport);
    SysUtil_FreeMem(OutputReport);
}

void clWinHid::LoadName()
{
    // The description is read once; a Name that is already set is kept, and a failed read leaves
    // Name null so a later call can try again.
    if (!Name)
        Name = CfgMgr_GetDevNodePropertyA(DevInst, CM_DRP_DEVICEDESC, REG_SZ, nullptr);
}

HANDLE clWinHid::CreateHandle()
{
    return DeviceManager_CreateFile(GetOpenPath(), false);
}

HANDLE WinHid_OpenDevice(clWinHid* device)
{
    return device ? device->CreateHandle() : INVALID_HANDLE_VALUE;
}

bool clWinHid::Open()
{
    // A handle that is already held is kept, so repeated Open calls do not leak handles.
    if (Handle != INVALID_HANDLE_VALUE)
        return true;
    Handle = CreateHandle();
    return Handle != INVALID_HANDLE_VALUE;
}

void clWinHid::Close()
{
    if (Handle == INVALID_HANDLE_VALUE)
        return;
    // CancelIo stops I/O that the calling thread still has pending on the handle before it is
    // closed.
    CancelIo(Handle);
    CloseHandle(Handle);
    Handle = INVALID_HANDLE_VALUE;
}

bool clWinHid::ReadCaps()
{
    // A separate handle leaves Handle alone; the lengths change only when the caps are read.
    HANDLE handle = DeviceManager_CreateFile(GetOpenPath(), false);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    HIDP_CAPS caps;
    std::memset(&caps, 0, sizeof caps);
    bool read = false;
    PHIDP_PREPARSED_DATA preparsed = nullptr;
    if (WinHid_GetPreparsedData(handle, &preparsed)) {
        read = WinHid_ReadCaps(preparsed, &caps);
        if (read) {
            InputReportLength = caps.InputReportByteLength;
            OutputReportLength = caps.OutputReportByteLength;
        }
        // Preparsed data is freed whether or not the caps were read, and the temporary handle is
        // closed on every path after it is opened.
        WinHid_FreePreparsedData(preparsed);
    }
    CloseHandle(handle);
    return read;
}

bool clWinHid::AllocReportBuffers()
{
    // Each buffer is allocated once, and only for a non-zero length; a zero length leaves the
    // pointer null and still returns true.
    if (!InputReport && InputReportLength) {
        InputReport = static_cast<uint8_t*>(SysUtil_AllocZeroed(InputReportLength));
        if (!InputReport)
            return false;
    }
    if (!OutputReport && OutputReportLength) {
        OutputReport = NewOutputReport();
        if (!OutputReport)
            return false;
    }
    return true;
}

uint8_t* clWinHid::NewOutputReport()
{
    if (!OutputReportLength)
        return nullptr;
    return static_cast<uint8_t*>(SysUtil_AllocZeroed(OutputReportLength));
}

DWORD clWinHid::WriteOutputReport()
{
    Open(); // a failed open shows as the write's invalid handle
    // After a cancelled write the next one uses the stuck limit; any other result clears the flag
    // and restores the normal limit.
    const DWORD limit = WriteCancelled ? HidWriteWatch_StuckLimitMs : HidWriteWatch_LimitMs;
    const DWORD result = WinHid_WriteFileWithin(Handle, OutputReport, OutputReportLength, limit);
    WriteCancelled = result == ERROR_OPERATION_ABORTED;
    LastWriteError = result;
    return result;
}

DWORD WinHid_WriteFile(HANDLE handle, const void* buffer, DWORD length)
{
    return WinHid_WriteFileWithin(handle, buffer, length, HidWriteWatch_LimitMs);
}

DWORD WinHid_WriteFileWithin(HANDLE handle, const void* buffer, DWORD length, DWORD limitMs)
{
    // The handle is checked first, so an invalid handle with no buffer gives ERROR_FILE_NOT_FOUND.
    if (handle == INVALID_HANDLE_VALUE)
        return ERROR_FILE_NOT_FOUND;
    // A zero-byte write succeeds without sending anything: no report is no success.
    if (!buffer || !length)
        return ERROR_INVALID_PARAMETER;
    DWORD written = 0;
    // The guard spans WriteFile, so a write not taken within limitMs is cancelled and comes back
    // as ERROR_OPERATION_ABORTED.
    HidWriteWatchGuard watch(limitMs);
    if (!WriteFile(handle, buffer, length, &written, nullptr))
        return GetLastError();
    // A short write, such as 40 of 65 bytes, gives ERROR_WRITE_FAULT.
    return written == length ? ERROR_SUCCESS : ERROR_WRITE_FAULT;
}

bool WinHid_ReadAttributes(HANDLE handle, HIDD_ATTRIBUTES* attributes)
{
    if (!attributes || handle == INVALID_HANDLE_VALUE)
        return false;
    std::memset(attributes, 0, sizeof *attributes);
    // HidD_GetAttributes needs Size set to the struct size; everything else is zeroed so a failed
    // call leaves no stale fields.
    attributes->Size = sizeof *attributes;
    return WinHid_GetAttributes(handle, attributes);
}

bool WinHid_ReadCaps(PHIDP_PREPARSED_DATA preparsed, HIDP_CAPS* caps)
{
    return WinHid_GetCaps(preparsed, caps) == WinHid_StatusSuccess;
}
