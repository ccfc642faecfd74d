// The product's own cost on the frame road, apart from the stand-ins: frames
// come from the DXGI stand-in's script (no screen grab), the engine's capture
// and LED threads carry them to the real terminal controller, and the
// simulated terminal shows them. One table, one row per picture size, LEDs
// per header and output count; README.md explains the columns.
//
//   bash tools/wine-harness start build/x64/wine
//   tools/wine-exec build/x64/wine build/x64/bin/frameroad_bench.exe [options]
//
//   --seconds=S   idle and 30 fps runs of S seconds (10)
//   --frames=N    N frames for the latency (40)
//   --size=1080p|4K, --leds=N, --outputs=N   only the rows of that size,
//                 LED count or output count
//   --soak[=MIN]  instead of the table: MIN minutes (10) at 30 frames per
//                 second, memory and handles every 10 s, for the one row the
//                 filters give (1080p, 90 LEDs, 3 outputs where unset)

#include "benchroad.h"
#include "benchsampling.h"
#include "benchterminal.h"
#include "benchutil.h"
#include "irelcontrolfun.h"
#include "ledcolorutil.h"
#include "strutil.h"
#include "winhid.h"

#include <windows.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

struct Size {
    const char* Name;
    int Width, Height;
};
constexpr Size Sizes[] = { { "1080p", 1920, 1080 }, { "4K", 3840, 2160 } };
constexpr int LedCounts[] = { 15, 45, 90 };

struct Options {
    double Seconds = 10;
    int Frames = 40;
    double SoakMinutes = 0;
    int Size = -1, Leds = 0, Outputs = 0; // -1 and 0: every one
};

// "--name=value" or "--name": the value, or "" for the bare flag; null for another option.
const char* OptionValue(const char* arg, const char* name)
{
    const size_t n = std::strlen(name);
    if (std::strncmp(arg, name, n) != 0)
        return nullptr;
    if (arg[n] == '\0')
        return "";
    return arg[n] == '=' ? arg + n + 1 : nullptr;
}

bool ParseOptions(int argc, char** argv, Options& o)
{
    for (int i = 1; i < argc; ++i) {
        const char* v;
        if ((v = OptionValue(argv[i], "--seconds")) && *v)
            o.Seconds = std::atof(v);
        else if ((v = OptionValue(argv[i], "--frames")) && *v)
            o.Frames = std::atoi(v);
        else if ((v = OptionValue(argv[i], "--soak")))
            o.SoakMinutes = *v ? std::atof(v) : 10;
        else if ((v = OptionValue(argv[i], "--size")) && *v)
            o.Size = std::strcmp(v, "4K") == 0 ? 1 : std::strcmp(v, "1080p") == 0 ? 0 : -2;
        else if ((v = OptionValue(argv[i], "--leds")) && *v)
            o.Leds = std::atoi(v);
        else if ((v = OptionValue(argv[i], "--outputs")) && *v)
            o.Outputs = std::atoi(v);
        else
            return false;
    }
    return o.Seconds > 0 && o.Frames > 0 && o.Size >= -1 && o.Leds >= 0 && o.Leds <= 90 && o.Outputs >= 0
        && o.Outputs <= 3;
}

// A device object as the device manager makes it: the interface path without
// its "\\?\" prefix, upper case.
clWinHid* NewTerminalDevice(const std::string& interfacePath)
{
    std::string path = interfacePath.substr(4);
    for (char& c : path)
        c = char(toupper(static_cast<unsigned char>(c)));
    char* owned = static_cast<char*>(SysUtil_AllocZeroed(path.size() + 1));
    memcpy(owned, path.c_str(), path.size());
    clWinHid* hid = new clWinHid;
    hid->SetPath(owned);
    return hid;
}

void PrintHeader()
{
    std::printf(
        "%-5s %4s %4s | %7s %7s | %7s %7s %7s | %7s %5s | %5s %5s %6s %6s %6s %6s | %8s %8s %6s | %7s %7s "
        "%6s\n",
        "size", "LEDs", "outs", "lat med", "lat 95", "prd med", "prd 95", "hid med", "reports", "bound",
        "idle%", "prd%", "30fps%", "src ms", "led ms", "hid ms", "ours KB", "naive KB", "xbytes", "ours ms",
        "naive ms", "xtime");
}

void PrintRow(const Size& size, const RoadConfig& c, const LatencyFigures& l, const CpuFigures& idle,
    const CpuFigures& rate, const SamplingCost* s)
{
    std::printf(
        "%-5s %4d %4d | %7.2f %7.2f | %7.2f %7.2f %7.2f | %7.1f %5d | %5.2f %5.2f %6.1f %6.2f %6.2f %6.2f |",
        size.Name, c.Leds, c.Outputs, Bench_Percentile(l.TotalMs, 0.5), Bench_Percentile(l.TotalMs, 0.95),
        Bench_Percentile(l.ProductMs, 0.5), Bench_Percentile(l.ProductMs, 0.95),
        Bench_Percentile(l.HidMs, 0.5), l.ReportsPerFrame, l.LowerBound, idle.ProcessPercent,
        idle.ProductPercent, rate.ProcessPercent, rate.SourceMsPerFrame, rate.LedMsPerFrame,
        rate.HidMsPerFrame);
    if (s)
        std::printf(" %8.1f %8.1f %6.0f | %7.3f %7.3f %6.1f%s", s->OursBytes / 1024, s->NaiveBytes / 1024,
            s->NaiveBytes / s->OursBytes, s->OursMs, s->NaiveMs, s->NaiveMs / s->OursMs,
            s->Same ? "" : "  (colours differ)");
    if (l.Missed)
        std::printf("  %d frame(s) never shown", l.Missed);
    if (rate.FramesDelivered < rate.FramesPushed)
        std::printf(
            "  %ld of %ld frames at 30 fps taken, the rest merged", rate.FramesDelivered, rate.FramesPushed);
    std::printf("\n");
    std::fflush(stdout);
}

void RunTable(FrameRoad& road, StandinDxgi& standin, const Options& o)
{
    PrintHeader();
    for (int sizeIndex = 0; sizeIndex < 2; ++sizeIndex)
        for (int leds : LedCounts)
            for (int outputs = 1; outputs <= 3; ++outputs) {
                if ((o.Size >= 0 && o.Size != sizeIndex) || (o.Leds && o.Leds != leds)
                    || (o.Outputs && o.Outputs != outputs))
                    continue;
                const Size& size = Sizes[sizeIndex];
                const RoadConfig c { size.Width, size.Height, outputs, leds };
                if (!road.Start(c)) {
                    std::printf("%-5s %4d %4d | the road did not start\n", size.Name, leds, outputs);
                    road.Stop();
                    continue;
                }
                const LatencyFigures latency = road.MeasureLatency(o.Frames);
                const CpuFigures idle = road.MeasureIdle(o.Seconds);
                const CpuFigures rate = road.MeasureRate(o.Seconds, 30);
                road.Stop();
                SamplingCost cost {};
                const bool sampled = outputs == 1
                    && Bench_MeasureSampling(
                        standin, road.Picture().data(), size.Width, size.Height, leds, 20, &cost);
                PrintRow(size, c, latency, idle, rate, sampled ? &cost : nullptr);
            }
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fprintf(stderr,
            "usage: frameroad_bench [--seconds=S] [--frames=N] [--size=1080p|4K] [--leds=N] "
            "[--outputs=1..3] [--soak[=MIN]]\n");
        return 2;
    }
    StandinDxgi standin;
    if (!standin.Ok()) {
        std::fprintf(stderr, "the DXGI stand-in is not loaded: run under the harness\n");
        return 1;
    }
    LedMonitor_SetRedScale(100);
    LedMonitor_SetGreenScale(70);
    LedMonitor_SetBlueScale(35);
    TerminalSimulator sim;
    if (!sim.Start()) {
        std::fprintf(stderr, "the terminal simulator does not start\n");
        return 1;
    }
    TerminalWatch watch;
    watch.Attach(sim);
    const int device = sim.AddDevice(TerminalSimulator::TerminalSpec());
    sim.Plug(device);
    std::unique_ptr<clWinHid> hid(NewTerminalDevice(sim.InterfacePath(device)));
    if (!hid->ReadCaps() || !IrelControl_IsTerminal(hid.get()) || !hid->AllocReportBuffers()) {
        std::fprintf(stderr, "the simulated terminal is not found\n");
        return 1;
    }
    {
        FrameRoad road(standin, sim, hid.get(), watch);
        if (options.SoakMinutes > 0) {
            const Size& size = Sizes[options.Size < 0 ? 0 : options.Size];
            const int leds = options.Leds ? options.Leds : 90,
                      outputs = options.Outputs ? options.Outputs : 3;
            if (!road.Start({ size.Width, size.Height, outputs, leds }))
                return 1;
            road.Soak(options.SoakMinutes);
        } else {
            RunTable(road, standin, options);
        }
    }
    sim.SetReportSink(nullptr);
    sim.Stop();
    return 0;
}
