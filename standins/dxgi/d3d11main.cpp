// d3d11.dll: the device lives beside the adapters in the dxgi stand-in.
#include <windows.h>

#include <d3d11.h>

namespace {

typedef HRESULT(WINAPI* CreateDeviceFn)(IDXGIAdapter*, D3D_DRIVER_TYPE, HMODULE, UINT,
    const D3D_FEATURE_LEVEL*, UINT, UINT, ID3D11Device**, D3D_FEATURE_LEVEL*, ID3D11DeviceContext**);

// Found by its plain exported name: an i686 import library would ask for the
// stdcall-decorated one, which the stand-in's export table does not carry.
CreateDeviceFn StandinCreateDevice()
{
    static const CreateDeviceFn create = [] {
        HMODULE dxgi = LoadLibraryW(L"dxgi.dll");
        return dxgi ? reinterpret_cast<CreateDeviceFn>(
                   reinterpret_cast<void*>(GetProcAddress(dxgi, "StandinD3D11CreateDevice")))
                    : nullptr;
    }();
    return create;
}

} // namespace

extern "C" HRESULT WINAPI D3D11CreateDevice(IDXGIAdapter* adapter, D3D_DRIVER_TYPE type, HMODULE software,
    UINT flags, const D3D_FEATURE_LEVEL* levels, UINT count, UINT sdk, ID3D11Device** device,
    D3D_FEATURE_LEVEL* level, ID3D11DeviceContext** context)
{
    const CreateDeviceFn create = StandinCreateDevice();
    if (!create)
        return E_FAIL;
    return create(adapter, type, software, flags, levels, count, sdk, device, level, context);
}
