#pragma once

#include <windows.h>

#include "scopedwin.h"
#include "setupstepresult.h"
#include "sysserviceutil.h"

#include <memory>
#include <string>
#include <vector>

// Test equipment shared by the setup tests.

constexpr WORD kPayloadId = 100;
constexpr DWORD kPayloadSize = 3 * 1024 * 1024 + 7;
unsigned char PayloadByte(DWORD offset);

// The folder of the test program, where the stand-ins are built.
std::string TestBinFolder();
// True when this process is 32-bit on 64-bit Windows, or 64-bit: both see two registry views.
bool HasTwoRegistryViews();
std::string FileBytes(const std::string& path);
bool FileExists(const std::string& path);

// A key below HKLM\Software\RimoSetupTests, made in the given view and
// removed from both views at the end.
class ScratchKey {
public:
    explicit ScratchKey(REGSAM view, const char* name = "key");
    ~ScratchKey();
    ScratchKey(const ScratchKey&) = delete;
    ScratchKey& operator=(const ScratchKey&) = delete;

    HKEY Get() const { return Key; }
    // Relative to HKLM.
    const std::string& Path() const { return KeyPath; }
    // The same key opened again with other rights.
    HKEY OpenAgain(REGSAM access) const;

private:
    std::string KeyPath;
    REGSAM View;
    HKEY Key = nullptr;
};

// Whether root\path exists in the view.
bool KeyExists(HKEY root, const std::string& path, REGSAM view);
bool ValueExists(HKEY root, const std::string& path, const char* name, REGSAM view);
void WriteValue(HKEY root, const std::string& path, REGSAM view, const char* name, DWORD type,
    const void* data, DWORD size);
void WriteStringValue(HKEY root, const std::string& path, REGSAM view, const char* name, const char* text);
void WriteDwordValue(HKEY root, const std::string& path, REGSAM view, const char* name, DWORD value);
// Removes root\path with everything below it in the view (test clean-up).
void RemoveKeyTree(HKEY root, const std::string& path, REGSAM view);

// A stand-in program started by a test and ended with it.
class ChildProcess {
public:
    // program: file name in the test's bin folder; arguments: the rest of the command line.
    ChildProcess(const char* program, const std::string& arguments);
    // A program given by its full path.
    ChildProcess(const std::string& path, const std::string& arguments);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return Process != nullptr; }
    // CreateProcess's error where it did not start.
    DWORD StartError() const { return Error; }
    HANDLE Handle() const { return Process; }
    // The exit code once it ended within the wait, else -1.
    int WaitExit(DWORD ms);
    void Terminate();

private:
    HANDLE Process = nullptr;
    DWORD Error = 0;
};

// A stand-in that holds the file open without sharing, as a running program
// holds its own file. Null when it did not hold it; why then says what the
// holder answered. share: "read" or "delete" lets others open it too, as a
// scanner does (RimoFileHolder's third argument).
std::unique_ptr<ChildProcess> HoldFileOpen(
    const std::string& path, std::string* why, const char* share = nullptr);

// Waits until a top-level "TApplication" window with the title exists.
HWND WaitForAppWindow(const char* title);
// The shown top-level windows of a process that a filter (or null) accepts.
struct WindowLook {
    DWORD ProcessId;
    bool (*Accept)(HWND window);
    HWND First;
    int Count;
};
WindowLook LookAtWindows(HANDLE process, bool (*accept)(HWND));
// Waits until the process shows a top-level window with a client area (not
// only its application window); null when none showed within ms.
HWND WaitForShownWindowOf(const ChildProcess& process, DWORD ms);

// Polls of the stand-in service helpers: enough for any machine, the count proves nothing.
constexpr int kStandinServicePolls = 500;

// One stand-in service of the given behaviour, registered with the prefix's
// service manager and started; ended and removed at the end.
class StandinService {
public:
    StandinService(const char* behaviour, const std::string& name)
        : Name(name)
        , End(CreateEventA(nullptr, TRUE, FALSE, ("Global\\RimoSetupServiceEnd-" + Name).c_str()))
    {
        // A copy of an earlier run may still be on its way out.
        Remove(true);
        ResetEvent(End.Get());
        std::string binary
            = "\"" + TestBinFolder() + "\\RimoSetupServiceStandin.exe\" " + behaviour + " " + Name;
        ScopedServiceHandle manager(OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS));
        ScopedServiceHandle service(CreateServiceA(manager.Get(), Name.c_str(), Name.c_str(),
            SERVICE_ALL_ACCESS, SERVICE_WIN32_OWN_PROCESS, SERVICE_DEMAND_START, SERVICE_ERROR_IGNORE,
            binary.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr));
        Created = service.Get() != nullptr;
        CreateError = Created ? 0 : GetLastError();
        Started = Created && StartServiceA(service.Get(), 0, nullptr);
        for (int i = 0; Started && i < kStandinServicePolls && State() != SERVICE_RUNNING; ++i)
            Sleep(20);
    }
    ~StandinService() { Remove(false); }
    StandinService(const StandinService&) = delete;
    StandinService& operator=(const StandinService&) = delete;

    DWORD State() const
    {
        SERVICE_STATUS_PROCESS status = Status();
        return status.dwCurrentState;
    }
    // Marks the service for deletion while it runs.
    bool MarkForDeletion() const
    {
        ScopedServiceHandle manager(OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS));
        ScopedServiceHandle service(OpenServiceA(manager.Get(), Name.c_str(), SERVICE_ALL_ACCESS));
        return service.Get() && DeleteService(service.Get());
    }
    SC_HANDLE OpenForControl(SC_HANDLE manager) const
    {
        return OpenServiceA(manager, Name.c_str(), SERVICE_ALL_ACCESS);
    }

    std::string Name;
    ScopedHandle End;
    bool Created = false;
    DWORD CreateError = 0;
    bool Started = false;

private:
    SERVICE_STATUS_PROCESS Status() const
    {
        SERVICE_STATUS_PROCESS status {};
        ScopedServiceHandle manager(OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS));
        ScopedServiceHandle service(OpenServiceA(manager.Get(), Name.c_str(), SERVICE_QUERY_STATUS));
        DWORD needed = 0;
        if (service.Get())
            QueryServiceStatusEx(service.Get(), SC_STATUS_PROCESS_INFO, reinterpret_cast<BYTE*>(&status),
                sizeof(status), &needed);
        return status;
    }
    // The stand-in is asked to end, and its process is ended by its id only
    // when it does not. Wine's service manager drops a deleted service that
    // stopped by itself (or was killed) only about 13 s later (measured),
    // so only a new registration waits for that.
    void Remove(bool waitUntilGone) const
    {
        SetEvent(End.Get());
        for (int i = 0; i < kStandinServicePolls && State() != SERVICE_STOPPED && State() != 0; ++i)
            Sleep(20);
        SERVICE_STATUS_PROCESS status = Status();
        if (status.dwProcessId && status.dwCurrentState != SERVICE_STOPPED) {
            if (HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, status.dwProcessId)) {
                TerminateProcess(process, 0);
                WaitForSingleObject(process, 5000);
                CloseHandle(process);
            }
        }
        ScopedServiceHandle manager(OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS));
        ScopedServiceHandle service(OpenServiceA(manager.Get(), Name.c_str(), SERVICE_ALL_ACCESS));
        if (service.Get())
            DeleteService(service.Get());
        for (int i = 0; waitUntilGone && i < kStandinServicePolls * 2; ++i) {
            ScopedServiceHandle gone(OpenServiceA(manager.Get(), Name.c_str(), SERVICE_QUERY_STATUS));
            if (!gone.Get())
                break;
            Sleep(20);
        }
    }
};

// For a test (GoogleTest) that needs the stand-in running.
#define ASSERT_SERVICE_RUNS(service)                                                                         \
    ASSERT_TRUE((service).Created) << "CreateService: " << (service).CreateError;                            \
    ASSERT_TRUE((service).Started);                                                                          \
    ASSERT_EQ((service).State(), static_cast<DWORD>(SERVICE_RUNNING))

// Records the progress positions; can press Cancel after a number of them,
// as a click seen while the progress page lets messages through.
struct ProgressLog {
    std::vector<int> Positions;
    size_t CancelAfter = 0;

    static void Sink(void* data, int position)
    {
        auto* log = static_cast<ProgressLog*>(data);
        log->Positions.push_back(position);
        if (log->CancelAfter && log->Positions.size() >= log->CancelAfter)
            SetupProcess_Cancelled = 1;
    }
};
