// d3d11.dll: the device lives beside the adapters in the dxgi stand-in.
#include <windows.h>
#include <d3d11.h>

extern "C" HRESULT WINAPI StandinD3D11CreateDevice(IDXGIAdapter*, D3D_DRIVER_TYPE, HMODULE, UINT,
                                                    const D3D_FEATURE_LEVEL*, UINT, UINT, ID3D11Device**,
                                                    D3D_FEATURE_LEVEL*, ID3D11DeviceContext**);

extern "C" HRESULT WINAPI D3D11CreateDevice(IDXGIAdapter* adapter, D3D_DRIVER_TYPE type, HMODULE software,
                                             UINT flags, const D3D_FEATURE_LEVEL* levels, UINT count, UINT sdk,
                                             ID3D11Device** device, D3D_FEATURE_LEVEL* level,
                                             ID3D11DeviceContext** context)
{
    return StandinD3D11CreateDevice(adapter, type, software, flags, levels, count, sdk, device, level, context);
}
