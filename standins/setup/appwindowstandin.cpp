// Plays the running tray application for the setup tests: a top-level
// window of class "TApplication" titled "RIMO ".
//   /close N   closes at the N-th WM_CLOSE (1: at once)
//   /refuse    never closes
//   /hang      stops taking messages once the window exists
//   /iconic    starts minimised
//   /title T   another title
//   /linger MS the process goes on MS milliseconds after its window has gone
// Exit code: the number of WM_CLOSE received. WM_APP ends it as well.
#include <windows.h>

#include <shellapi.h>

#include <cstdlib>
#include <cwchar>

namespace {

// Ends a copy that a test forgot, so that no stray window is left in the prefix.
constexpr UINT kLifetimeMs = 120000;
constexpr UINT_PTR kLifetimeTimer = 1;

int gCloseAt = 1;
int gCloses = 0;

LRESULT CALLBACK WindowProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CLOSE:
        ++gCloses;
        if (gCloseAt > 0 && gCloses >= gCloseAt)
            DestroyWindow(window);
        return 0;
    case WM_APP:
    case WM_TIMER:
        DestroyWindow(window);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(gCloses);
        return 0;
    default:
        return DefWindowProcW(window, msg, wParam, lParam);
    }
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, wchar_t*, int)
{
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    const wchar_t* title = L"RIMO ";
    bool hang = false;
    bool iconic = false;
    DWORD linger = 0;
    for (int i = 1; i < argc; ++i) {
        if (!wcscmp(argv[i], L"/close") && i + 1 < argc)
            gCloseAt = _wtoi(argv[++i]);
        else if (!wcscmp(argv[i], L"/refuse"))
            gCloseAt = 0;
        else if (!wcscmp(argv[i], L"/hang"))
            hang = true;
        else if (!wcscmp(argv[i], L"/iconic"))
            iconic = true;
        else if (!wcscmp(argv[i], L"/title") && i + 1 < argc)
            title = argv[++i];
        else if (!wcscmp(argv[i], L"/linger") && i + 1 < argc)
            linger = static_cast<DWORD>(_wtoi(argv[++i]));
    }
    WNDCLASSW windowClass {};
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = L"TApplication";
    RegisterClassW(&windowClass);
    HWND window = CreateWindowExW(
        0, L"TApplication", title, WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr, instance, nullptr);
    if (!window)
        return -1;
    ShowWindow(window, iconic ? SW_SHOWMINNOACTIVE : SW_SHOWNOACTIVATE);
    if (hang) {
        Sleep(kLifetimeMs);
        return gCloses;
    }
    SetTimer(window, kLifetimeTimer, kLifetimeMs, nullptr);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    Sleep(linger);
    return static_cast<int>(msg.wParam);
}
