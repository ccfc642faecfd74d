#include "benchroad.h"

#include "benchutil.h"
#include "dxgicapturetargetledthread.h"
#include "dxgikernelfun.h"
#include "dxgisourcethread.h"
#include "irelterminallist.h"
#include "irelterminalsettings.h"
#include "ledcolorutil.h"
#include "ledstripkernelfun.h"
#include "ledstriputil.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

constexpr int BandDepth = 8; // deeper than the five lines each LED samples
// Indexed by Config.Outputs in StartEngine, so only 0 to 3 outputs have an entry; two outputs give
// setting 4.
constexpr int ArrangementOf[] = { 0, 1, 4, 6 }; // terminal's monitor setting by output count

// A frame colour that differs from the one before: red 40 to 239.
uint32_t RedOf(uint32_t index)
{
    // Consecutive indices differ by 37 modulo 200, so back-to-back frames get different reds:
    // index 0 gives 40, 1 gives 77, and 6 gives 40 + 222 % 200 = 62.
    return 40 + (index * 37) % 200;
}

template <class F> void ForEachMonitor(F f)
{
    for (clLedMonitor* m = LedStripKernel_FirstMonitor(); m; m = LedStripKernel_NextMonitor(m))
        f(m);
}

int Runs(const clLedStrip* strip)
{
    // A strip's active LEDs in chunks of 20, rounded up: 15 LEDs give 1 and 41 give 3. A missing
    // strip gives 0.
    return strip ? (strip->ActiveCount + 19) / 20 : 0;
}

void SetLayout(const RoadConfig* config)
{
    if (!config) {
        SetEnvironmentVariableA(STANDIN_DXGI_OUTPUTS_VAR, nullptr);
        SetEnvironmentVariableA(STANDIN_DXGI_OUTPUT_SIZE_VAR, nullptr);
        return;
    }
    // One 'a' per output, so two outputs give "aa"; the size reads like "1920x1080".
    const std::string layout(size_t(config->Outputs), 'a');
    const std::string size = std::to_string(config->Width) + "x" + std::to_string(config->Height);
    SetEnvironmentVariableA(STANDIN_DXGI_OUTPUTS_VAR, layout.c_str());
    SetEnvironmentVariableA(STANDIN_DXGI_OUTPUT_SIZE_VAR, size.c_str());
}

// A different colour in every 7 x 5 pixel cell, so the boxes see real work.
void PaintCells(std::vector<uint32_t>& pixels, int width, int height)
{
    // x / 7 and y / 5 stay the same across a cell, so each 7 x 5 cell gets one value, with the top
    // byte forced to 0xFF.
    pixels.resize(size_t(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[size_t(y) * width + x] = 0xFF000000u | uint32_t((x / 7) * 2654435761u ^ (y / 5) * 40503u);
}

void PaintRect(std::vector<uint32_t>& pixels, int width, const RECT& r, uint32_t color)
{
    // Rows are filled from r.left with no clipping, so the rectangle must lie inside a picture of
    // this width.
    for (LONG y = r.top; y < r.bottom; ++y)
        std::fill_n(pixels.begin() + (size_t(y) * width + r.left), size_t(r.right - r.left), color);
}

// Sleeps until the performance clock reaches the time.
void SleepUntil(double ms)
{
    // Sleep takes whole milliseconds, so the fraction is dropped; a time already passed returns at
    // once.
    const double left = ms - Bench_NowMs();
    if (left > 0)
        Sleep(DWORD(left));
}

} // namespace

FrameRoad::FrameRoad(StandinDxgi& standin, TerminalSimulator& sim, clWinHid* device, TerminalWatch& watch)
    : Standin(standin)
    , Sim(sim)
    , Device(device)
    , Watch(watch)
{
}

FrameRoad::~FrameRoad()
{
    Stop();
}

bool FrameRoad::Start(const RoadConfig& config)
{
    // Tears down any engine from an earlier Start before the new configuration replaces it.
    Stop();
    Config = config;
    const LONG w = config.Width, h = config.Height, d = BandDepth;
    PaintCells(Pixels, w, h);
    // Top and bottom span the full width; left and right lie between them, so the bands don't
    // overlap. At 1920 x 1080 the left band is x 0 to 8, y 8 to 1072.
    Bands = { { 0, 0, w, d }, { 0, h - d, w, h }, { 0, d, d, h - d }, { w - d, d, w, h - d } };
    SetLayout(&config);
    Standin.SetScripted(TRUE);
    Watch.Reset(config.Leds);
    // Set before StartEngine, so that after a failure part way through, Stop and the destructor
    // still undo what was built.
    Running = true;
    if (!StartEngine())
        return false;
    // The first frame also waits for the threads and the duplications to come up.
    double pushed, arrived;
    // Up to three attempts of up to 5 s each, each with a new colour, and a capture tick between
    // them.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (PushAndShow(NextColor++, &pushed, &arrived))
            return true;
        LedStripKernel_CaptureTick();
    }
    std::fprintf(stderr, "the first frame never reached the terminal\n");
    return false;
}

bool FrameRoad::StartEngine()
{
    // The calls short-circuit, so a failing step leaves the later ones undone.
    if (!LedStripKernel_CreateMonitorList() || !IrelTerminal_CreateList() || !DxgiKernel_Init())
        return false;
    LedStripKernel_RebuildMonitors();
    int monitors = 0;
    ForEachMonitor([&](clLedMonitor*) { ++monitors; });
    // The kernel must see exactly the outputs SetLayout announced, or the arrangement index and
    // the per-output pushes would not match.
    if (monitors != Config.Outputs) {
        std::fprintf(stderr, "%d monitors for %d outputs\n", monitors, Config.Outputs);
        return false;
    }
    Terminal = new TimedTerminal(Device);
    TerminalSettings& s = Terminal->Settings;
    IrelTerminal_SettingsDefaults(s);
    s.IsStart = true;
    s.Monitor = ArrangementOf[Config.Outputs];
    for (HeaderSettings& header : s.Headers) {
        header.LedCount = Config.Leds;
        IrelTerminal_LedMapSetAll(header);
    }
    // Inserted into the list before Open, with settings complete.
    IrelTerminal_Insert(Terminal);
    if (!Terminal->Open()) {
        std::fprintf(stderr, "the simulated terminal does not open\n");
        return false;
    }
    // One capture tick right after starting, so capture is running before the first frame is
    // pushed.
    LedStripKernel_AttachTerminal(Terminal);
    LedStripKernel_StartCapture();
    LedStripKernel_CaptureTick();
    return true;
}

void FrameRoad::Stop()
{
    if (!Running)
        return;
    Running = false;
    LedStripKernel_StopCapture();
    IrelTerminal_DestroyList();
    Terminal = nullptr;
    LedStripKernel_DestroyMonitorList();
    DxgiKernel_Free();
    Standin.SetScripted(FALSE);
    SetLayout(nullptr);
    Sim.ClearReports();
}

void FrameRoad::PushFrame(uint32_t colorIndex)
{
    // Opaque, with the red in bits 16 to 23: index 1 gives 77, so 0xFF4D0000.
    const uint32_t color = 0xFF000000u | RedOf(colorIndex) << 16;
    for (const RECT& band : Bands)
        PaintRect(Pixels, Config.Width, band, color);
    // One frame description, its bands and the whole picture, goes to every output.
    const StandinDxgiFrame frame
        = { S_OK, 0, nullptr, UINT(Bands.size()), Bands.data(), Pixels.data(), UINT(Pixels.size()), 0 };
    for (int output = 0; output < Config.Outputs; ++output)
        Standin.PushOutputFrame(UINT(output), &frame);
}

bool FrameRoad::PushAndShow(uint32_t colorIndex, double* pushedMs, double* arrivedMs)
{
    // The awaited colour is armed and the HID time cleared before the push, so a fast arrival
    // isn't missed and HidMs covers only this frame.
    Watch.Await(LedMonitor_OutputColor(LedMonitor_PackColor(uint8_t(RedOf(colorIndex)), 0, 0)));
    Terminal->ClearHidTime();
    *pushedMs = Bench_NowMs();
    PushFrame(colorIndex);
    return Watch.Wait(5000, arrivedMs);
}

LatencyFigures FrameRoad::MeasureLatency(int frames)
{
    LatencyFigures f;
    f.LowerBound = ReportLowerBound();
    // A fixed-seed linear congruential sequence gives every run the same gaps, 15 to 45 ms, since
    // (seed >> 16) % 31 is 0 to 30.
    uint32_t seed = 12345;
    long reports = 0;
    for (int i = 0; i < frames; ++i) {
        // A new frame at any moment of the threads' waits.
        seed = seed * 1103515245u + 12345u;
        Sleep(15 + (seed >> 16) % 31);
        const long before = Watch.Reports();
        double pushed, arrived;
        // A missed frame is kept out of the figures, and the queue is drained so its frames don't
        // feed the next measurement.
        if (!PushAndShow(NextColor++, &pushed, &arrived)) {
            ++f.Missed;
            DrainScript();
            continue;
        }
        // The sender notes its last write just after the terminal has it.
        Sleep(5);
        const double hid = Terminal->HidMs();
        f.TotalMs.push_back(arrived - pushed);
        f.HidMs.push_back(hid);
        // The time spent outside the HID writes, taken as the product's own share.
        f.ProductMs.push_back(arrived - pushed - hid);
        reports += Watch.Reports() - before;
    }
    if (!f.TotalMs.empty())
        f.ReportsPerFrame = double(reports) / double(f.TotalMs.size());
    return f;
}

CpuFigures FrameRoad::MeasureIdle(double seconds)
{
    // Queued frames are drained and given 300 ms to settle, so they don't count as idle load.
    DrainScript();
    Sleep(300);
    CpuFigures f;
    const double process = Bench_ProcessCpuMs(), product = ProductCpuMs(), start = Bench_NowMs();
    // The main window's 100 ms capture tick goes on while nothing changes.
    while (Bench_NowMs() - start < seconds * 1000) {
        Sleep(100);
        LedStripKernel_CaptureTick();
    }
    const double wall = Bench_NowMs() - start;
    // CPU milliseconds over wall milliseconds; several busy threads can take it above 100.
    f.ProcessPercent = (Bench_ProcessCpuMs() - process) / wall * 100;
    f.ProductPercent = (ProductCpuMs() - product) / wall * 100;
    return f;
}

CpuFigures FrameRoad::MeasureRate(double seconds, double fps)
{
    DrainScript();
    CpuFigures f;
    const uint64_t delivered = Standin.Counters().FramesDelivered;
    const double process = Bench_ProcessCpuMs(), source = SourceCpuMs(), led = LedCpuMs(),
                 hid = Terminal->HidCpuMs(), start = Bench_NowMs();
    const double end = start + seconds * 1000;
    for (long i = 0;; ++i) {
        // Frame i is due at start + i * 1000 / fps: at 30 fps for 2 s, frames 0 to 59, since frame
        // 60 falls at the end.
        const double at = start + double(i) * 1000.0 / fps;
        if (at >= end)
            break;
        SleepUntil(at);
        PushFrame(NextColor++);
        ++f.FramesPushed;
    }
    SleepUntil(end);
    const double wall = Bench_NowMs() - start;
    const double sourceMs = SourceCpuMs() - source, ledMs = LedCpuMs() - led,
                 hidMs = Terminal->HidCpuMs() - hid;
    f.ProcessPercent = (Bench_ProcessCpuMs() - process) / wall * 100;
    // Counts the source and LED threads only; the HID time is then taken out of the LED per-frame
    // figure.
    f.ProductPercent = (sourceMs + ledMs) / wall * 100;
    DrainScript();
    // Frames merged while the road was busy count once, as it took them.
    f.FramesDelivered = long((Standin.Counters().FramesDelivered - delivered) / uint64_t(Config.Outputs));
    if (f.FramesDelivered > 0) {
        f.SourceMsPerFrame = sourceMs / double(f.FramesDelivered);
        f.LedMsPerFrame = (ledMs - hidMs) / double(f.FramesDelivered);
        f.HidMsPerFrame = hidMs / double(f.FramesDelivered);
    }
    return f;
}

void FrameRoad::Soak(double minutes)
{
    std::printf("soak: %dx%d, %d output(s), %d LEDs per header, 30 frames per second for %g min\n",
        Config.Width, Config.Height, Config.Outputs, Config.Leds, minutes);
    std::printf("%8s | %12s | %7s\n", "time s", "private KB", "handles");
    std::vector<BenchMemory> samples;
    std::vector<double> times;
    const double start = Bench_NowMs(), end = start + minutes * 60000;
    double nextSample = start;
    for (long i = 0;; ++i) {
        // Uses >, unlike MeasureRate, so a frame due exactly at the end is still pushed.
        const double at = start + double(i) * 1000.0 / 30;
        if (at > end)
            break;
        SleepUntil(at);
        PushFrame(NextColor++);
        // A sample at the start and then every 10 s, taken between frames.
        if (Bench_NowMs() < nextSample)
            continue;
        nextSample += 10000;
        // The simulator keeps every report for the tests; that is not the product's memory.
        Sim.ClearReports();
        samples.push_back(Bench_Memory());
        times.push_back((Bench_NowMs() - start) / 1000);
        std::printf("%8.0f | %12zu | %7lu\n", times.back(), samples.back().PrivateBytes / 1024,
            samples.back().Handles);
        std::fflush(stdout);
    }
    if (samples.empty())
        return;
    // The first sample at 60 s or later, or else the last one; the drift reported from it leaves
    // start-up growth out.
    size_t afterMinute = 0;
    while (afterMinute + 1 < samples.size() && times[afterMinute] < 60)
        ++afterMinute;
    // Takes a pointer to a BenchMemory member, so one helper finds the largest of either figure.
    auto peak = [&](auto member) {
        return std::max_element(samples.begin(), samples.end(),
            [&](const BenchMemory& a, const BenchMemory& b) { return a.*member < b.*member; });
    };
    std::printf("private KB: first %zu, last %zu, largest %zu, after the first minute %+lld\n",
        samples.front().PrivateBytes / 1024, samples.back().PrivateBytes / 1024,
        peak(&BenchMemory::PrivateBytes)->PrivateBytes / 1024,
        (long long)(samples.back().PrivateBytes / 1024)
            - (long long)(samples[afterMinute].PrivateBytes / 1024));
    std::printf("handles: first %lu, last %lu, largest %lu, after the first minute %+ld\n",
        samples.front().Handles, samples.back().Handles, peak(&BenchMemory::Handles)->Handles,
        long(samples.back().Handles) - long(samples[afterMinute].Handles));
    // NextColor counts every frame this road pushed, including Start's and earlier measurements'.
    std::printf("frames pushed %u, still queued %u\n", unsigned(NextColor), Standin.PendingFrames());
}

double FrameRoad::SourceCpuMs() const
{
    double ms = 0;
    ForEachMonitor([&](clLedMonitor* m) {
        // Monitors without an LED thread or source add nothing.
        if (m->LedThread && m->LedThread->Source)
            ms += Bench_ThreadCpuMs(m->LedThread->Source->Handle);
    });
    return ms;
}

double FrameRoad::LedCpuMs() const
{
    double ms = 0;
    ForEachMonitor([&](clLedMonitor* m) {
        if (m->LedThread)
            ms += Bench_ThreadCpuMs(m->LedThread->Handle);
    });
    return ms;
}

int FrameRoad::ReportLowerBound() const
{
    int runs = 0;
    ForEachMonitor([&](clLedMonitor* m) {
        // All four strips of every monitor, in 20-LED chunks: the fewest reports a frame can take.
        runs += Runs(m->TopStrip) + Runs(m->BottomStrip) + Runs(m->LeftStrip) + Runs(m->RightStrip);
    });
    return runs;
}

void FrameRoad::DrainScript()
{
    const double start = Bench_NowMs();
    // Waits at most 10 s and returns even if frames are still queued.
    while (Standin.PendingFrames() != 0 && Bench_NowMs() - start < 10000)
        Sleep(10);
}
