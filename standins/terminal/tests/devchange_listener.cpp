// Helper process of the simulator tests: owns a top-level window, sets the
// event named on its command line once the window exists, and ends with 0 when
// the window receives WM_DEVICECHANGE/DBT_DEVNODES_CHANGED, with 1 after 10 s.
#include <windows.h>

#include <dbt.h>

namespace {

LRESULT CALLBACK ListenerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DEVICECHANGE && wParam == DBT_DEVNODES_CHANGED)
        PostQuitMessage(0);
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    WNDCLASSW wc {};
    wc.lpfnWndProc = ListenerProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"RimoDevChangeListener";
    if (!RegisterClassW(&wc))
        return 2;
    HWND window = CreateWindowExW(0, wc.lpszClassName, L"listener", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
        nullptr, wc.hInstance, nullptr);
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
