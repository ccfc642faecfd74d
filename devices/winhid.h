#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>

#include "deviceobject.h"
#include "hidapifun.h"

// Opens "\\.\" + path for synchronous I/O: read/write with read/write sharing,
// or read-only with read sharing. INVALID_HANDLE_VALUE for a null path.
HANDLE DeviceManager_CreateFile(const char* path, bool readOnly);

// A HID interface, opened on demand. The report buffers are owned and
// allocated with SysUtil_AllocZeroed; byte 0 of a report is its id.
class clWinHid : public clDevice {
public:
    clWinHid();
    ~clWinHid() override;

    void LoadName() override;
    const char* GetOpenPath() override { return Path; }

    // A handle of the caller's own (closed with CloseHandle), never stored.
    HANDLE CreateHandle();
    bool Open();
    void Close();
    // The report lengths, from a temporary handle; Handle is not touched.
    // A failed open leaves its error as the last error.
    bool ReadCaps();
    bool AllocReportBuffers();
    // A zero-filled buffer of OutputReportLength bytes the caller frees with SysUtil_FreeMem.
    uint8_t* NewOutputReport();
    // Opens the device when it is closed, then writes OutputReport whole; a Win32 error code.
    // After a write the device did not take, the next ones get a short limit
    // until one is taken.
    DWORD WriteOutputReport();

    HANDLE Handle = INVALID_HANDLE_VALUE;
    uint16_t InputReportLength = 0;
    uint16_t OutputReportLength = 0;
    uint8_t* OutputReport = nullptr;
    uint8_t* InputReport = nullptr;
    // Writers hold their controller's lock; the flag only shortens the next limit.
    std::atomic<bool> WriteCancelled { false };
    // What the last WriteOutputReport returned, read by the writer under the same lock.
    DWORD LastWriteError = ERROR_SUCCESS;
};

HANDLE WinHid_OpenDevice(clWinHid* device);
// One synchronous write of the whole buffer: 0, or a Win32 error code (2 for
// an invalid handle, 87 for no buffer or no bytes, ERROR_WRITE_FAULT for a short write,
// ERROR_OPERATION_ABORTED for a write the device did not take within a second).
DWORD WinHid_WriteFile(HANDLE handle, const void* buffer, DWORD length);
// The same, cancelled when the device has not taken it within limitMs.
DWORD WinHid_WriteFileWithin(HANDLE handle, const void* buffer, DWORD length, DWORD limitMs);
bool WinHid_ReadAttributes(HANDLE handle, HIDD_ATTRIBUTES* attributes);
bool WinHid_ReadCaps(PHIDP_PREPARSED_DATA preparsed, HIDP_CAPS* caps);
