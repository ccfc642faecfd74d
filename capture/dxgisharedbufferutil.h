#pragma once
// The frame hand-over: one shared texture of an output's size with a keyed
// mutex. The source writes under key 0 and releases key 1; the target reads
// under key 1 and releases key 0.

#include <d3d11.h>
#include <dxgi1_2.h>

struct DxgiPtrInfo; // mouse-pointer record; no target asks for it

struct DxgiSharedBuffer {
    HANDLE SharedHandle;
    RECT DesktopRect;
    ID3D11Texture2D* Texture;
    IDXGIKeyedMutex* KeyedMutex;
    DxgiPtrInfo* PtrInfo;
};

void Dxgi_SharedBufferInit(DxgiSharedBuffer* buffer);
void Dxgi_SharedBufferRelease(DxgiSharedBuffer* buffer);
HRESULT Dxgi_SharedTextureCreate(ID3D11Device* device, UINT width, UINT height, ID3D11Texture2D** texture);
HRESULT Dxgi_SharedBufferGetHandle(ID3D11Texture2D* texture, DxgiSharedBuffer* buffer);
HRESULT Dxgi_SharedBufferCreate(DxgiSharedBuffer* buffer, ID3D11Device* device, const RECT& desktopRect);
HRESULT Dxgi_SharedBufferOpenHandle(DxgiSharedBuffer* buffer, ID3D11Device* device, HANDLE handle);
HRESULT Dxgi_SharedBufferOpen(
    DxgiSharedBuffer* buffer, ID3D11Device* device, const DxgiSharedBuffer* consumer);
