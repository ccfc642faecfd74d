// Appends the command line it was started with, as UTF-8, to the file named by
// RIMO_OPEN_RECORD; a test registers it as the handler of a file type.
#include <windows.h>

#include <string>

int wmain()
{
    wchar_t record[MAX_PATH];
    DWORD length = GetEnvironmentVariableW(L"RIMO_OPEN_RECORD", record, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return 1;
    const wchar_t* line = GetCommandLineW();
    int bytes = WideCharToMultiByte(CP_UTF8, 0, line, -1, nullptr, 0, nullptr, nullptr);
    if (bytes <= 1)
        return 1;
    std::string utf8(static_cast<size_t>(bytes - 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, line, -1, &utf8[0], bytes, nullptr, nullptr);
    utf8 += '\n';
    HANDLE file = CreateFileW(
        record, FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 1;
    DWORD written = 0;
    BOOL ok = WriteFile(file, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
    CloseHandle(file);
    return ok ? 0 : 1;
}
