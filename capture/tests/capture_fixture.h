#pragma once
// Shared helpers of the capture tests: a recording log sink, layouts of the
// stand-in screen and waiting for a condition.

#include "dxgikernelfun.h"
#include "dxgilogutil.h"
#include "dxgistandin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct LogEntry {
    std::string message;
    HRESULT hr;
};

// What a sink received, shared so that it outlives the sink the library deletes.
struct LogRecord {
    std::mutex lock;
    std::vector<LogEntry> entries;

    size_t Count(const std::string& message)
    {
        std::lock_guard<std::mutex> hold(lock);
        return size_t(std::count_if(
            entries.begin(), entries.end(), [&](const LogEntry& e) { return e.message == message; }));
    }
    std::vector<LogEntry> Copy()
    {
        std::lock_guard<std::mutex> hold(lock);
        return entries;
    }
};

class RecordingLog : public clCustomDxgiLog {
public:
    explicit RecordingLog(std::shared_ptr<LogRecord> record)
        : record_(std::move(record))
    {
    }
    void Log(const char* message, HRESULT hr) override
    {
        std::lock_guard<std::mutex> hold(record_->lock);
        record_->entries.push_back({ message, hr });
    }

private:
    std::shared_ptr<LogRecord> record_;
};

// Installs a recording sink; DxgiKernel_Free deletes it, the record stays.
inline std::shared_ptr<LogRecord> InstallRecordingLog()
{
    auto record = std::make_shared<LogRecord>();
    delete Dxgi_LogSink();
    Dxgi_SetLogSink(new RecordingLog(record));
    return record;
}

// Sets the stand-in's output layout for the scope.
struct LayoutScope {
    explicit LayoutScope(const char* layout) { SetEnvironmentVariableA(STANDIN_DXGI_OUTPUTS_VAR, layout); }
    ~LayoutScope() { SetEnvironmentVariableA(STANDIN_DXGI_OUTPUTS_VAR, nullptr); }
};

inline bool WaitFor(const std::function<bool()>& done, DWORD ms)
{
    const ULONGLONG end = GetTickCount64() + ms;
    while (!done()) {
        if (GetTickCount64() > end)
            return false;
        Sleep(10);
    }
    return true;
}

inline std::vector<clDxgiOutput*> ListedOutputs()
{
    std::vector<clDxgiOutput*> list;
    for (clDxgiOutput* o = DxgiOutputFirst(); o; o = static_cast<clDxgiOutput*>(o->Next))
        list.push_back(o);
    return list;
}
