#include "sysserviceutil.h"

namespace {

// Runs the action on the opened service; a service that is not installed
// gives the result for it without the action.
template <class Action> DWORD WithService(const char* name, DWORD notInstalled, Action action)
{
    ScopedServiceHandle manager(OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS));
    if (!manager.Get())
        return GetLastError();
    ScopedServiceHandle service(OpenServiceA(manager.Get(), name, SERVICE_ALL_ACCESS));
    if (!service.Get()) {
        DWORD error = GetLastError();
        return error == ERROR_SERVICE_DOES_NOT_EXIST ? notInstalled : error;
    }
    return action(service.Get());
}

} // namespace

DWORD SysUtil_ServiceQueryState(SC_HANDLE service, DWORD* state)
{
    SERVICE_STATUS_PROCESS status {};
    DWORD needed = 0;
    if (!QueryServiceStatusEx(
            service, SC_STATUS_PROCESS_INFO, reinterpret_cast<BYTE*>(&status), sizeof(status), &needed))
        return GetLastError();
    *state = status.dwCurrentState;
    return 0;
}

DWORD SysUtil_ServiceControl(SC_HANDLE service, DWORD control, DWORD* state)
{
    SERVICE_STATUS status {};
    // After a failure the status holds nothing reliable (measured under Wine): never read it then.
    if (!ControlService(service, control, &status))
        return GetLastError();
    *state = status.dwCurrentState;
    return 0;
}

DWORD SysUtil_ServiceGetState(const char* name, DWORD* state)
{
    *state = SERVICE_STOPPED;
    return WithService(
        name, 0, [state](SC_HANDLE service) { return SysUtil_ServiceQueryState(service, state); });
}

DWORD SysUtil_ServiceStop(const char* name, DWORD* state)
{
    *state = SERVICE_STOPPED;
    return WithService(name, 0, [state](SC_HANDLE service) {
        DWORD error = SysUtil_ServiceQueryState(service, state);
        if (error || *state == SERVICE_STOPPED)
            return error;
        // Policy: a refused stop is seen by the caller's wait for the stopped state.
        SysUtil_ServiceControl(service, SERVICE_CONTROL_STOP, state);
        return DWORD { 0 };
    });
}

DWORD SysUtil_ServiceDelete(const char* name)
{
    return WithService(
        name, 0, [](SC_HANDLE service) { return DeleteService(service) ? DWORD { 0 } : GetLastError(); });
}
