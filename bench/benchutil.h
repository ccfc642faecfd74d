#pragma once
// Clocks, CPU times, percentiles and the process's memory for the benchmarks.

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <vector>

double Bench_NowMs();
// Kernel plus user time of the process, or of one thread.
double Bench_ProcessCpuMs();
double Bench_ThreadCpuMs(HANDLE thread);
// The value below which the given fraction of the values lie (nearest rank); 0 for none.
double Bench_Percentile(std::vector<double> values, double fraction);

struct BenchMemory {
    size_t PrivateBytes;
    DWORD Handles;
};
BenchMemory Bench_Memory();
