#pragma once

#include <windows.h>

#include <string>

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
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return Process != nullptr; }
    // The exit code once it ended within the wait, else -1.
    int WaitExit(DWORD ms);
    void Terminate();

private:
    HANDLE Process = nullptr;
};

// Waits until a top-level "TApplication" window with the title exists.
HWND WaitForAppWindow(const char* title);
