#include "servicestandinend.h"

#include <cstdio>

namespace {

HWND EventWindowOf(DWORD processId)
{
    HWND window = nullptr;
    while ((window = FindWindowExW(HWND_MESSAGE, window, ServiceStandin_WindowClass, nullptr))) {
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner == processId)
            return window;
    }
    return nullptr;
}

} // namespace

bool ServiceStandin_End(DWORD processId, DWORD waitMs)
{
    HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, processId);
    if (!process)
        return true; // gone already
    // A stand-in just started makes its window before it registers its class
    // object: one without a window yet can still be killed harmlessly, but
    // it is given the bound to show it.
    HWND window = nullptr;
    for (DWORD waited = 0; !window && waited < waitMs; waited += 20) {
        window = EventWindowOf(processId);
        if (!window && WaitForSingleObject(process, 20) == WAIT_OBJECT_0)
            break;
    }
    bool asked = window && PostMessageW(window, WM_CLOSE, 0, 0);
    bool ended = asked && WaitForSingleObject(process, waitMs) == WAIT_OBJECT_0;
    if (!ended) {
        TerminateProcess(process, 1);
        WaitForSingleObject(process, 5000);
    }
    CloseHandle(process);
    return ended;
}

std::string ServiceStandin_ActivationFailure(HRESULT hr)
{
    char code[16];
    snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(hr));
    if (hr == REGDB_E_CLASSNOTREG)
        return std::string(code) + ": the service stand-in is not registered in the prefix";
    if (hr == HRESULT_FROM_WIN32(RPC_S_SERVER_UNAVAILABLE))
        return std::string(code)
            + ": the class table names a stand-in that is gone; one ended without revoking its "
              "class object (killed) stays registered until the prefix's wineserver restarts";
    return std::string(code) + ": the service stand-in did not answer the activation";
}
