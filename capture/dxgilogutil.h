#pragma once
// The capture library's failure reports: one text per failed step, sent to
// whichever sink is installed.

#include <windows.h>

#include <string>

class clCustomDxgiLog {
public:
    virtual ~clCustomDxgiLog() = default;
    virtual void Log(const char* message, HRESULT hr) { (void)message, (void)hr; }
};

// The application's sink: a message box when Enabled, silent otherwise.
class clDxgiLog : public clCustomDxgiLog {
public:
    void Log(const char* message, HRESULT hr) override;
    // "message - E_INVALIDARG(80070057)" or "message - (XXXXXXXX)".
    static std::string Format(const char* message, HRESULT hr);

    uint8_t Enabled = 0;
};

// Callable from any thread; does nothing without a sink.
void Dxgi_LogError(const char* message, HRESULT hr);
// The installed sink (not owned by the library), or null.
clCustomDxgiLog* Dxgi_LogSink();
void Dxgi_SetLogSink(clCustomDxgiLog* sink);
