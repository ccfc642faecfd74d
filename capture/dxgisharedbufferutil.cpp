/*
 * Makes and opens the shared BGRA texture through which captured frames pass between devices. The
 * creating side makes the texture with a keyed mutex and publishes its shared handle. The other
 * side opens that handle on its own device and queries its own mutex from the opened texture. Both
 * sides keep the desktop rectangle the texture covers.
 */
#include "dxgisharedbufferutil.h"

#include "dxgicomutil.h"
#include "dxgilogutil.h"

void Dxgi_SharedBufferInit(DxgiSharedBuffer* buffer)
{
    // All pointers null and the handle empty, so Release on an unused buffer does nothing.
    ZeroMemory(buffer, sizeof *buffer);
}

void Dxgi_SharedBufferRelease(DxgiSharedBuffer* buffer)
{
    // The handle is only forgotten, not closed; it is valid as long as the texture it came from.
    buffer->SharedHandle = nullptr;
    ReleaseAndClear(buffer->Texture);
    ReleaseAndClear(buffer->KeyedMutex);
}

HRESULT Dxgi_SharedTextureCreate(ID3D11Device* device, UINT width, UINT height, ID3D11Texture2D** texture)
{
    D3D11_TEXTURE2D_DESC desc = {};
    desc.Width = width;
    desc.Height = height;
    desc.MipLevels = 1;
    desc.ArraySize = 1;
    desc.Format = DXGI_FORMAT_B8G8R8A8_UNORM;
    desc.SampleDesc.Count = 1;
    desc.Usage = D3D11_USAGE_DEFAULT;
    // Render target so the source can draw into it, shader resource so the target can sample it;
    // the keyed-mutex flag makes it shareable across devices.
    desc.BindFlags = D3D11_BIND_RENDER_TARGET | D3D11_BIND_SHADER_RESOURCE;
    desc.MiscFlags = D3D11_RESOURCE_MISC_SHARED_KEYEDMUTEX;
    HRESULT hr = device->CreateTexture2D(&desc, nullptr, texture);
    if (FAILED(hr))
        Dxgi_LogError("Dxgi_SharedTextureCreate fail", hr);
    return hr;
}

HRESULT Dxgi_SharedBufferGetHandle(ID3D11Texture2D* texture, DxgiSharedBuffer* buffer)
{
    IDXGIResource* resource = nullptr;
    HRESULT hr = texture->QueryInterface(__uuidof(IDXGIResource), reinterpret_cast<void**>(&resource));
    if (FAILED(hr)) {
        Dxgi_LogError("Dxgi_SharedBufferGetHandle - QueryInterface(IDXGIResource) fail", hr);
        return hr;
    }
    HANDLE handle = nullptr;
    // This is the handle another device opens through OpenSharedResource.
    hr = resource->GetSharedHandle(&handle);
    resource->Release();
    if (FAILED(hr)) {
        Dxgi_LogError("Dxgi_SharedBufferGetHandle - GetSharedHandle fail", hr);
        return hr;
    }
    buffer->SharedHandle = handle;
    return hr;
}

HRESULT Dxgi_SharedBufferCreate(DxgiSharedBuffer* buffer, ID3D11Device* device, const RECT& desktopRect)
{
    buffer->DesktopRect = desktopRect;
    // Sized to the rectangle, e.g. 0,0 to 3840,1080 gives 3840 by 1080.
    HRESULT hr = Dxgi_SharedTextureCreate(device, UINT(desktopRect.right - desktopRect.left),
        UINT(desktopRect.bottom - desktopRect.top), &buffer->Texture);
    if (FAILED(hr)) {
        Dxgi_LogError("Dxgi_SharedBufferCreate - Dxgi_SharedTextureCreate fail", hr);
        return hr;
    }
    hr = buffer->Texture->QueryInterface(
        __uuidof(IDXGIKeyedMutex), reinterpret_cast<void**>(&buffer->KeyedMutex));
    if (FAILED(hr)) {
        Dxgi_LogError("Dxgi_SharedBufferCreate - QueryInterface(IDXGIKeyedMutex) fail", hr);
        return hr;
    }
    return Dxgi_SharedBufferGetHandle(buffer->Texture, buffer);
}

HRESULT Dxgi_SharedBufferOpenHandle(DxgiSharedBuffer* buffer, ID3D11Device* device, HANDLE handle)
{
    HRESULT hr = device->OpenSharedResource(
        handle, __uuidof(ID3D11Texture2D), reinterpret_cast<void**>(&buffer->Texture));
    if (FAILED(hr)) {
        Dxgi_LogError("Dxgi_SharedBufferOpenHandle - OpenSharedResource fail", hr);
        return hr;
    }
    buffer->SharedHandle = handle;
    return hr;
}

HRESULT Dxgi_SharedBufferOpen(
    DxgiSharedBuffer* buffer, ID3D11Device* device, const DxgiSharedBuffer* consumer)
{
    // PtrInfo is copied as a pointer, so both buffers refer to the same record.
    buffer->PtrInfo = consumer->PtrInfo;
    buffer->DesktopRect = consumer->DesktopRect;
    HRESULT hr = Dxgi_SharedBufferOpenHandle(buffer, device, consumer->SharedHandle);
    if (FAILED(hr))
        return hr;
    // The opener takes its mutex interface from its own opened texture; both sides' mutexes guard
    // the one shared surface.
    hr = buffer->Texture->QueryInterface(
        __uuidof(IDXGIKeyedMutex), reinterpret_cast<void**>(&buffer->KeyedMutex));
    if (FAILED(hr))
        Dxgi_LogError("Dxgi_SharedBufferOpen - QueryInterface(IDXGIKeyedMutex) fail", hr);
    return hr;
}
