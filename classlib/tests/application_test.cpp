/*
 * Starts the separate test program as a child process and checks from outside that its application
 * and main form windows appear and that it exits with the expected code. Child owns the process
 * handles and terminates the program if a test leaves it running.
 */
#include "uitestutil.h"

#include <gtest/gtest.h>

namespace {

std::wstring TestAppPath()
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring p(path);
    // The test program is expected in the same directory as the running test executable.
    return p.substr(0, p.find_last_of(L"\\/") + 1) + L"classlib_testapp.exe";
}

// A started copy of the test program; killed if a test leaves it running.
class Child {
public:
    Child(const std::wstring& args, WORD showCommand)
    {
        STARTUPINFOW si = {};
        si.cb = sizeof(si);
        si.dwFlags = STARTF_USESHOWWINDOW;
        si.wShowWindow = showCommand;
        std::wstring line = L"\"" + TestAppPath() + L"\" " + args;
        Started = CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &FInfo)
            != 0;
    }
    ~Child()
    {
        if (!Started)
            return;
        // A zero-timeout wait tells whether the program still runs; only then is it terminated.
        if (WaitForSingleObject(FInfo.hProcess, 0) == WAIT_TIMEOUT)
            TerminateProcess(FInfo.hProcess, 99);
        CloseHandle(FInfo.hThread);
        CloseHandle(FInfo.hProcess);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // The exit code, or -1 when the program has not ended within ms.
    long WaitExit(DWORD ms)
    {
        if (WaitForSingleObject(FInfo.hProcess, ms) != WAIT_OBJECT_0)
            return -1;
        DWORD code = 0;
        GetExitCodeProcess(FInfo.hProcess, &code);
        return static_cast<long>(code);
    }
    bool Started = false;

private:
    PROCESS_INFORMATION FInfo = {};
};

TEST(ApplicationProcess, FoundByClassAndTitleShowsItsFormAndEndsOnClose)
{
    // Show command 0, as a shortcut that starts hidden passes it.
    Child child(L"run \"classlib app \"", SW_HIDE);
    ASSERT_TRUE(child.Started) << GetLastError();
    HWND app = nullptr;
    ASSERT_TRUE(
        PumpUntil([&] { return (app = FindWindowA("TApplication", "classlib app ")) != nullptr; }, 10000));
    HWND form = nullptr;
    bool shown = PumpUntil(
        [&] {
            form = FindWindowW(L"TForm", L"classlib main form");
            return form && IsWindowVisible(form);
        },
        5000);
    EXPECT_TRUE(shown) << "the start-up show command went to the application window";
    if (form) {
        // The main form must be owned by the application window.
        EXPECT_EQ(app, GetWindow(form, GW_OWNER));
    }
    PostMessageW(app, WM_CLOSE, 0, 0);
    EXPECT_EQ(7, child.WaitExit(5000)) << "WM_CLOSE to the application window ends the loop";
}

TEST(ApplicationProcess, TerminateBeforeRunReturnsAtOnce)
{
    Child child(L"terminate \"classlib term\"", SW_SHOWNORMAL);
    ASSERT_TRUE(child.Started);
    // A program started with terminate must end with exit code 3 without being sent a close.
    EXPECT_EQ(3, child.WaitExit(10000));
}

} // namespace
