// Helper process of the simulator tests: owns a top-level window, sets the
// event named on its command line once the window exists, and ends with 0 when
// the window receives WM_DEVICECHANGE/DBT_DEVNODES_CHANGED, or with "interface"
// as second argument, DBT_DEVICEARRIVAL naming a simulated HID interface; with 1 after 10 s.
#include <windows.h>

#include <dbt.h>

#include <cstddef>
#include <cstring>
#include <cwchar>

namespace {

bool WantInterface = false;

bool NamesSimulatedInterface(LPARAM lParam)
{
    const auto* header = reinterpret_cast<const DEV_BROADCAST_DEVICEINTERFACE_W*>(lParam);
    return header && header->dbcc_devicetype == DBT_DEVTYP_DEVICEINTERFACE
        && header->dbcc_size > offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name) + 28
        && std::wcsncmp(header->dbcc_name, L"\\\\?\\pipe\\hid#", 13) == 0;
}

LRESULT CALLBACK ListenerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DEVICECHANGE) {
        if (WantInterface ? wParam == DBT_DEVICEARRIVAL && NamesSimulatedInterface(lParam)
                          : wParam == DBT_DEVNODES_CHANGED)
            PostQuitMessage(0);
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    WantInterface = argc > 2 && std::strcmp(argv[2], "interface") == 0;
    WNDCLASSW wc {};
    wc.lpfnWndProc = ListenerProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"RimoDevChangeListener";
    if (!RegisterClassW(&wc))
        return 2;
    HWND window = CreateWindowExW(0, wc.lpszClassName, L"listener", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100,
        nullptr, nullptr, wc.hInstance, nullptr);
    HANDLE ready = OpenEventA(EVENT_MODIFY_STATE, FALSE, argv[1]);
    if (!window || !ready)
        return 2;
    SetTimer(window, 1, 10000, nullptr);
    SetEvent(ready);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (msg.message == WM_TIMER)
            return 1;
        DispatchMessageW(&msg);
    }
    return 0;
}
