// Holds a file open without sharing, as a running program holds its own
// file: RimoFileHolder.exe PATH EVENT opens the file, signals the named
// event and waits until it is ended (at most two minutes). When it cannot,
// its exit code says why: the open's error, or 2 for a bad command line and
// 3 without the event.
#include <windows.h>

#include <shellapi.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, wchar_t*, int)
{
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argc < 3)
        return 2;
    HANDLE file = CreateFileW(argv[1], GENERIC_READ, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return static_cast<int>(GetLastError());
    HANDLE ready = OpenEventW(EVENT_MODIFY_STATE, FALSE, argv[2]);
    if (!ready || !SetEvent(ready)) {
        CloseHandle(file);
        return 3;
    }
    Sleep(120000);
    CloseHandle(file);
    return 0;
}
