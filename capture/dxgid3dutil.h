#pragma once
// Direct3D helpers of the capture library: devices, viewport, staging copies.

#include <d3d11.h>
#include <dxgi1_2.h>

#include <cstdint>

// CreateDXGIFactory1 of the system's dxgi.dll, bound at run time from System32
// (neither DXGI nor Direct3D 11 is a known DLL: an import would take a
// same-named file beside the program first). An error when it is missing.
HRESULT Dxgi_CreateFactory1(REFIID iid, void** factory);

HRESULT Dxgi_D3D11CreateDevice(
    IDXGIAdapter* adapter, ID3D11Device** device, ID3D11DeviceContext** context, D3D_FEATURE_LEVEL* level);
// By the index of EnumAdapters1; a negative index takes the default adapter.
HRESULT Dxgi_D3D11CreateDevice(int32_t adapterIndex, ID3D11Device** device, ID3D11DeviceContext** context);
void Dxgi_SetViewport(ID3D11DeviceContext* context, UINT width, UINT height);
// A CPU-readable copy of one box of the source; the caller maps and releases it.
HRESULT Dxgi_CopySurfaceCreate(ID3D11Device* device, ID3D11DeviceContext* context, ID3D11Texture2D* source,
    const D3D11_BOX& box, IDXGISurface** surface);
