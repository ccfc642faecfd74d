#pragma once

#include <windows.h>

// Service control of the setup programs. Results are Win32 errors, 0 for
// success; states are SERVICE_STOPPED, SERVICE_RUNNING, ...

// Owns a handle of the service manager or of a service.
class ScopedServiceHandle {
public:
    explicit ScopedServiceHandle(SC_HANDLE handle)
        : Handle(handle)
    {
    }
    ~ScopedServiceHandle()
    {
        if (Handle)
            CloseServiceHandle(Handle);
    }
    ScopedServiceHandle(const ScopedServiceHandle&) = delete;
    ScopedServiceHandle& operator=(const ScopedServiceHandle&) = delete;

    SC_HANDLE Get() const { return Handle; }

private:
    SC_HANDLE Handle;
};

// The current state of an open service.
DWORD SysUtil_ServiceQueryState(SC_HANDLE service, DWORD* state);
// Sends the control; on success *state is the state the service reported,
// on failure *state is left as it was.
DWORD SysUtil_ServiceControl(SC_HANDLE service, DWORD control, DWORD* state);
// A service that is not installed (ERROR_SERVICE_DOES_NOT_EXIST) is stopped,
// with result 0; any other failure to open it is that failure.
DWORD SysUtil_ServiceGetState(const char* name, DWORD* state);
// Asks a service that is not stopped to stop; *state is then the state the
// control reported. A refused control is not reported: *state stays the queried one.
DWORD SysUtil_ServiceStop(const char* name, DWORD* state);
// Marks the service for deletion; 0 for a service that is not installed.
DWORD SysUtil_ServiceDelete(const char* name);
