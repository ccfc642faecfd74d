/*
 * Timing and memory helpers: a performance-counter clock in milliseconds, kernel plus user CPU
 * time from FILETIMEs, a nearest-rank percentile, and the process's private bytes and handle
 * count, falling back to counting this process's rows in the system handle table when the handle
 * count is unavailable.
 */
#include "benchutil.h"

#include <psapi.h>
#include <winternl.h>

#include <algorithm>
#include <cmath>

namespace {

double FileTimeMs(const FILETIME& t)
{
    // FILETIME counts 100 ns units, so 10,000,000 of them divide to 1000 ms.
    return double((uint64_t(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 1e4;
}

} // namespace

double Bench_NowMs()
{
    LARGE_INTEGER f, t;
    // The frequency is read on each call; counter ticks times 1000 over ticks per second gives
    // milliseconds.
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
    // Nearest rank, clamped to 1..size: with 40 values and 0.5 the rank is 20, index 19; a
    // fraction of 0 still picks the smallest.
    const size_t rank = size_t(std::ceil(fraction * double(values.size())));
    return values[std::min(values.size(), std::max<size_t>(rank, 1)) - 1];
}

namespace {

// The system's handle table as SystemExtendedHandleInformation gives it.
struct HandleEntry {
    PVOID Object;
    ULONG_PTR ProcessId;
    ULONG_PTR Handle;
    ULONG Access;
    USHORT BackTrace;
    USHORT Type;
    ULONG Attributes;
    ULONG Reserved;
};
struct HandleTable {
    ULONG_PTR Count;
    ULONG_PTR Reserved;
    HandleEntry Entries[1];
};
constexpr ULONG SystemExtendedHandleInformation = 64;
constexpr NTSTATUS InfoLengthMismatch = NTSTATUS(0xC0000004L);

// This process's entries in the system's handle table; 0 when it cannot be read.
DWORD HandlesInSystemTable()
{
    using QueryFn = NTSTATUS(NTAPI*)(ULONG, PVOID, ULONG, PULONG);
    const auto query = reinterpret_cast<QueryFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQuerySystemInformation")));
    if (!query)
        return 0;
    // Starts at 1 MiB and doubles while the call reports a length mismatch, up to 256 MiB; a
    // mismatch still left at that size, or any other failure, gives 0.
    std::vector<char> buffer(size_t(1) << 20);
    NTSTATUS status;
    ULONG length = 0;
    while ((status = query(SystemExtendedHandleInformation, buffer.data(), ULONG(buffer.size()), &length))
            == InfoLengthMismatch
        && buffer.size() < (size_t(1) << 28))
        buffer.resize(buffer.size() * 2);
    if (status != 0)
        return 0;
    const auto* table = reinterpret_cast<const HandleTable*>(buffer.data());
    const ULONG_PTR self = GetCurrentProcessId();
    DWORD count = 0;
    // The table holds rows of every process; only rows with this process's id are counted.
    for (ULONG_PTR i = 0; i < table->Count; ++i)
        count += table->Entries[i].ProcessId == self;
    return count;
}

} // namespace

BenchMemory Bench_Memory()
{
    BenchMemory m { 0, 0 };
    PROCESS_MEMORY_COUNTERS_EX counters {};
    counters.cb = sizeof counters;
    // Wine 8 leaves PrivateUsage 0 and counts no handles (measured); Windows
    // gives PagefileUsage the same value as PrivateUsage, and the system's
    // handle table holds the same handles.
    if (GetProcessMemoryInfo(
            GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters), sizeof counters))
        m.PrivateBytes = counters.PrivateUsage ? counters.PrivateUsage : counters.PagefileUsage;
    // A failed call or a count of 0 falls back to the system table.
    if (!GetProcessHandleCount(GetCurrentProcess(), &m.Handles) || m.Handles == 0)
        m.Handles = HandlesInSystemTable();
    return m;
}
