#pragma once

#include <windows.h>

#include <string>
#include <vector>

// RIMO.exe started as a separate process, as a user or the startup shortcut
// starts it; ended by force only when a test left it running.
class RimoProcess {
public:
    RimoProcess() = default;
    RimoProcess(const RimoProcess&) = delete;
    RimoProcess& operator=(const RimoProcess&) = delete;
    ~RimoProcess();

    // Starts the program of the folder with a command line (after the program name).
    bool Start(const std::wstring& folder, const std::wstring& arguments);
    bool Running() const;
    // The exit code once the process has ended within ms; STILL_ACTIVE otherwise.
    DWORD WaitForExit(DWORD ms);
    DWORD Id() const { return Info.dwProcessId; }
    // The process's top-level windows of a class (and title, when given).
    std::vector<HWND> Windows(const wchar_t* cls, const wchar_t* title = nullptr) const;
    void Kill();

private:
    PROCESS_INFORMATION Info = {};
};

// Every top-level window of a class and title on the desktop, whatever its process.
std::vector<HWND> TopLevelWindows(const wchar_t* cls, const wchar_t* title);
