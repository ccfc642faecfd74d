// A program planted under a system program's name (reg.exe, cmd.exe,
// ping.exe) where a changed variable would lead an elevated caller: when
// run, it leaves a file of its own name with ".ran" beside it and exits.
#include <windows.h>

int main()
{
    wchar_t path[MAX_PATH + 8] = {};
    DWORD size = GetModuleFileNameW(nullptr, path, MAX_PATH);
    if (size == 0 || size >= MAX_PATH)
        return 2;
    lstrcatW(path, L".ran");
    HANDLE marker
        = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (marker != INVALID_HANDLE_VALUE)
        CloseHandle(marker);
    return 0;
}
