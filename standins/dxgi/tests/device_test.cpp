#include "standin_fixture.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>

namespace {

struct OutputSeen {
    UINT adapter;
    RECT rect;
    BOOL attached;
};

// Each loop ends at the first index that does not answer S_OK, so no adapter or output count is
// needed.
std::vector<OutputSeen> Enumerate(IDXGIFactory2* factory)
{
    std::vector<OutputSeen> seen;
    ComPtr<IDXGIAdapter1> adapter;
    for (UINT a = 0; factory->EnumAdapters1(a, &adapter) == S_OK; ++a) {
        ComPtr<IDXGIOutput> output;
        for (UINT o = 0; adapter->EnumOutputs(o, &output) == S_OK; ++o) {
            DXGI_OUTPUT_DESC desc {};
            EXPECT_EQ(output->GetDesc(&desc), S_OK);
            seen.push_back({ a, desc.DesktopCoordinates, desc.AttachedToDesktop });
        }
    }
    return seen;
}

// A new factory each time, so the listing reflects the layout as it is now.
std::vector<OutputSeen> Enumerate()
{
    return Enumerate(NewFactory().Get());
}

TEST(StandinOutputs, LayoutsSplitTheScreenAmongAttachedOutputs)
{
    // The expectations are derived from the shared area, so they hold on any screen. Integer
    // division hands the rounding remainder to the last output: with w = 1000, "aaa" gives 0..333,
    // 333..666 and 666..1000.
    const RECT area = StandinDxgi_OutputsArea();
    const LONG w = area.right, h = area.bottom;
    struct Case {
        const char* layout;
        const char* size;
        std::vector<OutputSeen> expected;
    } cases[] = {
        { nullptr, nullptr, { { 0, { 0, 0, w, h }, TRUE } } },
        { "aa", nullptr, { { 0, { 0, 0, w / 2, h }, TRUE }, { 0, { w / 2, 0, w, h }, TRUE } } },
        { "a,da", nullptr,
            { { 0, { 0, 0, w / 2, h }, TRUE }, { 1, { 0, 0, 0, 0 }, FALSE },
                { 1, { w / 2, 0, w, h }, TRUE } } },
        { "aaa", nullptr,
            { { 0, { 0, 0, w / 3, h }, TRUE }, { 0, { w / 3, 0, 2 * (w / 3), h }, TRUE },
                { 0, { 2 * (w / 3), 0, w, h }, TRUE } } },
        // A fixed size places whole outputs side by side, beyond the screen if need be.
        { nullptr, "3840x2160", { { 0, { 0, 0, 3840, 2160 }, TRUE } } },
        { "a,da", "1920x1080",
            { { 0, { 0, 0, 1920, 1080 }, TRUE }, { 1, { 0, 0, 0, 0 }, FALSE },
                { 1, { 1920, 0, 3840, 1080 }, TRUE } } },
        { "aa", "0x1080", { { 0, { 0, 0, w / 2, h }, TRUE }, { 0, { w / 2, 0, w, h }, TRUE } } },
        { "a", "wide", { { 0, { 0, 0, w, h }, TRUE } } },
    };
    for (const Case& c : cases) {
        LayoutScope scope(c.layout, c.size);
        std::vector<OutputSeen> seen = Enumerate();
        ASSERT_EQ(seen.size(), c.expected.size()) << c.layout;
        for (size_t i = 0; i < seen.size(); ++i) {
            EXPECT_EQ(seen[i].adapter, c.expected[i].adapter) << c.layout << " output " << i;
            EXPECT_TRUE(EqualRect(&seen[i].rect, &c.expected[i].rect)) << c.layout << " output " << i;
            EXPECT_EQ(seen[i].attached, c.expected[i].attached) << c.layout << " output " << i;
        }
    }
}

// As on the real system, a factory lists the adapters of its making and tells
// through IsCurrent when they are no longer those there are; a mode change
// alone is no change of the set, and the outputs' places follow it.
TEST(StandinOutputs, AFactoryIsCurrentUntilTheAdaptersChange)
{
    LayoutScope scope("a");
    ComPtr<IDXGIFactory2> made = NewFactory();
    EXPECT_TRUE(made->IsCurrent()) << "nothing changed";

    // A new output size changes no adapter or output, so the factory stays current, yet
    // enumerating it shows the new width, since places are read at each adapter enumeration.
    SetEnvironmentVariableA(STANDIN_DXGI_OUTPUT_SIZE_VAR, "640x480");
    EXPECT_TRUE(made->IsCurrent()) << "another mode";
    std::vector<OutputSeen> seen = Enumerate(made.Get());
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].rect.right, 640) << "the output's size as it is now";
    // Cleared before the layout changes, so the listings below use a share of the screen again.
    SetEnvironmentVariableA(STANDIN_DXGI_OUTPUT_SIZE_VAR, nullptr);

    const struct {
        const char* layout;
        BOOL current;
    } changes[] = { { "a,a", FALSE }, { "aa", FALSE }, { "d", FALSE }, { "a,!", FALSE },
        { "", TRUE } /* reads as "a" */ };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.layout);
        SetEnvironmentVariableA(STANDIN_DXGI_OUTPUTS_VAR, c.layout);
        EXPECT_EQ(made->IsCurrent(), c.current);
        seen = Enumerate(made.Get());
        // The old factory still lists its one attached output, whatever the layout says now.
        ASSERT_EQ(seen.size(), 1u) << "the old factory lists what there was";
        EXPECT_TRUE(seen[0].attached);
    }
    SetEnvironmentVariableA(STANDIN_DXGI_OUTPUTS_VAR, "a,a");
    ComPtr<IDXGIFactory2> renewed = NewFactory();
    EXPECT_TRUE(renewed->IsCurrent());
    seen = Enumerate(renewed.Get());
    ASSERT_EQ(seen.size(), 2u) << "a new factory lists the new set";
    // "a,a" is two adapters, so the second output belongs to adapter 1.
    EXPECT_EQ(seen[1].adapter, 1u);
}

TEST(StandinDevice, CreationFollowsTheDriverTypeRules)
{
    ComPtr<IDXGIAdapter1> adapter;
    ASSERT_EQ(NewFactory()->EnumAdapters1(0, &adapter), S_OK);
    const D3D_FEATURE_LEVEL levels[]
        = { D3D_FEATURE_LEVEL_11_1, D3D_FEATURE_LEVEL_11_0, D3D_FEATURE_LEVEL_9_1 };
    ComPtr<ID3D11Device> device;
    D3D_FEATURE_LEVEL level {};
    // An explicit adapter needs the driver type UNKNOWN, and UNKNOWN needs an adapter; both
    // mismatches are refused.
    EXPECT_EQ(D3D11CreateDevice(adapter.Get(), D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, levels, 3,
                  D3D11_SDK_VERSION, &device, &level, nullptr),
        E_INVALIDARG);
    EXPECT_EQ(D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_UNKNOWN, nullptr, 0, levels, 3, D3D11_SDK_VERSION,
                  &device, &level, nullptr),
        E_INVALIDARG);
    ASSERT_EQ(D3D11CreateDevice(adapter.Get(), D3D_DRIVER_TYPE_UNKNOWN, nullptr, 0, levels, 3,
                  D3D11_SDK_VERSION, &device, &level, nullptr),
        S_OK);
    // The first level in the list is the one granted.
    EXPECT_EQ(level, D3D_FEATURE_LEVEL_11_1);
    EXPECT_EQ(device->GetFeatureLevel(), D3D_FEATURE_LEVEL_11_1);
}

TEST(StandinDevice, UnusedMethodsAnswerNotImplemented)
{
    DeviceAndContext d = NewDevice();
    ComPtr<IDXGIFactory2> factory = NewFactory();
    ComPtr<IDXGIAdapter1> adapter;
    ASSERT_EQ(factory->EnumAdapters1(0, &adapter), S_OK);
    ComPtr<IDXGIOutput> output;
    ASSERT_EQ(adapter->EnumOutputs(0, &output), S_OK);
    ComPtr<ID3D11Texture2D> texture = FilledTexture(d.device.Get(), 4, 4, std::vector<uint32_t>(16));
    ComPtr<IDXGIResource> resource;
    ASSERT_EQ(texture.As(&resource), S_OK);
    UINT usage = 0, count = 0;
    D3D11_MAPPED_SUBRESOURCE mapped {};
    const std::function<HRESULT()> calls[] = {
        [&] { return factory->MakeWindowAssociation(nullptr, 0); },
        [&] { return factory->CreateSwapChainForHwnd(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr); },
        [&] { return adapter->CheckInterfaceSupport(__uuidof(IDXGIDevice), nullptr); },
        [&] { return output->GetDisplayModeList(DXGI_FORMAT_B8G8R8A8_UNORM, 0, &count, nullptr); },
        [&] { return d.device->CreateTexture3D(nullptr, nullptr, nullptr); },
        [&] { return d.device->CreateBlendState(nullptr, nullptr); },
        [&] { return d.context->Map(texture.Get(), 0, D3D11_MAP_READ, 0, &mapped); },
        [&] { return resource->GetUsage(&usage); },
    };
    // The index in the message tells which entry of calls failed.
    for (size_t i = 0; i < sizeof calls / sizeof calls[0]; ++i)
        EXPECT_EQ(calls[i](), E_NOTIMPL) << "call " << i;
    // Methods without a result simply do nothing.
    d.context->ClearState();
    d.context->Flush();
}

TEST(StandinTexture, StagingCopyOfABoxMapsWithAPaddedPitch)
{
    DeviceAndContext d = NewDevice();
    StandinDxgi standin;
    ASSERT_TRUE(standin.Ok());
    // Reset first, so the counts cover only this test; the expectations below also show that
    // filling the source adds neither copied bytes nor a staging texture.
    standin.ResetCounters();
    std::vector<uint32_t> px(16 * 8);
    for (size_t i = 0; i < px.size(); ++i)
        px[i] = 0xFF000000u | uint32_t(i);
    ComPtr<ID3D11Texture2D> source = FilledTexture(d.device.Get(), 16, 8, px);

    D3D11_TEXTURE2D_DESC desc = TextureDesc(5, 3, D3D11_USAGE_STAGING, 0, D3D11_CPU_ACCESS_READ);
    ComPtr<ID3D11Texture2D> staging;
    ASSERT_EQ(d.device->CreateTexture2D(&desc, nullptr, &staging), S_OK);
    // The box spans left 7, top 2, right 12, bottom 5: 5 by 3 texels, so staging pixel (x, y) is
    // px[(2 + y) * 16 + 7 + x]; for example (0, 0) is px[39].
    D3D11_BOX box = { 7, 2, 0, 12, 5, 1 };
    d.context->CopySubresourceRegion(staging.Get(), 0, 0, 0, 0, source.Get(), 0, &box);
    ComPtr<IDXGISurface> surface;
    ASSERT_EQ(staging.As(&surface), S_OK);
    DXGI_MAPPED_RECT mapped {};
    ASSERT_EQ(surface->Map(&mapped, DXGI_MAP_READ), S_OK);
    EXPECT_GT(mapped.Pitch, 5 * 4) << "a driver pads short rows";
    EXPECT_EQ(surface->Map(&mapped, DXGI_MAP_READ), DXGI_ERROR_INVALID_CALL) << "mapped twice";
    for (UINT y = 0; y < 3; ++y)
        for (UINT x = 0; x < 5; ++x)
            EXPECT_EQ(
                reinterpret_cast<uint32_t*>(mapped.pBits + y * mapped.Pitch)[x], px[(2 + y) * 16 + 7 + x])
                << x << "," << y;
    EXPECT_EQ(surface->Unmap(), S_OK);
    EXPECT_EQ(surface->Unmap(), DXGI_ERROR_INVALID_CALL);

    ComPtr<IDXGISurface> gpuOnly;
    ASSERT_EQ(source.As(&gpuOnly), S_OK);
    // A default-usage texture without CPU access cannot be mapped, even through IDXGISurface.
    EXPECT_EQ(gpuOnly->Map(&mapped, DXGI_MAP_READ), DXGI_ERROR_INVALID_CALL);

    StandinDxgiCounters c = standin.Counters();
    EXPECT_EQ(c.StagingTexturesCreated, 1u);
    EXPECT_EQ(c.BytesCopied, 5u * 3 * 4);
    // Mapping counts the full padded pitch rather than 5 times 4 bytes, and only the one
    // successful Map adds to it.
    EXPECT_EQ(c.BytesMapped, uint64_t(mapped.Pitch) * 3);
}

TEST(StandinTexture, InvalidDescriptionsAndViewsAreRefused)
{
    DeviceAndContext d = NewDevice();
    ComPtr<ID3D11Texture2D> t;
    D3D11_TEXTURE2D_DESC empty = TextureDesc(0, 5, D3D11_USAGE_STAGING, 0, D3D11_CPU_ACCESS_READ);
    EXPECT_EQ(d.device->CreateTexture2D(&empty, nullptr, &t), E_INVALIDARG);
    D3D11_TEXTURE2D_DESC bound
        = TextureDesc(4, 4, D3D11_USAGE_STAGING, D3D11_BIND_SHADER_RESOURCE, D3D11_CPU_ACCESS_READ);
    EXPECT_EQ(d.device->CreateTexture2D(&bound, nullptr, &t), E_INVALIDARG);

    D3D11_TEXTURE2D_DESC mips = TextureDesc(8, 8, D3D11_USAGE_DEFAULT, D3D11_BIND_SHADER_RESOURCE);
    mips.MipLevels = 2;
    ASSERT_EQ(d.device->CreateTexture2D(&mips, nullptr, &t), S_OK);
    D3D11_SHADER_RESOURCE_VIEW_DESC view {};
    view.Format = DXGI_FORMAT_B8G8R8A8_UNORM;
    view.ViewDimension = D3D11_SRV_DIMENSION_TEXTURE2D;
    ComPtr<ID3D11ShaderResourceView> srv;
    view.Texture2D = { 1, 2 }; // most detailed 1 with 2 levels runs past the chain
    EXPECT_EQ(d.device->CreateShaderResourceView(t.Get(), &view, &srv), E_INVALIDARG);
    view.Texture2D = { 0, 2 };
    EXPECT_EQ(d.device->CreateShaderResourceView(t.Get(), &view, &srv), S_OK);
    ComPtr<ID3D11RenderTargetView> rtv;
    EXPECT_EQ(d.device->CreateRenderTargetView(t.Get(), nullptr, &rtv), E_INVALIDARG)
        << "no render-target binding";
}

TEST(StandinShaders, ContainersAreCheckedLikeTheRuntimeDoes)
{
    DeviceAndContext d = NewDevice();
    ComPtr<ID3DBlob> vs = Compile(kVertexSource, "vs_4_0_level_9_1");
    ComPtr<ID3DBlob> ps = Compile(kPixelSource, "ps_4_0_level_9_1");
    ASSERT_TRUE(vs && ps);
    ComPtr<ID3D11VertexShader> vertex;
    ComPtr<ID3D11PixelShader> pixel;
    EXPECT_EQ(
        d.device->CreateVertexShader(vs->GetBufferPointer(), vs->GetBufferSize(), nullptr, &vertex), S_OK);
    EXPECT_EQ(
        d.device->CreatePixelShader(ps->GetBufferPointer(), ps->GetBufferSize(), nullptr, &pixel), S_OK);

    std::vector<uint8_t> bad(static_cast<uint8_t*>(vs->GetBufferPointer()),
        static_cast<uint8_t*>(vs->GetBufferPointer()) + vs->GetBufferSize());
    // Flipping a bit in the last byte leaves the size intact, so only the checksum catches it.
    bad[bad.size() - 1] ^= 1;
    EXPECT_EQ(d.device->CreateVertexShader(bad.data(), bad.size(), nullptr, &vertex), E_INVALIDARG)
        << "checksum";
    // Dropping four bytes makes the length disagree with the size the container declares.
    EXPECT_EQ(d.device->CreateVertexShader(bad.data(), bad.size() - 4, nullptr, &vertex), E_INVALIDARG)
        << "size";
}

// ---- sharing and the keyed mutex ----

class StandinShared : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Two separate devices: ta belongs to a, and tb, opened from ta's handle, to b, over the
        // same pixels and the same mutex.
        a = NewDevice();
        b = NewDevice();
        std::vector<uint32_t> px(8 * 4);
        for (size_t i = 0; i < px.size(); ++i)
            px[i] = 0xFF102030u + uint32_t(i);
        pixels = px;
        ta = FilledTexture(a.device.Get(), 8, 4, px, D3D11_RESOURCE_MISC_SHARED_KEYEDMUTEX);
        ComPtr<IDXGIResource> resource;
        ASSERT_EQ(ta.As(&resource), S_OK);
        ASSERT_EQ(resource->GetSharedHandle(&handle), S_OK);
        ASSERT_NE(handle, nullptr);
        ASSERT_EQ(b.device->OpenSharedResource(handle, __uuidof(ID3D11Texture2D), &tb), S_OK);
        ASSERT_EQ(ta.As(&ma), S_OK);
        ASSERT_EQ(tb.As(&mb), S_OK);
    }
    DeviceAndContext a, b;
    std::vector<uint32_t> pixels;
    HANDLE handle = nullptr;
    ComPtr<ID3D11Texture2D> ta, tb;
    ComPtr<IDXGIKeyedMutex> ma, mb;
};

TEST_F(StandinShared, SecondDeviceSeesTheSameTexture)
{
    // Reading through b gives what was written through a, both at first and after an update, so
    // the two textures share one storage.
    EXPECT_EQ(ReadBack(b.device.Get(), b.context.Get(), tb.Get(), { 0, 0, 0, 8, 4, 1 }), pixels);
    const uint32_t changed[2] = { 0xFFABCDEF, 0xFF123456 };
    D3D11_BOX box = { 3, 1, 0, 5, 2, 1 };
    // The box covers columns 3..5 of row 1, two pixels; the row pitch is the 8 bytes of changed.
    a.context->UpdateSubresource(ta.Get(), 0, &box, changed, sizeof changed, 0);
    EXPECT_EQ(ReadBack(b.device.Get(), b.context.Get(), tb.Get(), box),
        std::vector<uint32_t>(changed, changed + 2));

    ComPtr<ID3D11Texture2D> plain = FilledTexture(a.device.Get(), 2, 2, std::vector<uint32_t>(4));
    ComPtr<IDXGIResource> resource;
    ASSERT_EQ(plain.As(&resource), S_OK);
    HANDLE none = nullptr;
    // Only a texture made for sharing has a shared handle.
    EXPECT_EQ(resource->GetSharedHandle(&none), E_INVALIDARG) << "not made for sharing";
    ComPtr<ID3D11Texture2D> bogus;
    EXPECT_EQ(
        b.device->OpenSharedResource(reinterpret_cast<HANDLE>(0x1234), __uuidof(ID3D11Texture2D), &bogus),
        E_INVALIDARG);
    ComPtr<IDXGIKeyedMutex> noMutex;
    // Without SHARED_KEYEDMUTEX, the texture offers no keyed mutex at all.
    EXPECT_EQ(plain.As(&noMutex), E_NOINTERFACE);
}

TEST_F(StandinShared, KeyedMutexRulesOnOneThread)
{
    // Trace: the key starts at 0, so asking for 1 times out at once; a takes 0; b times out while
    // a holds it; a releases with 1; now 0 times out and 1 succeeds.
    EXPECT_EQ(mb->AcquireSync(1, 0), HRESULT(WAIT_TIMEOUT)) << "the mutex starts at key 0";
    EXPECT_EQ(mb->ReleaseSync(0), DXGI_ERROR_INVALID_CALL) << "release without holding";
    ASSERT_EQ(ma->AcquireSync(0, 0), S_OK);
    EXPECT_EQ(mb->AcquireSync(0, 20), HRESULT(WAIT_TIMEOUT)) << "held by the other device";
    EXPECT_EQ(mb->ReleaseSync(1), DXGI_ERROR_INVALID_CALL) << "release by a non-holder";
    EXPECT_EQ(ma->ReleaseSync(1), S_OK);
    EXPECT_EQ(ma->AcquireSync(0, 20), HRESULT(WAIT_TIMEOUT)) << "released with key 1";
    EXPECT_EQ(mb->AcquireSync(1, 0), S_OK);
}

TEST_F(StandinShared, KeyedMutexHandsOverBetweenThreads)
{
    ASSERT_EQ(ma->AcquireSync(0, 0), S_OK);
    std::atomic<int> stage { 0 };
    HRESULT consumerAcquire = E_FAIL, consumerRelease = E_FAIL;
    // The consumer blocks on key 1, marks stage 1 when it gets it, and releases with 0 only after
    // setting stage 2, so key 0 cannot return to a before stage 2.
    std::thread consumer([&] {
        consumerAcquire = mb->AcquireSync(1, 5000);
        stage = 1;
        Sleep(50);
        stage = 2;
        consumerRelease = mb->ReleaseSync(0);
    });
    // The pause lets the consumer start waiting; stage still 0 shows it did not get key 1 early.
    Sleep(20);
    EXPECT_EQ(stage.load(), 0) << "the consumer waits for key 1";
    ASSERT_EQ(ma->ReleaseSync(1), S_OK);
    EXPECT_EQ(ma->AcquireSync(0, 5000), S_OK);
    // Stage 2 here proves a's wait lasted until the consumer's release.
    EXPECT_EQ(stage.load(), 2) << "key 0 came back only after the consumer released it";
    consumer.join();
    EXPECT_EQ(consumerAcquire, S_OK);
    EXPECT_EQ(consumerRelease, S_OK);
}

TEST_F(StandinShared, DroppingAHeldTextureAbandonsTheMutex)
{
    ASSERT_EQ(ma->AcquireSync(0, 0), S_OK);
    HRESULT waited = E_FAIL;
    std::thread waiter([&] { waited = mb->AcquireSync(1, 5000); });
    Sleep(20);
    // ma and ta are interfaces of the same Texture, so the object dies and drops its hold only
    // when both are released.
    ma.Reset();
    ta.Reset();
    waiter.join();
    // The waiter asked for key 1, which no one released, yet it gets WAIT_ABANDONED and holds the
    // mutex.
    EXPECT_EQ(waited, HRESULT(WAIT_ABANDONED));
    EXPECT_EQ(mb->ReleaseSync(0), S_OK) << "the abandoned mutex is held by the one that got it";
}

// ---- drawing ----

struct Vertex {
    // 20 bytes: POSITION at offset 0 and TEXCOORD at offset 12, matching the input layout built in
    // SetUp.
    float x, y, z, u, v;
};

class StandinDraw : public ::testing::Test {
protected:
    // SW by SH is the source, TW by TH the target.
    static constexpr UINT SW = 40, SH = 30, TW = 64, TH = 48;
    void SetUp() override
    {
        d = NewDevice();
        std::vector<uint32_t> px(SW * SH);
        for (UINT y = 0; y < SH; ++y)
            for (UINT x = 0; x < SW; ++x)
                px[y * SW + x] = 0xFF000000u | (x << 16) | (y << 8) | 0x5A;
        source = px;
        src = FilledTexture(d.device.Get(), SW, SH, px);
        // The sentinel marks every target pixel no draw touched.
        dst = FilledTexture(d.device.Get(), TW, TH, std::vector<uint32_t>(TW * TH, kSentinel));
        ComPtr<ID3DBlob> vs = Compile(kVertexSource, "vs_4_0_level_9_1");
        ComPtr<ID3DBlob> ps = Compile(kPixelSource, "ps_4_0_level_9_1");
        ASSERT_TRUE(vs && ps);
        ASSERT_EQ(d.device->CreateVertexShader(vs->GetBufferPointer(), vs->GetBufferSize(), nullptr, &vertex),
            S_OK);
        ASSERT_EQ(
            d.device->CreatePixelShader(ps->GetBufferPointer(), ps->GetBufferSize(), nullptr, &pixel), S_OK);
        const D3D11_INPUT_ELEMENT_DESC layoutDesc[]
            = { { "POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0 },
                  { "TEXCOORD", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 12, D3D11_INPUT_PER_VERTEX_DATA, 0 } };
        ASSERT_EQ(
            d.device->CreateInputLayout(layoutDesc, 2, vs->GetBufferPointer(), vs->GetBufferSize(), &layout),
            S_OK);
        D3D11_SAMPLER_DESC s {};
        s.Filter = D3D11_FILTER_MIN_MAG_MIP_LINEAR;
        s.AddressU = s.AddressV = s.AddressW = D3D11_TEXTURE_ADDRESS_CLAMP;
        s.ComparisonFunc = D3D11_COMPARISON_NEVER;
        s.MaxLOD = D3D11_FLOAT32_MAX;
        ASSERT_EQ(d.device->CreateSamplerState(&s, &sampler), S_OK);
        ASSERT_EQ(d.device->CreateShaderResourceView(src.Get(), nullptr, &srv), S_OK);
        ASSERT_EQ(d.device->CreateRenderTargetView(dst.Get(), nullptr, &rtv), S_OK);
    }

    // Draws the quad D whose corners (top-left, top-right, bottom-left,
    // bottom-right) take the given texel corners of the source, in the
    // capture's vertex order; in one draw, or one triangle per draw.
    void DrawQuad(const RECT& D, const POINT corner[4], bool oneDraw = true, double texelShift = 0)
    {
        // These map target pixels to clip space: x = 0 gives -1 and x = TW gives +1, while y is
        // flipped, so y = 0 gives +1; for example x = 16 gives -0.5.
        auto X = [](LONG x) { return float(x - LONG(TW / 2)) / float(TW / 2); };
        auto Y = [](LONG y) { return -float(y - LONG(TH / 2)) / float(TH / 2); };
        auto V = [&](LONG x, LONG y, POINT t) {
            // Texture coordinates are texel positions divided by the source size: texel 10 becomes
            // 10 / 40 = 0.25, and texelShift moves every corner by the same amount of texels.
            return Vertex { X(x), Y(y), 0, float((t.x + texelShift) / SW), float((t.y + texelShift) / SH) };
        };
        // Triangle one runs bottom-left, top-left, bottom-right, and triangle two bottom-right,
        // top-left, top-right; drawn apart, they are the vertex ranges starting at 0 and 3.
        const Vertex v[6] = { V(D.left, D.bottom, corner[2]), V(D.left, D.top, corner[0]),
            V(D.right, D.bottom, corner[3]), V(D.right, D.bottom, corner[3]), V(D.left, D.top, corner[0]),
            V(D.right, D.top, corner[1]) };
        Bind(v, sizeof v);
        if (oneDraw) {
            d.context->Draw(6, 0);
            return;
        }
        d.context->Draw(3, 0);
        d.context->Draw(3, 3);
    }
    void Bind(const Vertex* v, UINT bytes)
    {
        // A new buffer is made for each draw.
        D3D11_BUFFER_DESC bd { bytes, D3D11_USAGE_DEFAULT, D3D11_BIND_VERTEX_BUFFER, 0, 0, 0 };
        D3D11_SUBRESOURCE_DATA init { v, 0, 0 };
        // Releasing the previous buffer first also unbinds it from the context.
        buffer.Reset();
        ASSERT_EQ(d.device->CreateBuffer(&bd, &init, &buffer), S_OK);
        D3D11_VIEWPORT vp { 0, 0, float(TW), float(TH), 0, 1 };
        ID3D11Buffer* buffers[] = { buffer.Get() };
        UINT stride = sizeof(Vertex), offset = 0;
        const FLOAT factor[4] = {};
        ID3D11ShaderResourceView* views[] = { srv.Get() };
        ID3D11SamplerState* samplers[] = { sampler.Get() };
        ID3D11RenderTargetView* targets[] = { rtv.Get() };
        d.context->RSSetViewports(1, &vp);
        d.context->IASetInputLayout(layout.Get());
        d.context->IASetVertexBuffers(0, 1, buffers, &stride, &offset);
        d.context->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
        d.context->OMSetBlendState(nullptr, factor, 0xFFFFFFFF);
        d.context->OMSetRenderTargets(1, targets, nullptr);
        d.context->VSSetShader(vertex.Get(), nullptr, 0);
        d.context->PSSetShader(pixel.Get(), nullptr, 0);
        d.context->PSSetShaderResources(0, 1, views);
        d.context->PSSetSamplers(0, 1, samplers);
    }
    std::vector<uint32_t> Drawn()
    {
        return ReadBack(d.device.Get(), d.context.Get(), dst.Get(), { 0, 0, 0, TW, TH, 1 });
    }
    void ClearTarget()
    {
        // The same fill as in SetUp, with a row pitch of TW times 4 bytes.
        d.context->UpdateSubresource(
            dst.Get(), 0, nullptr, std::vector<uint32_t>(TW * TH, kSentinel).data(), TW * 4, 0);
    }

    static constexpr uint32_t kSentinel = 0xFF0000FF;
    DeviceAndContext d;
    std::vector<uint32_t> source;
    ComPtr<ID3D11Texture2D> src, dst;
    ComPtr<ID3D11Buffer> buffer; // bound while it lives
    ComPtr<ID3D11VertexShader> vertex;
    ComPtr<ID3D11PixelShader> pixel;
    ComPtr<ID3D11InputLayout> layout;
    ComPtr<ID3D11SamplerState> sampler;
    ComPtr<ID3D11ShaderResourceView> srv;
    ComPtr<ID3D11RenderTargetView> rtv;
};

TEST_F(StandinDraw, TwoTrianglesCopyARectanglePixelExactForEveryRotation)
{
    // Source rectangle 10..22 x 4..12 (12 x 8 texels).
    const LONG l = 10, t = 4, r = 22, b = 12;
    struct Case {
        const char* name;
        RECT D;
        POINT corner[4]; // texel corners seen at D's top-left, top-right, bottom-left, bottom-right
    } cases[] = {
        { "identity", { 5, 6, 17, 14 }, { { l, t }, { r, t }, { l, b }, { r, b } } },
        { "90", { 30, 2, 38, 14 }, { { l, b }, { l, t }, { r, b }, { r, t } } },
        { "180", { 40, 30, 52, 38 }, { { r, b }, { l, b }, { r, t }, { l, t } } },
        { "270", { 2, 20, 10, 32 }, { { r, t }, { r, b }, { l, t }, { l, b } } },
    };
    for (const Case& c : cases) {
        // Each case starts from an all-sentinel target, so pixels outside D must stay untouched.
        d.context->UpdateSubresource(
            dst.Get(), 0, nullptr, std::vector<uint32_t>(TW * TH, kSentinel).data(), TW * 4, 0);
        DrawQuad(c.D, c.corner);
        std::vector<uint32_t> got
            = ReadBack(d.device.Get(), d.context.Get(), dst.Get(), { 0, 0, 0, TW, TH, 1 });
        ASSERT_EQ(got.size(), size_t(TW * TH));
        const double dw = c.D.right - c.D.left, dh = c.D.bottom - c.D.top;
        int wrong = 0;
        for (LONG y = 0; y < LONG(TH); ++y) {
            for (LONG x = 0; x < LONG(TW); ++x) {
                uint32_t expected = kSentinel;
                if (x >= c.D.left && x < c.D.right && y >= c.D.top && y < c.D.bottom) {
                    // The texel under this pixel's centre, by the affine map of the quad.
                    double a = (x + 0.5 - c.D.left) / dw, e = (y + 0.5 - c.D.top) / dh;
                    double tx = c.corner[0].x + a * (c.corner[1].x - c.corner[0].x)
                        + e * (c.corner[2].x - c.corner[0].x);
                    double ty = c.corner[0].y + a * (c.corner[1].y - c.corner[0].y)
                        + e * (c.corner[2].y - c.corner[0].y);
                    expected = source[size_t(ty) * SW + size_t(tx)];
                }
                // Every mismatch is counted, but only the first five per case are printed.
                if (got[y * TW + x] != expected && wrong++ < 5)
                    ADD_FAILURE() << c.name << " pixel " << x << "," << y << " got " << std::hex
                                  << got[y * TW + x] << " expected " << expected;
            }
        }
        EXPECT_EQ(wrong, 0) << c.name;
    }
}

// A quad in one draw may be copied by rows; drawn a triangle at a time it
// is rasterised pixel by pixel. Both must give the same pixels.
TEST_F(StandinDraw, AQuadInOneDrawEqualsItsTrianglesDrawnApart)
{
    struct Case {
        const char* name;
        RECT D;
        POINT corner[4];
        // Added to every texel coordinate; 0.5 puts the corners on texel centres.
        double shift;
    } cases[] = {
        { "one to one", { 5, 6, 17, 14 }, { { 10, 4 }, { 22, 4 }, { 10, 12 }, { 22, 12 } }, 0 },
        { "cut by the target", { 50, 40, 70, 52 }, { { 0, 0 }, { 20, 0 }, { 0, 12 }, { 20, 12 } }, 0 },
        { "half a texel off", { 5, 6, 17, 14 }, { { 10, 4 }, { 22, 4 }, { 10, 12 }, { 22, 12 } }, 0.5 },
        { "scaled", { 0, 0, 24, 16 }, { { 10, 4 }, { 22, 4 }, { 10, 12 }, { 22, 12 } }, 0 },
        { "texels beyond the source", { 0, 0, 20, 10 }, { { 30, 25 }, { 50, 25 }, { 30, 35 }, { 50, 35 } },
            0 },
        { "mirrored", { 5, 6, 17, 14 }, { { 22, 4 }, { 10, 4 }, { 22, 12 }, { 10, 12 } }, 0 },
    };
    for (const Case& c : cases) {
        ClearTarget();
        DrawQuad(c.D, c.corner, false, c.shift);
        const std::vector<uint32_t> apart = Drawn();
        ClearTarget();
        DrawQuad(c.D, c.corner, true, c.shift);
        const std::vector<uint32_t> once = Drawn();
        ASSERT_EQ(once.size(), size_t(TW * TH)) << c.name;
        // Guards against both paths drawing nothing, which would also compare equal.
        EXPECT_NE(std::count(once.begin(), once.end(), kSentinel), long(TW * TH))
            << c.name << ": nothing drawn";
        int wrong = 0;
        for (size_t i = 0; i < once.size(); ++i)
            if (once[i] != apart[i] && wrong++ < 5)
                ADD_FAILURE() << c.name << " pixel " << i % TW << "," << i / TW << " got " << std::hex
                              << once[i] << " apart " << apart[i];
        EXPECT_EQ(wrong, 0) << c.name;
    }
}

TEST_F(StandinDraw, NothingIsDrawnWithoutARenderTarget)
{
    const POINT corner[4] = { { 0, 0 }, { SW, 0 }, { 0, SH }, { SW, SH } };
    rtv.Reset(); // releasing the bound view unbinds it
    // Bind takes rtv.Get(), which is now null, so the draw has no target and the corner stays
    // sentinel.
    DrawQuad({ 0, 0, 8, 8 }, corner);
    EXPECT_EQ(ReadBack(d.device.Get(), d.context.Get(), dst.Get(), { 0, 0, 0, 8, 8, 1 }),
        std::vector<uint32_t>(64, kSentinel));
}

} // namespace
