/*
 * Implements the shared test helpers: registry reads, writes and clean-up in an explicit WOW64
 * view, scratch keys under a per-process path, child programs started from the test's bin folder,
 * a child that holds a file open, and polling for the windows a child shows. The registry helpers
 * ignore failures and leave the judgement to the caller's checks, and the clean-up calls may run
 * on keys that no longer exist. Child processes are ended and their handles closed when their
 * owners go out of scope.
 */
#include "setuptestkit.h"

#include <fstream>
#include <sstream>

namespace {

constexpr char kScratchRoot[] = "Software\\RimoSetupTests";
// 400 steps of 25 ms give WaitForAppWindow about 10 s before it gives up.
constexpr int kWindowWaitSteps = 400;

} // namespace

unsigned char PayloadByte(DWORD i)
{
    // Depends only on the offset, so a test can recompute any byte without keeping the payload;
    // offset 0 gives 0.
    return static_cast<unsigned char>(((i >> 12) * 131 + (i >> 4) * 17 + i * 7) & 0xFF);
}

std::string TestBinFolder()
{
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string text(path);
    // The folder is everything before the last backslash of the running executable's path.
    return text.substr(0, text.rfind('\\'));
}

bool HasTwoRegistryViews()
{
    // A 64-bit process always runs on 64-bit Windows; a 32-bit process sees two views only under
    // WOW64.
    if (sizeof(void*) == 8)
        return true;
    BOOL wow64 = FALSE;
    // A failed IsWow64Process call counts as one view.
    return IsWow64Process(GetCurrentProcess(), &wow64) && wow64;
}

std::string FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    // A file that cannot be opened yields an empty string.
    content << in.rdbuf();
    return content.str();
}

bool FileExists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

ScratchKey::ScratchKey(REGSAM view, const char* name)
    : View(view)
{
    // The serial and the process id make each scratch key's parent unique; for example, the third
    // key of process 4242 is Software\RimoSetupTests\4242-3\key.
    static int serial = 0;
    KeyPath = std::string(kScratchRoot) + "\\" + std::to_string(GetCurrentProcessId()) + "-"
        + std::to_string(++serial) + "\\" + name;
    // A failed create leaves Key null, which the destructor checks before closing.
    RegCreateKeyExA(
        HKEY_LOCAL_MACHINE, KeyPath.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS | view, nullptr, &Key, nullptr);
}

ScratchKey::~ScratchKey()
{
    if (Key)
        RegCloseKey(Key);
    // The whole per-key parent ("pid-serial") is removed, not only the named key.
    std::string parent = KeyPath.substr(0, KeyPath.rfind('\\'));
    for (REGSAM view : { KEY_WOW64_32KEY, KEY_WOW64_64KEY }) {
        RemoveKeyTree(HKEY_LOCAL_MACHINE, parent, view);
        // The shared root goes with the last scratch key of all test programs.
        RegDeleteKeyExA(HKEY_LOCAL_MACHINE, kScratchRoot, view, 0);
    }
}

HKEY ScratchKey::OpenAgain(REGSAM access) const
{
    HKEY key = nullptr;
    // Null when the key cannot be opened with these rights; the caller must close the handle it
    // gets.
    RegOpenKeyExA(HKEY_LOCAL_MACHINE, KeyPath.c_str(), 0, access | View, &key);
    return key;
}

bool KeyExists(HKEY root, const std::string& path, REGSAM view)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ | view, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

bool ValueExists(HKEY root, const std::string& path, const char* name, REGSAM view)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ | view, &key) != ERROR_SUCCESS)
        return false;
    // Null type, data and size pointers only test for presence; a null name asks about the key's
    // default value.
    bool exists = RegQueryValueExA(key, name, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
    RegCloseKey(key);
    return exists;
}

void WriteValue(HKEY root, const std::string& path, REGSAM view, const char* name, DWORD type,
    const void* data, DWORD size)
{
    HKEY key = nullptr;
    // RegCreateKeyExA opens an existing key or creates it, with any missing parents; a failure
    // drops the write silently.
    if (RegCreateKeyExA(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS | view, nullptr, &key, nullptr))
        return;
    RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(data), size);
    RegCloseKey(key);
}

void WriteStringValue(HKEY root, const std::string& path, REGSAM view, const char* name, const char* text)
{
    // The size counts the terminating zero, as REG_SZ data needs.
    WriteValue(root, path, view, name, REG_SZ, text, static_cast<DWORD>(strlen(text) + 1));
}

void WriteDwordValue(HKEY root, const std::string& path, REGSAM view, const char* name, DWORD value)
{
    WriteValue(root, path, view, name, REG_DWORD, &value, sizeof(value));
}

void RemoveKeyTree(HKEY root, const std::string& path, REGSAM view)
{
    // Splits the path at its last backslash, so the key is deleted through its parent, opened in
    // the chosen view; a path without a backslash uses root itself as the parent.
    size_t cut = path.rfind('\\');
    std::string parentPath = cut == std::string::npos ? std::string() : path.substr(0, cut);
    std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
    HKEY parent = nullptr;
    if (RegOpenKeyExA(root, parentPath.c_str(), 0, KEY_ALL_ACCESS | view, &parent))
        return;
    // RegDeleteTreeA removes the key and everything under it; RegDeleteKeyExA then deletes the key
    // with the view flag in case it remains, and both failing on a missing key is ignored.
    RegDeleteTreeA(parent, name.c_str());
    RegDeleteKeyExA(parent, name.c_str(), view, 0);
    RegCloseKey(parent);
}

ChildProcess::ChildProcess(const char* program, const std::string& arguments)
    : ChildProcess(TestBinFolder() + "\\" + program, arguments)
{
}

ChildProcess::ChildProcess(const std::string& file, const std::string& arguments)
{
    // The program is quoted so that a folder with spaces stays one argument; CreateProcessA may
    // write into the command line, so a writable buffer is passed.
    std::string line = "\"" + file + "\" " + arguments;
    STARTUPINFOA startup {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info {};
    if (!CreateProcessA(
            file.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) {
        // Process stays null, so Started() is false and StartError() holds the reason.
        Error = GetLastError();
        return;
    }
    CloseHandle(info.hThread);
    Process = info.hProcess;
}

ChildProcess::~ChildProcess()
{
    Terminate();
}

int ChildProcess::WaitExit(DWORD ms)
{
    if (!Process || WaitForSingleObject(Process, ms) != WAIT_OBJECT_0)
        return -1;
    DWORD code = 0;
    GetExitCodeProcess(Process, &code);
    return static_cast<int>(code);
}

void ChildProcess::Terminate()
{
    if (!Process)
        return;
    // Only a process still running is killed, with exit code 99; the bounded wait lets it finish
    // ending before its handle is closed.
    if (WaitForSingleObject(Process, 0) == WAIT_TIMEOUT) {
        TerminateProcess(Process, 99);
        WaitForSingleObject(Process, 5000);
    }
    CloseHandle(Process);
    Process = nullptr;
}

std::unique_ptr<ChildProcess> HoldFileOpen(const std::string& path, std::string* why, const char* share)
{
    static int serial = 0;
    // A unique name per call, for example RimoTestFileHeld4242_1, so holders from one run or from
    // concurrent runs never share an event.
    std::string event
        = "RimoTestFileHeld" + std::to_string(GetCurrentProcessId()) + "_" + std::to_string(++serial);
    // Manual-reset and unset, so a signal set before the wait below starts is not lost.
    ScopedHandle ready(CreateEventA(nullptr, TRUE, FALSE, event.c_str()));
    std::string arguments = "\"" + path + "\" " + event + (share ? std::string(" ") + share : std::string());
    auto holder = std::make_unique<ChildProcess>("RimoFileHolder.exe", arguments);
    if (!ready.IsValid() || !holder->Started()) {
        *why = "the holder did not start";
        return nullptr;
    }
    // The holder answers either way: the event once it holds the file, its
    // exit code (the open's error) when it could not. A new Wine process can
    // take long to start on a loaded machine, so only the bound is generous.
    HANDLE answers[] = { ready.Get(), holder->Handle() };
    DWORD got = WaitForMultipleObjects(2, answers, FALSE, 120000);
    if (got == WAIT_OBJECT_0)
        return holder;
    // The holder ended first, so WaitExit(0) reads its exit code at once.
    if (got == WAIT_OBJECT_0 + 1)
        *why = "the holder ended with " + std::to_string(holder->WaitExit(0));
    else
        *why = "the holder gave no answer";
    return nullptr;
}

HWND WaitForAppWindow(const char* title)
{
    for (int i = 0; i < kWindowWaitSteps; ++i) {
        // The window class is matched along with the title, so other windows with the same title
        // are skipped.
        if (HWND window = FindWindowA("TApplication", title))
            return window;
        Sleep(25);
    }
    return nullptr;
}

namespace {

BOOL CALLBACK LookAtWindow(HWND window, LPARAM data)
{
    // EnumWindows passes the WindowLook through the LPARAM; every call returns TRUE, so all
    // top-level windows are visited and Count covers every match.
    auto* look = reinterpret_cast<WindowLook*>(data);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != look->ProcessId || !IsWindowVisible(window))
        return TRUE;
    if (look->Accept && !look->Accept(window))
        return TRUE;
    if (!look->First)
        look->First = window;
    ++look->Count;
    return TRUE;
}

// The class library's application window is shown too, with an empty client area.
bool HasClientArea(HWND window)
{
    RECT client {};
    return GetClientRect(window, &client) && client.right > 0 && client.bottom > 0;
}

} // namespace

WindowLook LookAtWindows(HANDLE process, bool (*accept)(HWND))
{
    // GetProcessId gives the id that each window's owner is compared with.
    WindowLook look = { GetProcessId(process), accept, nullptr, 0 };
    EnumWindows(&LookAtWindow, reinterpret_cast<LPARAM>(&look));
    return look;
}

HWND WaitForShownWindowOf(const ChildProcess& process, DWORD ms)
{
    DWORD start = GetTickCount();
    for (;;) {
        if (HWND found = LookAtWindows(process.Handle(), &HasClientArea).First)
            return found;
        // The unsigned subtraction stays right across a GetTickCount wrap.
        if (GetTickCount() - start >= ms)
            return nullptr;
        Sleep(25);
    }
}
