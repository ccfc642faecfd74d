// Holds a file open without sharing, as a running program holds its own
// file: RimoFileHolder.exe PATH EVENT opens the file, signals the named
// event and waits until it is ended (at most two minutes). With a third
// argument it shares the file as a scanner would: "read" lets others read
// and write it, "delete" also delete it. When it cannot, its exit code says
// why: the open's error, or 2 for a bad command line and 3 without the event.
#include <windows.h>

#include <shellapi.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, wchar_t*, int)
{
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argc < 3)
        return 2;
    DWORD share = 0;
    if (argc > 3)
        share = FILE_SHARE_READ | FILE_SHARE_WRITE
            | (lstrcmpW(argv[3], L"delete") == 0 ? FILE_SHARE_DELETE : 0);
    HANDLE file
        = CreateFileW(argv[1], GENERIC_READ, share, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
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
