/*
 * Turns each acquired desktop-duplication frame into updates of the shared texture.
 * Dxgi_SourceGetFrame acquires a frame, keeps its texture and copies its move and dirty rectangles
 * into one metadata buffer, moves first. Dxgi_SourceFrameCopy then replays the moves through a
 * scratch texture and draws the dirty rectangles as textured quads with the record's shaders,
 * placed by the output's offset inside the shared desktop rectangle. Dxgi_SourceReleaseFrame hands
 * the frame back. Buffers only grow and stay in the record until Dxgi_SourceOutputRelease.
 */
#include "dxgisourceframeutil.h"

#include "dxgicomutil.h"
#include "dxgid3dutil.h"
#include "dxgilogutil.h"

#include <new>

namespace {

// Grows an owned byte buffer; on failure it is gone and the capacity is 0.
bool Grow(BYTE*& buffer, UINT& capacity, UINT size)
{
    // A buffer already large enough is kept; a larger request drops the old contents rather than
    // copying them, e.g. capacity 64 asked for 96 frees it and allocates 96 bytes.
    if (capacity >= size)
        return true;
    delete[] buffer;
    buffer = new (std::nothrow) BYTE[size];
    // Capacity follows the allocation, so a failed allocation leaves 0 and the next call tries
    // again.
    capacity = buffer ? size : 0;
    return buffer != nullptr;
}

void FreeBuffer(BYTE*& buffer, UINT& capacity)
{
    delete[] buffer;
    buffer = nullptr;
    capacity = 0;
}
} // namespace

void Dxgi_SourceOutputInit(DxgiSourceOutput* record)
{
    ZeroMemory(record, sizeof *record);
    // Zero would name the first adapter and output; -1 names none.
    record->AdapterIndex = -1;
    record->OutputIndex = -1;
}

void Dxgi_SourceOutputRelease(DxgiSourceOutput* record)
{
    // Objects made from the device go first, then the frame data; the context and the device are
    // released last.
    DxgiRender& r = record->Render;
    ReleaseAndClear(r.RenderTargetView);
    ReleaseAndClear(r.Sampler);
    ReleaseAndClear(r.PixelShader);
    ReleaseAndClear(r.InputLayout);
    ReleaseAndClear(r.VertexShader);
    DxgiSourceFrame& f = record->Frame;
    FreeBuffer(f.DirtyVertices, f.DirtyVerticesCapacity);
    ReleaseAndClear(f.MoveTexture);
    FreeBuffer(f.Metadata, f.MetadataCapacity);
    ReleaseAndClear(f.Texture);
    // A frame still acquired goes with the duplication.
    ReleaseAndClear(record->Duplication);
    ReleaseAndClear(record->Context);
    ReleaseAndClear(record->Device);
}

HRESULT Dxgi_SourceGetFrame(DxgiSourceFrame* frame, IDXGIOutputDuplication* duplication)
{
    if (!duplication)
        return E_NOINTERFACE;
    IDXGIResource* resource = nullptr;
    // Waits up to 500 ms; DXGI_ERROR_WAIT_TIMEOUT means no new frame in that time and is returned
    // without a log entry, leaving the previous texture in place.
    HRESULT hr = duplication->AcquireNextFrame(500, &frame->FrameInfo, &resource);
    if (hr == DXGI_ERROR_WAIT_TIMEOUT)
        return hr;
    if (hr != S_OK) {
        Dxgi_LogError("Dxgi_SourceGetFrame - AcquireNextFrame fail", hr);
        return hr;
    }
    // The previous frame's texture reference is dropped before the new one is taken.
    ReleaseAndClear(frame->Texture);
    hr = resource->QueryInterface(__uuidof(ID3D11Texture2D), reinterpret_cast<void**>(&frame->Texture));
    resource->Release();
    if (FAILED(hr)) {
        Dxgi_LogError("Dxgi_SourceGetFrame - QueryInterface(ID3D11Texture2D) fail", hr);
        return hr;
    }
    frame->MoveCount = 0;
    frame->DirtyCount = 0;
    // TotalMetadataBufferSize covers move and dirty rectangles together; at 0 the frame stays
    // acquired with both counts 0.
    frame->MetadataSize = frame->FrameInfo.TotalMetadataBufferSize;
    if (frame->MetadataSize == 0)
        return S_OK;
    if (!Grow(frame->Metadata, frame->MetadataCapacity, frame->MetadataSize)) {
        Dxgi_LogError("Dxgi_SourceGetFrame - Dxgi_SourceFrameAllocDataBuffer fail", E_OUTOFMEMORY);
        return E_OUTOFMEMORY;
    }
    UINT moveBytes = 0;
    // Move rectangles fill the buffer from its start; moveBytes receives their byte count.
    hr = duplication->GetFrameMoveRects(
        frame->MetadataSize, reinterpret_cast<DXGI_OUTDUPL_MOVE_RECT*>(frame->Metadata), &moveBytes);
    if (FAILED(hr)) {
        // On this failure the frame is handed back before returning.
        duplication->ReleaseFrame();
        Dxgi_LogError("Dxgi_SourceGetFrame - GetFrameMoveRects fail", hr);
        return hr;
    }
    UINT dirtyBytes = 0;
    // Dirty rectangles go right after the moves, into what is left of the buffer; when the moves
    // used all of it, dirtyBytes stays 0.
    if (moveBytes < frame->MetadataSize) {
        hr = duplication->GetFrameDirtyRects(frame->MetadataSize - moveBytes,
            reinterpret_cast<RECT*>(frame->Metadata + moveBytes), &dirtyBytes);
        if (FAILED(hr)) {
            duplication->ReleaseFrame();
            Dxgi_LogError("Dxgi_SourceGetFrame - GetFrameDirtyRects fail", hr);
            return hr;
        }
    }
    // Byte counts become rectangle counts, e.g. 48 move bytes are 2 move rectangles of 24 bytes,
    // and 32 dirty bytes are 2 RECTs of 16.
    frame->MoveCount = moveBytes / sizeof(DXGI_OUTDUPL_MOVE_RECT);
    frame->DirtyCount = dirtyBytes / sizeof(RECT);
    return S_OK;
}

HRESULT Dxgi_SourceDoneWithFrame(DxgiSourceFrame* frame, IDXGIOutputDuplication* duplication)
{
    if (!duplication)
        return E_NOINTERFACE;
    // A failed ReleaseFrame keeps the texture and counts, so the record still describes the
    // acquired frame.
    HRESULT hr = duplication->ReleaseFrame();
    if (FAILED(hr)) {
        Dxgi_LogError("Dxgi_SourceDoneWithFrame - ReleaseFrame fail", hr);
        return hr;
    }
    ReleaseAndClear(frame->Texture);
    frame->MetadataSize = 0;
    frame->DirtyCount = 0;
    frame->MoveCount = 0;
    return hr;
}

HRESULT Dxgi_SourceReleaseFrame(DxgiSourceOutput* record)
{
    return Dxgi_SourceDoneWithFrame(&record->Frame, record->Duplication);
}

HRESULT Dxgi_SourceFrameCopy(DxgiSourceOutput* record, DxgiSharedBuffer* shared)
{
    const DxgiSourceFrame& f = record->Frame;
    // No metadata means no rectangles, so the shared texture is left as it is.
    if (f.MetadataSize == 0)
        return S_OK;
    // Moves read the picture as it was before this frame, so they come first.
    if (f.MoveCount != 0) {
        HRESULT hr = Dxgi_SourceFrameCopyMove(record, shared);
        if (FAILED(hr))
            return hr;
    }
    if (f.DirtyCount != 0)
        return Dxgi_SourceFrameCopyDirty(record, shared);
    return S_OK;
}

namespace {
LONG Width(const RECT& r)
{
    return r.right - r.left;
}
LONG Height(const RECT& r)
{
    return r.bottom - r.top;
}
} // namespace

HRESULT Dxgi_FrameBufferCreateMoveTexture(DxgiSourceOutput* record, DxgiSharedBuffer* shared)
{
    // Made once per record and reused for later frames: the shared texture's format and usage,
    // sized to this output's desktop area, bound only as render target, with its sharing flags
    // dropped.
    if (record->Frame.MoveTexture)
        return S_OK;
    D3D11_TEXTURE2D_DESC desc;
    shared->Texture->GetDesc(&desc);
    desc.Width = UINT(Width(record->Desc.DesktopCoordinates));
    desc.Height = UINT(Height(record->Desc.DesktopCoordinates));
    desc.BindFlags = D3D11_BIND_RENDER_TARGET;
    desc.MiscFlags = 0;
    HRESULT hr = record->Device->CreateTexture2D(&desc, nullptr, &record->Frame.MoveTexture);
    if (FAILED(hr))
        Dxgi_LogError("Dxgi_FrameBufferCreateMoveTexture - CreateTexture2D fail", hr);
    return hr;
}

// Places one move for the output's rotation, writing the source rectangle to s and the destination
// to d; W and H are the frame image's width and height. At 180 degrees with W 1920, H 1080, source
// point 100,50 and destination 200,60 to 300,110: w is 100, h is 50, s becomes 1720,980 to
// 1820,1030, and d becomes 1620,970 to 1720,1020.
void Dxgi_SetMoveRect(
    RECT* s, RECT* d, const DXGI_OUTDUPL_MOVE_RECT& move, DXGI_MODE_ROTATION rotation, LONG W, LONG H)
{
    const LONG sx = move.SourcePoint.x, sy = move.SourcePoint.y;
    const RECT& t = move.DestinationRect;
    const LONG w = t.right - t.left, h = t.bottom - t.top;
    switch (rotation) {
    case DXGI_MODE_ROTATION_UNSPECIFIED:
    case DXGI_MODE_ROTATION_IDENTITY:
        *s = { sx, sy, sx + w, sy + h };
        *d = t;
        break;
    case DXGI_MODE_ROTATION_ROTATE90:
        *s = { H - (sy + h), sx, H - sy, sx + w };
        *d = { H - t.bottom, t.left, H - t.top, t.right };
        break;
    case DXGI_MODE_ROTATION_ROTATE180:
        *s = { W - (sx + w), H - (sy + h), W - sx, H - sy };
        *d = { W - t.right, H - t.bottom, W - t.left, H - t.top };
        break;
    case DXGI_MODE_ROTATION_ROTATE270:
        *s = { sy, W - (sx + w), sy + h, W - sx };
        *d = { t.top, W - t.right, t.bottom, W - t.left };
        break;
    // An unknown rotation gives empty rectangles, so the copies for that move cover nothing.
    default:
        *s = { 0, 0, 0, 0 };
        *d = { 0, 0, 0, 0 };
        break;
    }
}

HRESULT Dxgi_SourceFrameCopyMove(DxgiSourceOutput* record, DxgiSharedBuffer* shared)
{
    HRESULT hr = Dxgi_FrameBufferCreateMoveTexture(record, shared);
    if (FAILED(hr))
        return hr;
    DxgiSourceFrame& f = record->Frame;
    const RECT& desk = record->Desc.DesktopCoordinates;
    // dx and dy place this output inside the shared texture, e.g. an output at desktop x 1920 in a
    // shared rectangle starting at 0 gives dx 1920.
    const LONG dx = desk.left - shared->DesktopRect.left, dy = desk.top - shared->DesktopRect.top;
    // Move rectangles are in the frame image; for 90 and 270 degrees its
    // width and height are the desktop's height and width.
    D3D11_TEXTURE2D_DESC frameDesc;
    f.Texture->GetDesc(&frameDesc);
    const auto* moves = reinterpret_cast<const DXGI_OUTDUPL_MOVE_RECT*>(f.Metadata);
    // Each move takes two copies through MoveTexture: the source pixels out of the shared texture,
    // then back in at the destination. This way an overlapping source and destination still read
    // the old pixels.
    for (UINT i = 0; i < f.MoveCount; ++i) {
        RECT s, d;
        Dxgi_SetMoveRect(
            &s, &d, moves[i], record->Desc.Rotation, LONG(frameDesc.Width), LONG(frameDesc.Height));
        const D3D11_BOX from
            = { UINT(s.left + dx), UINT(s.top + dy), 0, UINT(s.right + dx), UINT(s.bottom + dy), 1 };
        record->Context->CopySubresourceRegion(
            f.MoveTexture, 0, UINT(s.left), UINT(s.top), 0, shared->Texture, 0, &from);
        const D3D11_BOX back = { UINT(s.left), UINT(s.top), 0, UINT(s.right), UINT(s.bottom), 1 };
        record->Context->CopySubresourceRegion(
            shared->Texture, 0, UINT(d.left + dx), UINT(d.top + dy), 0, f.MoveTexture, 0, &back);
    }
    return S_OK;
}

// Builds the six vertices of one dirty rectangle as two triangles, 0-1-2 and 3-4-5, where 3
// repeats 2 and 4 repeats 1. D is the rectangle in desktop orientation, and c holds the
// frame-texture corners that match D's corners. The texture coordinates therefore undo the
// rotation.
void Dxgi_SetDirtyVert(DxgiVertex* v, const RECT& d, const DxgiDirtyMapping& m)
{
    const LONG W = m.DesktopWidth, H = m.DesktopHeight;
    RECT D;
    POINT c[4]; // texture corners of vertices 0, 1, 2 and 5
    switch (m.Rotation) {
    case DXGI_MODE_ROTATION_ROTATE90:
        D = { W - d.bottom, d.left, W - d.top, d.right };
        c[0] = { d.right, d.bottom }, c[1] = { d.left, d.bottom }, c[2] = { d.right, d.top },
        c[3] = { d.left, d.top };
        break;
    case DXGI_MODE_ROTATION_ROTATE180:
        D = { W - d.right, H - d.bottom, W - d.left, H - d.top };
        c[0] = { d.right, d.top }, c[1] = { d.right, d.bottom }, c[2] = { d.left, d.top },
        c[3] = { d.left, d.bottom };
        break;
    case DXGI_MODE_ROTATION_ROTATE270:
        D = { d.top, H - d.right, d.bottom, H - d.left };
        c[0] = { d.left, d.top }, c[1] = { d.right, d.top }, c[2] = { d.left, d.bottom },
        c[3] = { d.right, d.bottom };
        break;
    default:
        D = d;
        c[0] = { d.left, d.bottom }, c[1] = { d.left, d.top }, c[2] = { d.right, d.bottom },
        c[3] = { d.right, d.top };
        break;
    }
    // Positions go to clip space around the shared texture's centre, with y flipped. For example,
    // CentreX 1920 maps x 0 to -1 and x 3840 to 1, and CentreY 540 maps y 0 to 1. Texture
    // coordinates divide by the frame image's size.
    auto X = [&](LONG x) { return float(x + m.OffsetX - m.CentreX) / float(m.CentreX); };
    auto Y = [&](LONG y) { return -float(y + m.OffsetY - m.CentreY) / float(m.CentreY); };
    auto U = [&](const POINT& p) { return float(p.x) / float(m.TextureWidth); };
    auto V = [&](const POINT& p) { return float(p.y) / float(m.TextureHeight); };
    v[0] = { X(D.left), Y(D.bottom), 0.0f, U(c[0]), V(c[0]) };
    v[1] = { X(D.left), Y(D.top), 0.0f, U(c[1]), V(c[1]) };
    v[2] = { X(D.right), Y(D.bottom), 0.0f, U(c[2]), V(c[2]) };
    v[5] = { X(D.right), Y(D.top), 0.0f, U(c[3]), V(c[3]) };
    v[3] = v[2];
    v[4] = v[1];
}

HRESULT Dxgi_SourceFrameCopyDirty(DxgiSourceOutput* record, DxgiSharedBuffer* shared)
{
    DxgiSourceFrame& f = record->Frame;
    D3D11_TEXTURE2D_DESC full, frameDesc;
    // full describes the shared texture, frameDesc the acquired frame image.
    shared->Texture->GetDesc(&full);
    f.Texture->GetDesc(&frameDesc);
    // The render-target view and viewport are made on the first dirty frame and cover the whole
    // shared texture.
    if (!record->Render.RenderTargetView) {
        HRESULT hr = record->Device->CreateRenderTargetView(
            shared->Texture, nullptr, &record->Render.RenderTargetView);
        if (FAILED(hr)) {
            Dxgi_LogError("Dxgi_SourceFrameCopyDirty - CreateRenderTargetView fail", hr);
            return hr;
        }
        Dxgi_SetViewport(record->Context, full.Width, full.Height);
    }
    // Room for DxgiVerticesPerDirty vertices per dirty rectangle; the buffer only grows across
    // frames.
    if (!Grow(f.DirtyVertices, f.DirtyVerticesCapacity,
            f.DirtyCount * DxgiVerticesPerDirty * sizeof(DxgiVertex))) {
        Dxgi_LogError("Dxgi_SourceFrameCopyDirty - Dxgi_FrameAllocDirtyVertexBuffer fail", E_OUTOFMEMORY);
        return E_OUTOFMEMORY;
    }
    const RECT& desk = record->Desc.DesktopCoordinates;
    DxgiDirtyMapping m;
    m.Rotation = record->Desc.Rotation;
    m.TextureWidth = LONG(frameDesc.Width);
    m.TextureHeight = LONG(frameDesc.Height);
    // Half the shared texture's size; Dxgi_SetDirtyVert divides by these to reach clip space.
    m.CentreX = LONG(full.Width / 2);
    m.CentreY = LONG(full.Height / 2);
    m.DesktopWidth = Width(desk);
    m.DesktopHeight = Height(desk);
    m.OffsetX = desk.left - shared->DesktopRect.left;
    m.OffsetY = desk.top - shared->DesktopRect.top;
    auto* vertices = reinterpret_cast<DxgiVertex*>(f.DirtyVertices);
    // Dirty rectangles follow the move rectangles in the metadata buffer.
    const RECT* dirty
        = reinterpret_cast<const RECT*>(f.Metadata + f.MoveCount * sizeof(DXGI_OUTDUPL_MOVE_RECT));
    for (UINT i = 0; i < f.DirtyCount; ++i)
        Dxgi_SetDirtyVert(vertices + i * DxgiVerticesPerDirty, dirty[i], m);
    // Drawn with a null blend state, which is the default without blending, so the drawn pixels
    // replace the old ones.
    return Dxgi_RenderDirty(record, nullptr);
}

HRESULT Dxgi_ShaderResourceViewCreate(
    ID3D11Device* device, ID3D11Texture2D* texture, ID3D11ShaderResourceView** view)
{
    D3D11_TEXTURE2D_DESC t;
    texture->GetDesc(&t);
    D3D11_SHADER_RESOURCE_VIEW_DESC desc = {};
    desc.Format = t.Format;
    desc.ViewDimension = D3D11_SRV_DIMENSION_TEXTURE2D;
    // The whole chain from the most detailed level.
    desc.Texture2D.MostDetailedMip = 0;
    // The frame texture's own level count; with MostDetailedMip 0 the view covers all its levels.
    desc.Texture2D.MipLevels = t.MipLevels;
    HRESULT hr = device->CreateShaderResourceView(texture, &desc, view);
    if (hr == E_OUTOFMEMORY)
        Dxgi_LogError("Dxgi_ShaderResourceViewCreate E_OUTOFMEMORY fail", hr);
    else if (FAILED(hr))
        Dxgi_LogError("Dxgi_ShaderResourceViewCreate fail", hr);
    return hr;
}

// Binds the shared texture's render target, the record's shaders and sampler, the frame view at
// slot 0 and a triangle list, before the draw.
void Dxgi_RenderSetState(ID3D11DeviceContext* context, const DxgiRender& render,
    ID3D11ShaderResourceView* view, ID3D11BlendState* blend)
{
    // The blend factor counts only when the blend state asks for it; the mask 0xFFFFFFFF enables
    // every sample.
    const FLOAT factor[4] = { 0.0f, 0.0f, 0.0f, 0.0f };
    context->OMSetBlendState(blend, factor, 0xFFFFFFFF);
    ID3D11RenderTargetView* targets[] = { render.RenderTargetView };
    context->OMSetRenderTargets(1, targets, nullptr);
    context->VSSetShader(render.VertexShader, nullptr, 0);
    context->PSSetShader(render.PixelShader, nullptr, 0);
    context->PSSetShaderResources(0, 1, &view);
    ID3D11SamplerState* samplers[] = { render.Sampler };
    context->PSSetSamplers(0, 1, samplers);
    context->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
}

HRESULT Dxgi_RenderDrawVertices(
    ID3D11Device* device, ID3D11DeviceContext* context, const DxgiVertex* vertices, UINT dirtyCount)
{
    // For example, 3 dirty rectangles draw 3 times DxgiVerticesPerDirty vertices from one buffer
    // made for this draw only.
    const UINT count = dirtyCount * DxgiVerticesPerDirty;
    D3D11_BUFFER_DESC desc = {};
    desc.ByteWidth = UINT(count * sizeof(DxgiVertex));
    desc.Usage = D3D11_USAGE_DEFAULT;
    desc.BindFlags = D3D11_BIND_VERTEX_BUFFER;
    D3D11_SUBRESOURCE_DATA init = {};
    init.pSysMem = vertices;
    ID3D11Buffer* buffer = nullptr;
    HRESULT hr = device->CreateBuffer(&desc, &init, &buffer);
    if (FAILED(hr)) {
        Dxgi_LogError("Dxgi_RenderDrawVertices - CreateBuffer fail", hr);
        return hr;
    }
    const UINT stride = sizeof(DxgiVertex), offset = 0;
    context->IASetVertexBuffers(0, 1, &buffer, &stride, &offset);
    context->Draw(count, 0);
    // Releasing right after Draw is allowed because the bound vertex buffer is referenced by the
    // context.
    buffer->Release();
    return S_OK;
}

HRESULT Dxgi_RenderDirty(DxgiSourceOutput* record, ID3D11BlendState* blend)
{
    ID3D11ShaderResourceView* view = nullptr;
    // A view of the current frame texture is made for each draw and released afterwards, since
    // every acquired frame brings a new texture.
    HRESULT hr = Dxgi_ShaderResourceViewCreate(record->Device, record->Frame.Texture, &view);
    if (FAILED(hr))
        return hr;
    Dxgi_RenderSetState(record->Context, record->Render, view, blend);
    hr = Dxgi_RenderDrawVertices(record->Device, record->Context,
        reinterpret_cast<const DxgiVertex*>(record->Frame.DirtyVertices), record->Frame.DirtyCount);
    view->Release();
    return hr;
}
