/*
 * Binds the system's DXGI and Direct3D 11 creation functions by name through a library table and
 * builds on them. It provides factory creation, device creation on a given or default adapter, a
 * full-target viewport, and a CPU-readable staging copy of one box of a texture. The creating
 * functions log a failed step through Dxgi_LogError and return its HRESULT. An entry point that
 * cannot be found gives kEntryMissing instead of a call through null. Device creation by index
 * borrows the shared factory only for the adapter lookup.
 */
#include "dxgid3dutil.h"

#include "dxgikernelfun.h"
#include "syslibtable.h"

namespace {

// Indices into kDxgiEntryNames and gDxgiEntries; kDxgiEntryCount sizes both arrays.
enum DxgiEntry : size_t { kDxgiCreateFactory1, kD3D11CreateDevice, kDxgiEntryCount };
const char* const kDxgiEntryNames[kDxgiEntryCount] = { "CreateDXGIFactory1", "D3D11CreateDevice" };
FARPROC gDxgiEntries[kDxgiEntryCount];
// Ties the two DLL names, the entry names and the slot array together for SysLibTable_Entry.
SysLibTable gDxgiTable
    = { { "dxgi.dll", "d3d11.dll" }, kDxgiEntryNames, kDxgiEntryCount, gDxgiEntries, {}, false };

template <class Fn> Fn DxgiEntryProc(DxgiEntry entry)
{
    // Through void* so the compiler accepts the change of function type.
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(SysLibTable_Entry(gDxgiTable, entry)));
}

// Returned when an entry comes back null, so callers see an ordinary failure code.
const HRESULT kEntryMissing = HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND);

HRESULT CreateDevice(IDXGIAdapter* adapter, const D3D_FEATURE_LEVEL* levels, UINT count,
    ID3D11Device** device, D3D_FEATURE_LEVEL* level, ID3D11DeviceContext** context)
{
    auto create = DxgiEntryProc<decltype(&D3D11CreateDevice)>(kD3D11CreateDevice);
    if (!create)
        return kEntryMissing;
    // Direct3D 11 requires driver type UNKNOWN with an explicit adapter and a real type such as
    // HARDWARE without one; no software module and no creation flags are passed.
    return create(adapter, adapter ? D3D_DRIVER_TYPE_UNKNOWN : D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, levels,
        count, D3D11_SDK_VERSION, device, level, context);
}

} // namespace

HRESULT Dxgi_CreateFactory1(REFIID iid, void** factory)
{
    auto create = DxgiEntryProc<decltype(&CreateDXGIFactory1)>(kDxgiCreateFactory1);
    return create ? create(iid, factory) : kEntryMissing;
}

HRESULT Dxgi_D3D11CreateDevice(
    IDXGIAdapter* adapter, ID3D11Device** device, ID3D11DeviceContext** context, D3D_FEATURE_LEVEL* level)
{
    // Tried in this order, highest first; the level reached is written to level when that pointer
    // is not null.
    static const D3D_FEATURE_LEVEL levels[]
        = { D3D_FEATURE_LEVEL_11_1, D3D_FEATURE_LEVEL_11_0, D3D_FEATURE_LEVEL_10_1, D3D_FEATURE_LEVEL_10_0,
              D3D_FEATURE_LEVEL_9_3, D3D_FEATURE_LEVEL_9_2, D3D_FEATURE_LEVEL_9_1 };
    ID3D11DeviceContext* made = nullptr;
    HRESULT hr = CreateDevice(adapter, levels, UINT(sizeof levels / sizeof levels[0]), device, level, &made);
    if (FAILED(hr)) {
        Dxgi_LogError("Dxgi_D3D11CreateDevice - D3D11CreateDevice fail", hr);
        return hr;
    }
    // A caller that passes no context slot gets none, so the context made is released here.
    if (context)
        *context = made;
    else if (made)
        made->Release();
    return hr;
}

HRESULT Dxgi_D3D11CreateDevice(int32_t adapterIndex, ID3D11Device** device, ID3D11DeviceContext** context)
{
    // Negative means the default adapter: a null adapter with the hardware driver type.
    if (adapterIndex < 0)
        return Dxgi_D3D11CreateDevice(static_cast<IDXGIAdapter*>(nullptr), device, context, nullptr);
    Microsoft::WRL::ComPtr<IDXGIFactory2> factory = DxgiFactoryAcquire();
    if (!factory)
        return E_NOINTERFACE;
    IDXGIAdapter1* adapter = nullptr;
    HRESULT hr = factory->EnumAdapters1(UINT(adapterIndex), &adapter);
    // The factory reference is needed only for the lookup; the shared factory keeps its own.
    factory.Reset();
    // DXGI_ERROR_NOT_FOUND for an index past the last adapter also ends here and is returned as
    // the error.
    if (hr != S_OK) {
        Dxgi_LogError("Dxgi_D3D11CreateDevice - EnumAdapters1 fail", hr);
        return hr;
    }
    hr = Dxgi_D3D11CreateDevice(adapter, device, context, nullptr);
    // The reference from EnumAdapters1 is dropped whether or not the device was made.
    adapter->Release();
    return hr;
}

void Dxgi_SetViewport(ID3D11DeviceContext* context, UINT width, UINT height)
{
    D3D11_VIEWPORT viewport = { 0.0f, 0.0f, FLOAT(width), FLOAT(height), 0.0f, 1.0f };
    context->RSSetViewports(1, &viewport);
}

HRESULT Dxgi_CopySurfaceCreate(ID3D11Device* device, ID3D11DeviceContext* context, ID3D11Texture2D* source,
    const D3D11_BOX& box, IDXGISurface** surface)
{
    D3D11_TEXTURE2D_DESC desc = {};
    // Sized to the box, e.g. left 1920 and right 3840 give width 1920; the box is then copied to
    // the texture's origin.
    desc.Width = box.right - box.left;
    desc.Height = box.bottom - box.top;
    desc.MipLevels = 1;
    desc.ArraySize = 1;
    desc.Format = DXGI_FORMAT_B8G8R8A8_UNORM;
    desc.SampleDesc.Count = 1;
    // Staging with CPU read is the usage the CPU can map for reading; such a texture cannot be
    // bound to the pipeline.
    desc.Usage = D3D11_USAGE_STAGING;
    desc.CPUAccessFlags = D3D11_CPU_ACCESS_READ;
    ID3D11Texture2D* copy = nullptr;
    HRESULT hr = device->CreateTexture2D(&desc, nullptr, &copy);
    if (FAILED(hr)) {
        Dxgi_LogError("Dxgi_CopySurfaceCreate - CreateTexture2D fail", hr);
        return hr;
    }
    context->CopySubresourceRegion(copy, 0, 0, 0, 0, source, 0, &box);
    // The texture's own reference is dropped after the query, so on success the surface holds the
    // reference the caller must release.
    hr = copy->QueryInterface(__uuidof(IDXGISurface), reinterpret_cast<void**>(surface));
    copy->Release();
    if (FAILED(hr))
        Dxgi_LogError("Dxgi_CopySurfaceCreate - QueryInterface(IDXGISurface) fail", hr);
    return hr;
}
