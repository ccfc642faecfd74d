#include "benchsampling.h"

#include "benchutil.h"
#include "dxgicapturetargetledthread.h"
#include "dxgid3dutil.h"
#include "irelterminalsettings.h"
#include "ledmonitorfill.h"
#include "ledmonitorutil.h"
#include "ledstripcontroller.h"
#include "ledstriputil.h"

#include <dxgi.h>

#include <memory>
#include <vector>

namespace {

// Releases its interface on leaving scope, so each early return in Bench_MeasureSampling lets go
// of what was already made; copying is deleted so nothing is released twice.
template <class T> struct ComRef {
    ComRef() = default;
    ComRef(const ComRef&) = delete;
    ComRef& operator=(const ComRef&) = delete;
    ~ComRef()
    {
        if (p)
            p->Release();
    }
    T* p = nullptr;
};

// A terminal that keeps the last colours of each header and sends nothing.
class KeepingTerminal : public clLedStripController {
public:
    explicit KeepingTerminal(int leds)
    {
        // Four headers of leds LEDs each; Settings.Monitor is 1, the number MonitorOf gives its
        // monitor.
        HeaderCount = 4;
        Settings.IsStart = true;
        Settings.Monitor = 1;
        for (HeaderSettings& h : Settings.Headers) {
            h.LedCount = leds;
            IrelTerminal_LedMapSetAll(h);
        }
    }
    bool SendColors(int header, int start, const LedColor* colors, int count) override
    {
        std::vector<LedColor>& shown = Shown[header];
        // The store grows to start + count and never shrinks: 5 colours sent at 10 into an empty
        // store leave 15 entries, the first 10 default.
        if (shown.size() < size_t(start + count))
            shown.resize(size_t(start + count));
        std::copy(colors, colors + count, shown.begin() + start);
        return true;
    }
    bool SendColorsReversed(int header, int start, const LedColor* colors, int count) override
    {
        // Stored in sent order; both passes use this class, so the comparison is unaffected.
        return SendColors(header, start, colors, count);
    }
    std::vector<LedColor> Shown[4];
};

struct Frame {
    ID3D11Device* Device;
    ID3D11DeviceContext* Context;
    ID3D11Texture2D* Texture;
    int Width, Height;
};

void FillOurs(clLedMonitor* monitor, const Frame& f)
{
    LedMonitor_FillTopStrip(monitor, f.Device, f.Context, f.Texture);
    LedMonitor_FillBottomStrip(monitor, f.Device, f.Context, f.Texture);
    LedMonitor_FillLeftStrip(monitor, f.Device, f.Context, f.Texture);
    LedMonitor_FillRightStrip(monitor, f.Device, f.Context, f.Texture);
}

// What a polling grabber does: the whole frame into one staging texture,
// mapped, and the same boxes sampled from memory.
bool FillNaive(clLedMonitor* monitor, const Frame& f, ID3D11Texture2D* staging)
{
    // A null box copies the whole subresource, so every frame reads back the full picture.
    f.Context->CopySubresourceRegion(staging, 0, 0, 0, 0, f.Texture, 0, nullptr);
    IDXGISurface* surface = nullptr;
    if (FAILED(staging->QueryInterface(__uuidof(IDXGISurface), reinterpret_cast<void**>(&surface))))
        return false;
    DXGI_MAPPED_RECT mapped;
    const bool ok = SUCCEEDED(surface->Map(&mapped, DXGI_MAP_READ));
    if (ok) {
        // Pitch is in bytes at 4 bytes per pixel: a pitch of 7680 gives 1920 pixels per row.
        LedSampleFrame frame { reinterpret_cast<const uint32_t*>(mapped.pBits), f.Width, f.Height,
            mapped.Pitch / 4 };
        LedMonitor_FillEdges(monitor, LedSample_FrameSampler(frame));
        surface->Unmap();
    }
    surface->Release();
    return ok;
}

D3D11_TEXTURE2D_DESC FrameDesc(int width, int height, bool staging)
{
    D3D11_TEXTURE2D_DESC d = {};
    d.Width = UINT(width);
    d.Height = UINT(height);
    d.MipLevels = 1;
    d.ArraySize = 1;
    // B8G8R8A8 matches 0xAARRGGBB words in little-endian memory, so the caller's pixels load
    // unconverted.
    d.Format = DXGI_FORMAT_B8G8R8A8_UNORM;
    d.SampleDesc.Count = 1;
    d.Usage = staging ? D3D11_USAGE_STAGING : D3D11_USAGE_DEFAULT;
    d.BindFlags = staging ? 0 : D3D11_BIND_SHADER_RESOURCE;
    d.CPUAccessFlags = staging ? D3D11_CPU_ACCESS_READ : 0;
    return d;
}

struct MonitorOf {
    explicit MonitorOf(const Frame& f, KeepingTerminal& terminal)
        : Monitor(LedMonitor_NewForRect(nullptr, { 0, 0, f.Width, f.Height }))
    {
        Monitor->Number = 1;
        LedMonitor_AttachTerminal(Monitor.get(), &terminal);
    }
    // The body runs before the unique_ptr member is destroyed, so the strips are dropped while
    // their monitor still exists.
    ~MonitorOf() { LedStrip_DropAll(Monitor.get()); }
    std::unique_ptr<clLedMonitor> Monitor;
};

} // namespace

bool Bench_MeasureSampling(StandinDxgi& standin, const uint32_t* pixels, int width, int height, int leds,
    int frames, SamplingCost* cost)
{
    ComRef<ID3D11Device> device;
    ComRef<ID3D11DeviceContext> context;
    ComRef<ID3D11Texture2D> texture, staging;
    if (FAILED(Dxgi_D3D11CreateDevice(int32_t(-1), &device.p, &context.p)))
        return false;
    const D3D11_TEXTURE2D_DESC frameDesc = FrameDesc(width, height, false),
                               stagingDesc = FrameDesc(width, height, true);
    const D3D11_SUBRESOURCE_DATA data = { pixels, UINT(width * 4), 0 };
    if (FAILED(device.p->CreateTexture2D(&frameDesc, &data, &texture.p))
        || FAILED(device.p->CreateTexture2D(&stagingDesc, nullptr, &staging.p)))
        return false;
    const Frame f { device.p, context.p, texture.p, width, height };
    KeepingTerminal ours(leds), naive(leds);
    MonitorOf oursMonitor(f, ours), naiveMonitor(f, naive);

    standin.ResetCounters();
    double start = Bench_NowMs();
    for (int i = 0; i < frames; ++i)
        FillOurs(oursMonitor.Monitor.get(), f);
    // frames must be positive; each figure is a pass total divided by it.
    cost->OursMs = (Bench_NowMs() - start) / frames;
    StandinDxgiCounters c = standin.Counters();
    cost->OursBytes = double(c.BytesMapped) / frames;
    cost->OursStaging = double(c.StagingTexturesCreated) / frames;

    // Reset so the naive figures hold only the naive pass, which reuses the one staging texture
    // made above and takes no staging count.
    standin.ResetCounters();
    start = Bench_NowMs();
    for (int i = 0; i < frames; ++i)
        if (!FillNaive(naiveMonitor.Monitor.get(), f, staging.p))
            return false;
    cost->NaiveMs = (Bench_NowMs() - start) / frames;
    c = standin.Counters();
    cost->NaiveBytes = double(c.BytesMapped) / frames;
    cost->Same = true;
    // Same stays true only if all four headers received colours and both stores match exactly.
    for (int h = 0; h < 4; ++h)
        cost->Same = cost->Same && !ours.Shown[h].empty() && ours.Shown[h] == naive.Shown[h];
    return true;
}
