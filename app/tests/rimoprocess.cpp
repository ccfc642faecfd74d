/*
 * Starts RIMO.exe as a child process, finds its top-level windows and ends it. Query walks every
 * top-level window through EnumWindows, with CollectWindow keeping those whose class, title and
 * process id match, where 0 matches any process. Kill, called by Start and the destructor,
 * terminates a process still running with code 99, closes both handles and clears Info, so
 * Running, WaitForExit and Windows then see no process.
 */
#include "rimoprocess.h"

#include "application.h"

namespace {

struct WindowQuery {
    const wchar_t* Class;
    const wchar_t* Title;
    DWORD Process; // 0: any
    std::vector<HWND> Found;
};

// Always returns TRUE, so enumeration never stops early; a null Class or Title skips that test.
BOOL CALLBACK CollectWindow(HWND window, LPARAM data)
{
    auto* query = reinterpret_cast<WindowQuery*>(data);
    wchar_t text[256] = {};
    if (query->Class) {
        GetClassNameW(window, text, 256);
        if (lstrcmpW(text, query->Class) != 0)
            return TRUE;
    }
    if (query->Title) {
        GetWindowTextW(window, text, 256);
        if (lstrcmpW(text, query->Title) != 0)
            return TRUE;
    }
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (!query->Process || process == query->Process)
        query->Found.push_back(window);
    return TRUE;
}

std::vector<HWND> Query(const wchar_t* cls, const wchar_t* title, DWORD process)
{
    WindowQuery query = { cls, title, process, {} };
    EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&query));
    return query.Found;
}

} // namespace

RimoProcess::~RimoProcess()
{
    Kill();
}

bool RimoProcess::Start(const std::wstring& folder, const std::wstring& arguments)
{
    // Kill first, so that starting again does not leak the previous process's handles.
    Kill();
    std::wstring program = folder + L"\\RIMO.exe";
    // The quoted path keeps a folder with spaces as one argument, e.g. "C:\a b\RIMO.exe" /boot.
    std::wstring line = L"\"" + program + L"\"" + (arguments.empty() ? L"" : L" " + arguments);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    return CreateProcessW(program.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(),
               &startup, &Info)
        != FALSE;
}

bool RimoProcess::Running() const
{
    return Info.hProcess && WaitForSingleObject(Info.hProcess, 0) == WAIT_TIMEOUT;
}

DWORD RimoProcess::WaitForExit(DWORD ms)
{
    if (!Info.hProcess)
        return STILL_ACTIVE;
    // The test's own windows keep answering while it waits.
    DWORD start = GetTickCount();
    // Waits in 10 ms slices; the unsigned subtraction stays right across a GetTickCount wrap.
    while (WaitForSingleObject(Info.hProcess, 10) == WAIT_TIMEOUT) {
        if (GetTickCount() - start >= ms)
            return STILL_ACTIVE;
        Application->ProcessMessages();
    }
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(Info.hProcess, &code);
    return code;
}

std::vector<HWND> RimoProcess::Windows(const wchar_t* cls, const wchar_t* title) const
{
    return Info.hProcess ? Query(cls, title, Info.dwProcessId) : std::vector<HWND>();
}

void RimoProcess::Kill()
{
    if (!Info.hProcess)
        return;
    // Only a process still running is terminated, then given up to 5 s to end.
    if (WaitForSingleObject(Info.hProcess, 0) == WAIT_TIMEOUT) {
        TerminateProcess(Info.hProcess, 99);
        WaitForSingleObject(Info.hProcess, 5000);
    }
    CloseHandle(Info.hThread);
    CloseHandle(Info.hProcess);
    // Zeroed, Id returns 0 and a second Kill does nothing.
    Info = {};
}

std::vector<HWND> TopLevelWindows(const wchar_t* cls, const wchar_t* title)
{
    return Query(cls, title, 0);
}
