/*
 * Sends capture failures to one process-wide sink held in an atomic pointer, so any thread can
 * report while the main thread swaps the sink. The application's sink shows a message box owned by
 * this process's TApplication window.
 */
#include "dxgilogutil.h"

#include <atomic>
#include <cstdio>

namespace {
std::atomic<clCustomDxgiLog*> sink { nullptr };

struct OwnerSearch {
    DWORD process;
    HWND found;
};

// Stops the enumeration at the first top-level window of this process whose class is TApplication.
BOOL CALLBACK FindApplicationWindow(HWND hwnd, LPARAM data)
{
    auto* s = reinterpret_cast<OwnerSearch*>(data);
    DWORD pid = 0;
    char name[32];
    GetWindowThreadProcessId(hwnd, &pid);
    if (pid != s->process || !GetClassNameA(hwnd, name, sizeof name) || lstrcmpA(name, "TApplication") != 0)
        return TRUE;
    s->found = hwnd;
    return FALSE;
}

// The class library's application window of this process.
HWND ApplicationWindow()
{
    OwnerSearch search { GetCurrentProcessId(), nullptr };
    EnumWindows(FindApplicationWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}
} // namespace

std::string clDxgiLog::Format(const char* message, HRESULT hr)
{
    char text[512];
    // The text is cut at 511 characters by snprintf if the message is long.
    if (hr == E_INVALIDARG)
        snprintf(text, sizeof text, "%s - E_INVALIDARG(%08X)", message, unsigned(hr));
    else
        snprintf(text, sizeof text, "%s - (%08X)", message, unsigned(hr));
    return text;
}

void clDxgiLog::Log(const char* message, HRESULT hr)
{
    // A disabled sink drops the report before any window search.
    if (!Enabled)
        return;
    MessageBoxA(ApplicationWindow(), Format(message, hr).c_str(), "Dxgi", MB_ICONERROR);
}

void Dxgi_LogError(const char* message, HRESULT hr)
{
    if (clCustomDxgiLog* s = sink.load())
        s->Log(message, hr);
}

clCustomDxgiLog* Dxgi_LogSink()
{
    return sink.load();
}

void Dxgi_SetLogSink(clCustomDxgiLog* s)
{
    sink.store(s);
}
