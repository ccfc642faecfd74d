#pragma once
// One duplicated frame of a capture source: acquisition, its move and dirty
// rectangles, and their copy into the shared texture.

#include "dxgisharedbufferutil.h"

#include <cstdint>

struct DxgiSourceFrame {
    ID3D11Texture2D* Texture;
    DXGI_OUTDUPL_FRAME_INFO FrameInfo;
    UINT MetadataCapacity;
    BYTE* Metadata; // move rectangles, then dirty rectangles
    UINT MetadataSize;
    UINT DirtyCount;
    UINT MoveCount;
    ID3D11Texture2D* MoveTexture;
    BYTE* DirtyVertices;
    UINT DirtyVerticesCapacity;
};

struct DxgiRender {
    ID3D11VertexShader* VertexShader;
    ID3D11PixelShader* PixelShader;
    ID3D11InputLayout* InputLayout;
    ID3D11SamplerState* Sampler;
    ID3D11RenderTargetView* RenderTargetView;
};

struct DxgiSourceOutput {
    int32_t AdapterIndex;
    int32_t OutputIndex;
    DXGI_OUTPUT_DESC Desc;
    ID3D11Device* Device;
    ID3D11DeviceContext* Context;
    IDXGIOutputDuplication* Duplication;
    DxgiSourceFrame Frame;
    DxgiRender Render;
};

struct DxgiVertex {
    float X, Y, Z;
    float U, V;
};

static_assert(sizeof(DxgiVertex) == 20, "vertex layout of the input layout");
static_assert(sizeof(DXGI_OUTDUPL_MOVE_RECT) == 24, "move rectangle in the metadata");
static_assert(sizeof(RECT) == 16, "dirty rectangle in the metadata");

const UINT DxgiVerticesPerDirty = 6;

void Dxgi_SourceOutputInit(DxgiSourceOutput* record);
void Dxgi_SourceOutputRelease(DxgiSourceOutput* record);

HRESULT Dxgi_SourceGetFrame(DxgiSourceFrame* frame, IDXGIOutputDuplication* duplication);
HRESULT Dxgi_SourceDoneWithFrame(DxgiSourceFrame* frame, IDXGIOutputDuplication* duplication);
HRESULT Dxgi_SourceReleaseFrame(DxgiSourceOutput* record);

HRESULT Dxgi_SourceFrameCopy(DxgiSourceOutput* record, DxgiSharedBuffer* shared);
HRESULT Dxgi_SourceFrameCopyMove(DxgiSourceOutput* record, DxgiSharedBuffer* shared);
HRESULT Dxgi_SourceFrameCopyDirty(DxgiSourceOutput* record, DxgiSharedBuffer* shared);
HRESULT Dxgi_FrameBufferCreateMoveTexture(DxgiSourceOutput* record, DxgiSharedBuffer* shared);

// Source and destination of one move for the output's rotation; w and h are
// the size of the frame image (the desktop size turned back for 90 and 270).
void Dxgi_SetMoveRect(RECT* source, RECT* dest, const DXGI_OUTDUPL_MOVE_RECT& move,
    DXGI_MODE_ROTATION rotation, LONG width, LONG height);

// Geometry of the dirty draw: frame texture size, shared texture centre,
// desktop size and the offset of the output in the shared texture.
struct DxgiDirtyMapping {
    DXGI_MODE_ROTATION Rotation;
    LONG TextureWidth, TextureHeight;
    LONG CentreX, CentreY;
    LONG DesktopWidth, DesktopHeight;
    LONG OffsetX, OffsetY; // desktop left/top minus the shared rectangle's
};
// Six vertices (two triangles) for one dirty rectangle.
void Dxgi_SetDirtyVert(DxgiVertex* vertices, const RECT& dirty, const DxgiDirtyMapping& mapping);

HRESULT Dxgi_ShaderResourceViewCreate(
    ID3D11Device* device, ID3D11Texture2D* texture, ID3D11ShaderResourceView** view);
void Dxgi_RenderSetState(ID3D11DeviceContext* context, const DxgiRender& render,
    ID3D11ShaderResourceView* view, ID3D11BlendState* blend);
HRESULT Dxgi_RenderDrawVertices(
    ID3D11Device* device, ID3D11DeviceContext* context, const DxgiVertex* vertices, UINT dirtyCount);
HRESULT Dxgi_RenderDirty(DxgiSourceOutput* record, ID3D11BlendState* blend);
