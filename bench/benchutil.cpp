#include "benchutil.h"

#include <psapi.h>

#include <algorithm>
#include <cmath>

namespace {

double FileTimeMs(const FILETIME& t)
{
    return double((uint64_t(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 1e4;
}

} // namespace

double Bench_NowMs()
{
    LARGE_INTEGER f, t;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&t);
    return double(t.QuadPart) * 1000.0 / double(f.QuadPart);
}

double Bench_ProcessCpuMs()
{
    FILETIME created, exited, kernel, user;
    if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user))
        return 0;
    return FileTimeMs(kernel) + FileTimeMs(user);
}

double Bench_ThreadCpuMs(HANDLE thread)
{
    FILETIME created, exited, kernel, user;
    if (!thread || !GetThreadTimes(thread, &created, &exited, &kernel, &user))
        return 0;
    return FileTimeMs(kernel) + FileTimeMs(user);
}

double Bench_Percentile(std::vector<double> values, double fraction)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t rank = size_t(std::ceil(fraction * double(values.size())));
    return values[std::min(values.size(), std::max<size_t>(rank, 1)) - 1];
}

BenchMemory Bench_Memory()
{
    BenchMemory m{0, 0};
    PROCESS_MEMORY_COUNTERS_EX counters{};
    counters.cb = sizeof counters;
    if (GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                             sizeof counters))
        m.PrivateBytes = counters.PrivateUsage;
    GetProcessHandleCount(GetCurrentProcess(), &m.Handles);
    return m;
}
