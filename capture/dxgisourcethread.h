/*
 * Declares the source thread, whose three overrides forward to the free functions declared below,
 * and the creation steps of its device, duplication and render objects.
 */
#pragma once
// Capture source thread: duplicates one output into the shared texture of
// its target, frame by frame.

#include "dxgikernelfun.h"
#include "dxgisourceframeutil.h"
#include "dxgithreadutil.h"

class clDxgiCaptureTargetCustomThread;

class clDxgiCaptureSourceCustomThread : public clDxgiCustomThread {
public:
    clDxgiOutput* Output = nullptr; // not owned
};

class clDxgiCaptureSourceThread : public clDxgiCaptureSourceCustomThread {
public:
    clDxgiCaptureSourceThread();
    void OnThreadStart() override;
    void OnThreadStop() override;
    void OnThreadUpdate() override;

    DxgiSourceOutput SourceOutput;
    DxgiSharedBuffer SharedBuffer;
    // Set when a frame was acquired but key 0 was still taken; the next step offers that frame
    // again instead of acquiring a new one.
    uint8_t FrameHeld = 0;
    // Must be set before Start, or the start step fails with E_NOINTERFACE.
    clDxgiCaptureTargetCustomThread* Target = nullptr; // not owned
};

clDxgiCaptureSourceThread* DxgiCaptureSourceThreadNew(clDxgiOutput* output);
HRESULT DxgiCaptureSourceThreadStartSource(clDxgiCaptureSourceThread* source);
void DxgiCaptureSourceThreadStopSource(clDxgiCaptureSourceThread* source);
HRESULT DxgiCaptureSourceThreadUpdate(clDxgiCaptureSourceThread* source);
HRESULT Dxgi_SourceGetFrameWait(clDxgiCaptureSourceThread* source);

HRESULT Dxgi_SourceOutputCreate(DxgiSourceOutput* record, const clDxgiOutput* output);
HRESULT Dxgi_DeskDuplCreate(ID3D11Device* device, IDXGIOutput* output, IDXGIOutputDuplication** duplication);
HRESULT Dxgi_RenderCreate(DxgiRender* render, ID3D11Device* device, ID3D11DeviceContext* context);
HRESULT Dxgi_SamplerCreate(ID3D11Device* device, ID3D11SamplerState** sampler);
