// The cost of the frame road: one ProcessFrame split into staging copies and
// maps, arithmetic and terminal sends, for 1080p and 4K and 15, 45 and 90 LEDs
// per edge.
//
//   bash tools/wine-harness start build/x64/wine
//   tools/wine-exec build/x64/wine build/x64/bin/frameroad_bench.exe

#include "dxgicapturetargetledthread.h"
#include "dxgid3dutil.h"
#include "dxgikernelfun.h"
#include "irelterminallist.h"
#include "irelcontrolfun.h"
#include "ledstripkernelfun.h"
#include "dxgistandin.h"
#include "ledcolorutil.h"
#include "ledmonitorfill.h"
#include "ledmonitorutil.h"
#include "ledstripcontroller.h"
#include "ledstriputil.h"
#include "strutil.h"
#include "terminalsim.h"
#include "winhid.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

double NowMs()
{
    LARGE_INTEGER f, t;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&t);
    return double(t.QuadPart) * 1000.0 / double(f.QuadPart);
}

// A terminal that only counts what would be sent: ceil(n / 20) reports per run.
class CountingTerminal : public clLedStripController {
public:
    CountingTerminal()
    {
        HeaderCount = 4;
        Settings.IsStart = true;
        Settings.Monitor = 1;
    }
    bool SendColors(int header, int, const LedColor* colors, int count) override
    {
        Reports += count == 0 ? 1 : (count + 19) / 20;
        if (header == Settings.StripTop && count > 0 && colors[count / 2] == Awaited) {
            Awaited = ~0u;
            Arrived = NowMs();
        }
        return true;
    }
    std::atomic<long> Reports{0};
    // The LED thread notes when the top strip first shows this colour.
    std::atomic<uint32_t> Awaited{~0u};
    std::atomic<double> Arrived{0};
};

template <class T>
struct ComRef {
    ~ComRef()
    {
        if (p)
            p->Release();
    }
    T* p = nullptr;
};

struct Scene {
    int Width, Height;
    std::vector<uint32_t> Pixels;
    ComRef<ID3D11Texture2D> Texture;
};

// A frame with a different colour in every 7 x 5 pixel cell.
bool MakeScene(ID3D11Device* device, Scene& scene)
{
    scene.Pixels.resize(size_t(scene.Width) * scene.Height);
    for (int y = 0; y < scene.Height; ++y)
        for (int x = 0; x < scene.Width; ++x)
            scene.Pixels[size_t(y) * scene.Width + x] = 0xFF000000u | uint32_t((x / 7) * 2654435761u ^ (y / 5) * 40503u);
    D3D11_TEXTURE2D_DESC d = {};
    d.Width = UINT(scene.Width);
    d.Height = UINT(scene.Height);
    d.MipLevels = 1;
    d.ArraySize = 1;
    d.Format = DXGI_FORMAT_B8G8R8A8_UNORM;
    d.SampleDesc.Count = 1;
    d.Usage = D3D11_USAGE_DEFAULT;
    d.BindFlags = D3D11_BIND_SHADER_RESOURCE;
    const D3D11_SUBRESOURCE_DATA data = {scene.Pixels.data(), UINT(scene.Width * 4), 0};
    return SUCCEEDED(device->CreateTexture2D(&d, &data, &scene.Texture.p));
}

struct Row {
    double FrameMs, CopyMapMs, ArithmeticMs, SendMs;
    double StagingPerFrame, BytesMappedPerFrame, ReportsPerFrame, LowerBound;
};

void Configure(CountingTerminal& terminal, clLedMonitor* monitor, int leds)
{
    for (HeaderSettings& h : terminal.Settings.Headers) {
        h.LedCount = leds;
        IrelTerminal_LedMapSetAll(h);
    }
    LedStrip_DropAll(monitor);
    monitor->Terminal = nullptr;
    monitor->Number = 1;
    LedMonitor_AttachTerminal(monitor, &terminal);
}

// Every LED's box of one frame, read back through the graphics device only.
void SampleAllBoxes(clLedMonitor* m, ID3D11Device* device, ID3D11DeviceContext* context, ID3D11Texture2D* texture,
                    int leds)
{
    const PictureInsets none{0, 0, 0, 0};
    for (LedEdge edge : {LedEdge_Top, LedEdge_Bottom, LedEdge_Left, LedEdge_Right}) {
        const int32_t seg = LedSample_SegmentLength(edge, m->Width, m->Height, leds);
        for (int i = 0; i < leds; ++i)
            LedMonitor_SampleBox(device, context, texture, edge, LedSample_Box(edge, i * seg, seg, m->Width, m->Height, none));
    }
}

Row Measure(ID3D11Device* device, ID3D11DeviceContext* context, StandinDxgi& standin, Scene& scene, int leds,
            int frames)
{
    Row row{};
    CountingTerminal terminal;
    clLedMonitor* monitor = LedMonitor_NewForRect(nullptr, {0, 0, scene.Width, scene.Height});
    Configure(terminal, monitor, leds);
    ID3D11Texture2D* texture = scene.Texture.p;

    standin.ResetCounters();
    double t0 = NowMs();
    for (int f = 0; f < frames; ++f) {
        LedMonitor_FillTopStrip(monitor, device, context, texture);
        LedMonitor_FillBottomStrip(monitor, device, context, texture);
        LedMonitor_FillLeftStrip(monitor, device, context, texture);
        LedMonitor_FillRightStrip(monitor, device, context, texture);
    }
    row.FrameMs = (NowMs() - t0) / frames;
    const StandinDxgiCounters c = standin.Counters();
    row.StagingPerFrame = double(c.StagingTexturesCreated) / frames;
    row.BytesMappedPerFrame = double(c.BytesMapped) / frames;
    row.ReportsPerFrame = double(terminal.Reports) / frames;
    row.LowerBound = 4.0 * ((leds + 19) / 20);

    t0 = NowMs();
    for (int f = 0; f < frames; ++f)
        SampleAllBoxes(monitor, device, context, texture, leds);
    row.CopyMapMs = (NowMs() - t0) / frames;

    LedSampleFrame cpu{scene.Pixels.data(), scene.Width, scene.Height, scene.Width};
    const LedBoxSampler sampler = LedSample_FrameSampler(cpu);
    t0 = NowMs();
    for (int f = 0; f < frames; ++f)
        LedMonitor_FillEdges(monitor, sampler);
    row.ArithmeticMs = (NowMs() - t0) / frames;

    LedStrip_DropAll(monitor);
    delete monitor;
    return row;
}

COLORREF PaintedColor = RGB(0, 0, 0);

LRESULT CALLBACK PaintTop(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_PAINT)
        return DefWindowProcW(window, message, wParam, lParam);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    RECT client;
    GetClientRect(window, &client);
    HBRUSH brush = CreateSolidBrush(PaintedColor);
    FillRect(dc, &client, brush);
    DeleteObject(brush);
    EndPaint(window, &ps);
    return 0;
}

void Pump()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&msg);
}

double ProcessCpuMs()
{
    FILETIME created, exited, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    auto ms = [](const FILETIME& t) { return double((uint64_t(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 1e4; };
    return ms(kernel) + ms(user);
}

// The whole road on the screen: a painted change until the LED thread sends
// the matching colour, and the process's CPU time while the desktop is still.
void MeasureScreen()
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = PaintTop;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"FrameRoadBench";
    RegisterClassW(&wc);
    const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    HWND window = CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP, 0, 0, w, h, nullptr, nullptr, wc.hInstance,
                                  nullptr);
    ShowWindow(window, SW_SHOWNOACTIVATE);
    UpdateWindow(window);

    LedStripKernel_CreateMonitorList();
    IrelTerminal_CreateList();
    DxgiKernel_Init();
    LedStripKernel_RebuildMonitors();
    auto* terminal = new CountingTerminal;
    for (HeaderSettings& hs : terminal->Settings.Headers)
        hs.LedCount = 45;
    IrelTerminal_Insert(terminal);
    LedStripKernel_AttachTerminal(terminal);
    LedStripKernel_StartCapture();
    LedStripKernel_CaptureTick();
    Sleep(500);

    std::vector<double> latencies;
    for (int i = 0; i < 20; ++i) {
        const uint8_t level = i % 2 ? 0x40 : 0xC0;
        PaintedColor = RGB(level, 0, 0);
        terminal->Awaited = LedMonitor_OutputColor(LedMonitor_PackColor(level, 0, 0));
        terminal->Arrived = 0;
        InvalidateRect(window, nullptr, FALSE);
        UpdateWindow(window);
        GdiFlush();
        const double painted = NowMs();
        while (terminal->Arrived == 0 && NowMs() - painted < 2000) {
            Pump();
            Sleep(1);
        }
        if (terminal->Arrived != 0)
            latencies.push_back(terminal->Arrived - painted);
    }
    std::sort(latencies.begin(), latencies.end());
    if (!latencies.empty())
        std::printf("\nscreen %dx%d, 45 LEDs per edge: paint to report %.1f ms median, %.1f ms worst (%zu of 20)\n",
                    w, h, latencies[latencies.size() / 2], latencies.back(), latencies.size());

    const long reportsBefore = terminal->Reports;
    const double cpuBefore = ProcessCpuMs();
    const double start = NowMs();
    while (NowMs() - start < 10000) {
        Pump();
        Sleep(100);
        LedStripKernel_CaptureTick();
    }
    const double cpu = ProcessCpuMs() - cpuBefore;
    std::printf("still desktop, 10 s: %.0f ms CPU (%.1f %% of one core), %ld reports\n", cpu,
                cpu / (NowMs() - start) * 100.0, terminal->Reports - reportsBefore);

    LedStripKernel_StopCapture();
    IrelTerminal_DestroyList();
    LedStripKernel_DestroyMonitorList();
    DxgiKernel_Free();
    DestroyWindow(window);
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

// The sends of one frame through the terminal's controller to the simulated
// terminal: per frame the time and the reports that arrive.
void MeasureSends()
{
    TerminalSimulator sim;
    if (!sim.Start())
        return;
    const int device = sim.AddDevice(TerminalSimulator::TerminalSpec());
    sim.Plug(device);
    std::unique_ptr<clWinHid> hid(NewTerminalDevice(sim.InterfacePath(device)));
    if (!hid->ReadCaps())
        return;
    std::unique_ptr<clIrelLedStripController> terminal(IrelLedStripController_New(hid.get()));
    if (!terminal || !terminal->Open())
        return;
    std::printf("\nsends to the simulated terminal (4 headers per frame)\n%4s | %9s | %7s %5s\n", "LEDs", "frame ms",
                "reports", "bound");
    for (int leds : {15, 45, 90}) {
        std::vector<LedColor> colors(size_t(leds), 0x00FF8040);
        const int frames = 50;
        sim.ClearReports();
        const double t0 = NowMs();
        for (int f = 0; f < frames; ++f)
            for (int header = 0; header < 4; ++header)
                terminal->SendColors(header, 0, colors.data(), leds);
        const double ms = (NowMs() - t0) / frames;
        const size_t expected = size_t(frames) * 4 * ((leds + 19) / 20);
        sim.WaitForReports(expected, 5000);
        std::printf("%4d | %9.3f | %7.1f %5d\n", leds, ms, double(sim.ReportCount()) / frames, 4 * ((leds + 19) / 20));
    }
    terminal.reset();
    hid.reset();
    sim.Stop();
}

} // namespace

int main()
{
    StandinDxgi standin;
    if (!standin.Ok()) {
        std::fprintf(stderr, "the DXGI stand-in is not loaded: run under the harness\n");
        return 1;
    }
    LedMonitor_SetRedScale(100);
    LedMonitor_SetGreenScale(70);
    LedMonitor_SetBlueScale(35);
    ID3D11Device* device = nullptr;
    ID3D11DeviceContext* context = nullptr;
    if (FAILED(Dxgi_D3D11CreateDevice(int32_t(-1), &device, &context))) {
        std::fprintf(stderr, "no Direct3D device\n");
        return 1;
    }
    std::printf("%-9s %4s | %9s %9s %9s | %8s %10s | %7s %5s\n", "output", "LEDs", "frame ms", "copy+map",
                "arith", "staging", "bytes read", "reports", "bound");
    const struct {
        const char* Name;
        int Width, Height;
    } outputs[] = {{"1080p", 1920, 1080}, {"4K", 3840, 2160}};
    for (const auto& o : outputs) {
        Scene scene{o.Width, o.Height, {}, {}};
        if (!MakeScene(device, scene)) {
            std::fprintf(stderr, "no %s texture\n", o.Name);
            continue;
        }
        for (int leds : {15, 45, 90}) {
            const Row r = Measure(device, context, standin, scene, leds, leds == 90 ? 10 : 20);
            std::printf("%-9s %4d | %9.2f %9.2f %9.3f | %8.0f %10.0f | %7.0f %5.0f\n", o.Name, leds, r.FrameMs,
                        r.CopyMapMs, r.ArithmeticMs, r.StagingPerFrame, r.BytesMappedPerFrame, r.ReportsPerFrame,
                        r.LowerBound);
        }
    }
    context->Release();
    device->Release();
    MeasureSends();
    MeasureScreen();
    return 0;
}
