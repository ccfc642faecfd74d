#include "standin.h"

#include <cstring>

namespace standin {

// Lets the units find our own device behind any of its interface pointers.
// {5b1c2d0e-7a41-4c3e-9f0b-6d2a8e4f1c37}
static const GUID kDeviceIdentity
    = { 0x5b1c2d0e, 0x7a41, 0x4c3e, { 0x9f, 0x0b, 0x6d, 0x2a, 0x8e, 0x4f, 0x1c, 0x37 } };

// Owns one immediate context for its lifetime and holds a reference on the adapter, released in
// the destructor.
Device::Device(IDXGIAdapter1* adapter, D3D_FEATURE_LEVEL level)
    : adapter_(AddRefed(adapter))
    , level_(level)
    , context_(new Context(this))
{
}

Device::~Device()
{
    delete context_;
    adapter_->Release();
}

ULONG Device::Release()
{
    // The last release deletes the device, and its destructor deletes the context.
    ULONG n = --refs_;
    if (n == 0)
        delete this;
    return n;
}

HRESULT Device::QueryInterface(REFIID riid, void** out)
{
    // The private identity GUID hands back the Device itself, which AsDevice relies on.
    if (out && riid == kDeviceIdentity) {
        *out = this;
        AddRef();
        return S_OK;
    }
    return QueryAs<Device, ID3D11Device, IUnknown>(this, riid, out);
}

Device* AsDevice(IUnknown* unknown)
{
    // The reference taken by QueryInterface is dropped at once, so the returned pointer is
    // borrowed and stays valid only while the caller's unknown is held.
    void* self = nullptr;
    if (!unknown || FAILED(unknown->QueryInterface(kDeviceIdentity, &self)))
        return nullptr;
    auto* device = static_cast<Device*>(self);
    device->Release();
    return device;
}

void Device::GetImmediateContext(ID3D11DeviceContext** out)
{
    AddRef();
    *out = context_;
}

Texture* Device::Wrap(std::shared_ptr<TextureData> data)
{
    // Each call makes a new Texture over the given store, so several textures can share one store;
    // this is why copies compare stores rather than textures.
    return new Texture(this, std::move(data));
}

HRESULT Device::CreateTexture2D(
    const D3D11_TEXTURE2D_DESC* desc, const D3D11_SUBRESOURCE_DATA* init, ID3D11Texture2D** out)
{
    if (!desc || !out)
        return E_INVALIDARG;
    std::shared_ptr<TextureData> data;
    HRESULT hr = NewTextureData(*desc, &data);
    if (FAILED(hr))
        return hr;
    if (init && init->pSysMem) {
        // Initial data is copied row by row, using SysMemPitch for the source and width × bytes
        // per pixel for the destination. For example, 640 pixels at 4 bytes copies 2560 bytes per
        // row.
        const size_t row = size_t(desc->Width) * FormatBytes(desc->Format);
        for (UINT y = 0; y < desc->Height; ++y)
            std::memcpy(data->Row(y),
                static_cast<const uint8_t*>(init->pSysMem) + size_t(y) * init->SysMemPitch, row);
    }
    // Staging textures are counted in Stats().staging.
    if (desc->Usage == D3D11_USAGE_STAGING)
        ++Stats().staging;
    *out = Wrap(std::move(data));
    return S_OK;
}

HRESULT Device::CreateBuffer(
    const D3D11_BUFFER_DESC* desc, const D3D11_SUBRESOURCE_DATA* init, ID3D11Buffer** out)
{
    // Zero-sized buffers are refused. Initial data, when given, fills the whole ByteWidth.
    if (!desc || !out || desc->ByteWidth == 0)
        return E_INVALIDARG;
    auto* buffer = new Buffer(this, *desc);
    if (init && init->pSysMem)
        std::memcpy(buffer->Bytes().data(), init->pSysMem, desc->ByteWidth);
    *out = buffer;
    return S_OK;
}

namespace {

// Our texture of this device behind a resource, or null.
Texture* OwnTexture(Device* device, ID3D11Resource* resource)
{
    Texture* texture = AsTexture(resource);
    return texture && texture->Owner() == device ? texture : nullptr;
}

bool ValidViewMips(const D3D11_TEX2D_SRV& view, UINT mips)
{
    // A MipLevels of -1 means every level from MostDetailedMip on. Otherwise the range must fit:
    // with 4 levels and MostDetailedMip 1, MipLevels may be 1 to 3.
    if (view.MostDetailedMip >= mips)
        return false;
    if (view.MipLevels == UINT(-1))
        return true;
    return view.MipLevels > 0 && view.MipLevels <= mips - view.MostDetailedMip;
}

} // namespace

HRESULT Device::CreateShaderResourceView(
    ID3D11Resource* resource, const D3D11_SHADER_RESOURCE_VIEW_DESC* desc, ID3D11ShaderResourceView** out)
{
    Texture* texture = OwnTexture(this, resource);
    if (!texture || !out || !(texture->Data().desc.BindFlags & D3D11_BIND_SHADER_RESOURCE))
        return E_INVALIDARG;
    const D3D11_TEXTURE2D_DESC& t = texture->Data().desc;
    D3D11_SHADER_RESOURCE_VIEW_DESC view {};
    view.Format = t.Format;
    view.ViewDimension = D3D11_SRV_DIMENSION_TEXTURE2D;
    view.Texture2D.MipLevels = t.MipLevels;
    // A given desc must be 2D, fit the texture's mips, and either leave the format unknown or
    // repeat the texture's. The view always keeps the texture's format.
    if (desc) {
        if (desc->ViewDimension != D3D11_SRV_DIMENSION_TEXTURE2D
            || !ValidViewMips(desc->Texture2D, t.MipLevels)
            || (desc->Format != DXGI_FORMAT_UNKNOWN && desc->Format != t.Format))
            return E_INVALIDARG;
        view.Texture2D = desc->Texture2D;
    }
    *out = new ShaderResourceView(this, texture, view);
    return S_OK;
}

HRESULT Device::CreateRenderTargetView(
    ID3D11Resource* resource, const D3D11_RENDER_TARGET_VIEW_DESC* desc, ID3D11RenderTargetView** out)
{
    Texture* texture = OwnTexture(this, resource);
    if (!texture || !out || !(texture->Data().desc.BindFlags & D3D11_BIND_RENDER_TARGET))
        return E_INVALIDARG;
    D3D11_RENDER_TARGET_VIEW_DESC view {};
    view.Format = texture->Data().desc.Format;
    view.ViewDimension = D3D11_RTV_DIMENSION_TEXTURE2D;
    if (desc) {
        // Only the top level holds pixels here.
        if (desc->ViewDimension != D3D11_RTV_DIMENSION_TEXTURE2D || desc->Texture2D.MipSlice != 0
            || (desc->Format != DXGI_FORMAT_UNKNOWN && desc->Format != view.Format))
            return E_INVALIDARG;
    }
    *out = new RenderTargetView(this, texture, view);
    return S_OK;
}

HRESULT Device::CreateInputLayout(const D3D11_INPUT_ELEMENT_DESC* elements, UINT count, const void* code,
    SIZE_T length, ID3D11InputLayout** out)
{
    if (!elements || !out || !ValidShaderContainer(code, length))
        return E_INVALIDARG;
    // The draw plays the pass-through pair: it needs a position and a texture coordinate.
    UINT offset = 0, position = UINT(-1), texcoord = UINT(-1);
    for (UINT i = 0; i < count; ++i) {
        const D3D11_INPUT_ELEMENT_DESC& e = elements[i];
        if (!e.SemanticName || e.InputSlot != 0 || e.InputSlotClass != D3D11_INPUT_PER_VERTEX_DATA)
            return E_INVALIDARG;
        // An explicit offset resets the running offset, while an append-aligned element is placed
        // right after the previous one.
        if (e.AlignedByteOffset != D3D11_APPEND_ALIGNED_ELEMENT)
            offset = e.AlignedByteOffset;
        if (!strcmp(e.SemanticName, "POSITION") && e.SemanticIndex == 0
            && e.Format == DXGI_FORMAT_R32G32B32_FLOAT)
            position = offset;
        else if (!strcmp(e.SemanticName, "TEXCOORD") && e.SemanticIndex == 0
            && e.Format == DXGI_FORMAT_R32G32_FLOAT)
            texcoord = offset;
        // Any element that is not three floats advances the offset by 8. So with POSITION then
        // TEXCOORD, both appended, position is 0 and texcoord is 12.
        offset += e.Format == DXGI_FORMAT_R32G32B32_FLOAT ? 12 : 8;
    }
    // Both attributes must be present, because ReadVertex reads them at these offsets.
    if (position == UINT(-1) || texcoord == UINT(-1))
        return E_INVALIDARG;
    *out = new InputLayout(this, position, texcoord);
    return S_OK;
}

HRESULT Device::CreateVertexShader(
    const void* code, SIZE_T length, ID3D11ClassLinkage*, ID3D11VertexShader** out)
{
    if (!out || !ValidShaderContainer(code, length))
        return E_INVALIDARG;
    *out = new VertexShader(this);
    return S_OK;
}

HRESULT Device::CreatePixelShader(
    const void* code, SIZE_T length, ID3D11ClassLinkage*, ID3D11PixelShader** out)
{
    if (!out || !ValidShaderContainer(code, length))
        return E_INVALIDARG;
    *out = new PixelShader(this);
    return S_OK;
}

HRESULT Device::CreateSamplerState(const D3D11_SAMPLER_DESC* desc, ID3D11SamplerState** out)
{
    if (!desc || !out)
        return E_INVALIDARG;
    *out = new Sampler(this, *desc);
    return S_OK;
}

HRESULT Device::OpenSharedResource(HANDLE handle, REFIID riid, void** out)
{
    if (!out)
        return E_INVALIDARG;
    *out = nullptr;
    // Unknown handles fail. A known one is wrapped in a new texture, and the temporary reference
    // is dropped after QueryInterface, so on success the caller holds the only one.
    std::shared_ptr<TextureData> data = FindShared(handle);
    if (!data)
        return E_INVALIDARG;
    Texture* texture = Wrap(std::move(data));
    HRESULT hr = texture->QueryInterface(riid, out);
    texture->Release();
    return hr;
}

namespace {

const D3D_FEATURE_LEVEL kDefaultLevels[] = { D3D_FEATURE_LEVEL_11_0, D3D_FEATURE_LEVEL_10_1,
    D3D_FEATURE_LEVEL_10_0, D3D_FEATURE_LEVEL_9_3, D3D_FEATURE_LEVEL_9_2, D3D_FEATURE_LEVEL_9_1 };

bool PickLevel(const D3D_FEATURE_LEVEL* levels, UINT count, D3D_FEATURE_LEVEL* level)
{
    // With no list, the default list is used and 11_0 is chosen. Otherwise the first requested
    // level from 9_1 to 11_1 wins: {12_0, 10_0} picks 10_0.
    if (!levels || count == 0) {
        levels = kDefaultLevels;
        count = UINT(sizeof kDefaultLevels / sizeof kDefaultLevels[0]);
    }
    for (UINT i = 0; i < count; ++i) {
        if (levels[i] >= D3D_FEATURE_LEVEL_9_1 && levels[i] <= D3D_FEATURE_LEVEL_11_1) {
            *level = levels[i];
            return true;
        }
    }
    return false;
}

HRESULT DefaultAdapter(IDXGIAdapter1** out)
{
    IDXGIFactory2* factory = NewFactory();
    // Uses adapter 0 of a fresh factory; when there are no adapters, NOT_FOUND becomes
    // UNSUPPORTED.
    HRESULT hr = factory->EnumAdapters1(0, out);
    factory->Release();
    return hr == DXGI_ERROR_NOT_FOUND ? DXGI_ERROR_UNSUPPORTED : hr;
}

} // namespace

HRESULT CreateDevice(IDXGIAdapter* adapter, D3D_DRIVER_TYPE type, const D3D_FEATURE_LEVEL* levels, UINT count,
    UINT sdk, ID3D11Device** device, D3D_FEATURE_LEVEL* level, ID3D11DeviceContext** context)
{
    // An explicit adapter must come with driver type UNKNOWN, and no adapter requires HARDWARE.
    if (sdk != D3D11_SDK_VERSION || (adapter && type != D3D_DRIVER_TYPE_UNKNOWN)
        || (!adapter && type != D3D_DRIVER_TYPE_HARDWARE))
        return E_INVALIDARG;
    D3D_FEATURE_LEVEL chosen;
    if (!PickLevel(levels, count, &chosen))
        return E_INVALIDARG;
    IDXGIAdapter1* use = nullptr;
    if (adapter) {
        if (!IsOurAdapter(adapter) || FAILED(adapter->QueryInterface(__uuidof(IDXGIAdapter1), (void**)&use)))
            return E_INVALIDARG;
    } else {
        HRESULT hr = DefaultAdapter(&use);
        if (FAILED(hr))
            return hr;
    }
    if (level)
        *level = chosen;
    // When neither a device nor a context is requested, the call only reports the level and
    // returns S_FALSE.
    if (!device && !context) {
        use->Release();
        return S_FALSE;
    }
    // The device takes its own adapter reference, so the local one is dropped. When only a context
    // is requested, the creation reference is released and the reference taken by
    // GetImmediateContext keeps the device alive.
    auto* made = new Device(use, chosen);
    use->Release();
    if (context)
        made->GetImmediateContext(context);
    if (device)
        *device = made;
    else
        made->Release();
    return S_OK;
}

} // namespace standin

extern "C" HRESULT WINAPI StandinD3D11CreateDevice(IDXGIAdapter* adapter, D3D_DRIVER_TYPE type,
    HMODULE software, UINT flags, const D3D_FEATURE_LEVEL* levels, UINT count, UINT sdk,
    ID3D11Device** device, D3D_FEATURE_LEVEL* level, ID3D11DeviceContext** context)
{
    (void)flags;
    // A software module is refused and flags are ignored. The outputs are cleared before creation,
    // so every later failure leaves them null.
    if (software)
        return E_INVALIDARG;
    if (device)
        *device = nullptr;
    if (context)
        *context = nullptr;
    return standin::CreateDevice(adapter, type, levels, count, sdk, device, level, context);
}
