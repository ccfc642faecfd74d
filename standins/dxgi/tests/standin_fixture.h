#pragma once
// Shared set-up of the DXGI stand-in tests: devices, textures and shaders.

#include "dxgistandin.h"

#include <d3d11.h>
#include <d3dcompiler.h>
#include <dxgi1_2.h>
#include <wrl/client.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using Microsoft::WRL::ComPtr;

inline ComPtr<IDXGIFactory2> NewFactory()
{
    ComPtr<IDXGIFactory2> factory;
    // CreateDXGIFactory1 is asked directly for IDXGIFactory2; on failure the returned pointer
    // stays null.
    EXPECT_EQ(CreateDXGIFactory1(__uuidof(IDXGIFactory2), &factory), S_OK);
    return factory;
}

// Restores the output layout variable after a test changes it.
struct LayoutScope {
    // A null size deletes that variable, so a layout given alone never picks up a size left by an
    // earlier test.
    explicit LayoutScope(const char* layout, const char* size = nullptr)
    {
        SetEnvironmentVariableA(STANDIN_DXGI_OUTPUTS_VAR, layout);
        SetEnvironmentVariableA(STANDIN_DXGI_OUTPUT_SIZE_VAR, size);
    }
    ~LayoutScope()
    {
        // Both variables are deleted rather than set back, so any value they held before the scope
        // is lost.
        SetEnvironmentVariableA(STANDIN_DXGI_OUTPUTS_VAR, nullptr);
        SetEnvironmentVariableA(STANDIN_DXGI_OUTPUT_SIZE_VAR, nullptr);
    }
};

struct DeviceAndContext {
    ComPtr<ID3D11Device> device;
    ComPtr<ID3D11DeviceContext> context;
};

inline DeviceAndContext NewDevice()
{
    DeviceAndContext d;
    // Default adapter, no flags and default feature levels on a hardware driver; a failure leaves
    // both pointers null.
    EXPECT_EQ(D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, nullptr, 0, D3D11_SDK_VERSION,
                  &d.device, nullptr, &d.context),
        S_OK);
    return d;
}

inline D3D11_TEXTURE2D_DESC TextureDesc(
    UINT w, UINT h, D3D11_USAGE usage, UINT bind, UINT cpu = 0, UINT misc = 0)
{
    D3D11_TEXTURE2D_DESC d {};
    d.Width = w;
    d.Height = h;
    d.MipLevels = 1;
    d.ArraySize = 1;
    d.Format = DXGI_FORMAT_B8G8R8A8_UNORM;
    d.SampleDesc.Count = 1;
    d.Usage = usage;
    d.BindFlags = bind;
    d.CPUAccessFlags = cpu;
    d.MiscFlags = misc;
    return d;
}

// A default texture filled with the given pixels (w x h, top row first).
inline ComPtr<ID3D11Texture2D> FilledTexture(
    ID3D11Device* device, UINT w, UINT h, const std::vector<uint32_t>& px, UINT misc = 0)
{
    D3D11_TEXTURE2D_DESC desc = TextureDesc(
        w, h, D3D11_USAGE_DEFAULT, D3D11_BIND_SHADER_RESOURCE | D3D11_BIND_RENDER_TARGET, 0, misc);
    // Row pitch is w * 4 because the format has 4 bytes per pixel; px must hold at least w * h
    // values, e.g. 3 x 2 needs 6 values and a 12-byte pitch.
    D3D11_SUBRESOURCE_DATA init { px.data(), w * 4, 0 };
    ComPtr<ID3D11Texture2D> texture;
    EXPECT_EQ(device->CreateTexture2D(&desc, &init, &texture), S_OK);
    return texture;
}

// Pixels of a box of a texture, read back through a staging copy and Map.
inline std::vector<uint32_t> ReadBack(
    ID3D11Device* device, ID3D11DeviceContext* context, ID3D11Texture2D* source, const D3D11_BOX& box)
{
    const UINT w = box.right - box.left, h = box.bottom - box.top;
    // The staging texture has the box's size, so its pixel (0,0) is the box's top-left corner.
    D3D11_TEXTURE2D_DESC desc = TextureDesc(w, h, D3D11_USAGE_STAGING, 0, D3D11_CPU_ACCESS_READ);
    ComPtr<ID3D11Texture2D> staging;
    std::vector<uint32_t> out;
    if (device->CreateTexture2D(&desc, nullptr, &staging) != S_OK)
        return out;
    context->CopySubresourceRegion(staging.Get(), 0, 0, 0, 0, source, 0, &box);
    ComPtr<IDXGISurface> surface;
    // Mapping goes through IDXGISurface rather than the context, so the surface Map path is the
    // one exercised.
    EXPECT_EQ(staging.As(&surface), S_OK);
    DXGI_MAPPED_RECT mapped {};
    if (surface->Map(&mapped, DXGI_MAP_READ) != S_OK)
        return out;
    for (UINT y = 0; y < h; ++y) {
        // Rows are stepped by the mapped pitch, which can exceed w * 4: a staging texture 100
        // pixels wide reports 512, not 400.
        const auto* row = reinterpret_cast<const uint32_t*>(mapped.pBits + size_t(y) * mapped.Pitch);
        out.insert(out.end(), row, row + w);
    }
    surface->Unmap();
    return out;
}

// The pass-through shader pair, compiled here so the test also checks that
// the stand-in accepts what a real compiler makes.
inline ComPtr<ID3DBlob> Compile(const char* source, const char* profile)
{
    ComPtr<ID3DBlob> code, errors;
    // The entry point is always "main"; the name "standin" only appears in error text.
    HRESULT hr = D3DCompile(
        source, strlen(source), "standin", nullptr, nullptr, "main", profile, 0, 0, &code, &errors);
    // On failure the compiler's error text is added to the test message.
    EXPECT_EQ(hr, S_OK) << (errors ? static_cast<const char*>(errors->GetBufferPointer()) : "");
    return code;
}

// Passes the position through with w set to 1 and the texture coordinate unchanged.
inline const char* kVertexSource = "struct I { float3 p : POSITION; float2 t : TEXCOORD; };"
                                   "struct O { float4 p : SV_POSITION; float2 t : TEXCOORD; };"
                                   "O main(I i) { O o; o.p = float4(i.p, 1); o.t = i.t; return o; }";
// Samples slot t0 with sampler s0 at the interpolated coordinate, so the output repeats the bound
// texture.
inline const char* kPixelSource = "Texture2D tx : register(t0); SamplerState sm : register(s0);"
                                  "struct O { float4 p : SV_POSITION; float2 t : TEXCOORD; };"
                                  "float4 main(O i) : SV_Target { return tx.Sample(sm, i.t); }";
