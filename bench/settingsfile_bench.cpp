// SAVE and arrival on a large Terminal.ini: one terminal's settings written
// (the SAVE) and read (its arrival) in a file of 250,000 sections, about
// 10 MB, as a machine that has seen many terminals and ports keeps it.
// README.md explains the row.
//
//   bash tools/wine-harness start build/x64/wine
//   tools/wine-exec build/x64/wine build/x64/bin/settingsfile_bench.exe [--rounds=N] [--sections=N]

#include "benchutil.h"
#include "irelterminalini.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::string SectionName(int i)
{
    char name[48];
    std::snprintf(name, sizeof name, "PIPE\\HID#VID_3A5C&PID_0E21#%06d", i);
    return name;
}

int Option(int argc, char** argv, const char* name, int fallback)
{
    const size_t n = std::strlen(name);
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], name, n) == 0 && argv[i][n] == '=')
            return std::atoi(argv[i] + n + 1);
    return fallback;
}

} // namespace

int main(int argc, char** argv)
{
    const int rounds = Option(argc, argv, "--rounds", 10);
    const int sections = Option(argc, argv, "--sections", 250000);
    if (rounds < 1 || sections < 1) {
        std::fprintf(stderr, "usage: settingsfile_bench [--rounds=N] [--sections=N]\n");
        return 2;
    }
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    const std::string folder
        = std::string(temp) + "settingsfile-bench." + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(folder.c_str(), nullptr);
    const std::string file = folder + "\\Terminal.ini";
    std::string text;
    for (int i = 0; i < sections; ++i)
        text += "[" + SectionName(i) + "]\r\nMonitor=1\r\n";
    std::ofstream(file, std::ios::binary) << text;

    // The terminal in the middle of the file, its values changed every round.
    const std::string ours = SectionName(sections / 2);
    TerminalSettings settings;
    IrelTerminal_SettingsInit(settings);
    std::vector<double> saves, reads;
    DWORD failed = 0;
    for (int r = 0; r < rounds; ++r) {
        settings.Headers[0].LedCount = 10 + r % 80;
        double start = Bench_NowMs();
        if (DWORD error = IrelTerminal_WriteSettingsFile(file.c_str(), settings, ours.c_str()))
            failed = error;
        saves.push_back(Bench_NowMs() - start);
        TerminalSettings back;
        IrelTerminal_SettingsInit(back);
        start = Bench_NowMs();
        IrelTerminal_ReadSettingsFile(file.c_str(), back, ours.c_str());
        reads.push_back(Bench_NowMs() - start);
        if (back.Headers[0].LedCount != settings.Headers[0].LedCount)
            failed = failed ? failed : ERROR_INVALID_DATA;
    }
    DeleteFileA(file.c_str());
    RemoveDirectoryA(folder.c_str());

    std::printf("%-10s %9s %9s %9s %9s %9s %7s\n", "sections", "MB", "save med", "save max", "read med",
        "read max", "rounds");
    std::printf("%-10d %9.1f %9.1f %9.1f %9.1f %9.1f %7d\n", sections, text.size() / 1048576.0,
        Bench_Percentile(saves, 0.5), Bench_Percentile(saves, 1.0), Bench_Percentile(reads, 0.5),
        Bench_Percentile(reads, 1.0), rounds);
    if (failed)
        std::printf("note: a write or its read-back failed (error %lu)\n", failed);
    return failed ? 1 : 0;
}
