/*
 * Runs the source side of a capture pair on a worker thread of its own. The start step builds a
 * device, an output duplication and the pass-through render objects on the output's adapter, then
 * opens the target's shared texture on that device; the stop step releases both. Each update step
 * acquires a duplicated frame, takes keyed-mutex key 0, copies the frame's move and dirty regions
 * into the shared texture and releases key 1 to hand it to the target. A failed step stores its
 * HRESULT in Error, which ends the thread so that the target can restart it.
 */
#include "dxgisourcethread.h"

#include "dxgid3dutil.h"
#include "dxgilogutil.h"
#include "dxgishaderbytes.h"
#include "dxgitargetthread.h"

#include <new>

clDxgiCaptureSourceThread::clDxgiCaptureSourceThread()
{
    Dxgi_SourceOutputInit(&SourceOutput);
    Dxgi_SharedBufferInit(&SharedBuffer);
}

// Returns nullptr for a null output, a failed allocation or a failed wake event; Target must still
// be set before Start.
clDxgiCaptureSourceThread* DxgiCaptureSourceThreadNew(clDxgiOutput* output)
{
    if (!output)
        return nullptr;
    auto* source = new (std::nothrow) clDxgiCaptureSourceThread;
    if (!source)
        return nullptr;
    if (!DxgiThreadCreateEvent(source)) {
        delete source;
        return nullptr;
    }
    source->Output = output;
    return source;
}

// With no target there is no shared texture to open; the nonzero Error ends the update loop before
// any step runs, and the stop step still runs afterwards.
void clDxgiCaptureSourceThread::OnThreadStart()
{
    if (!Target) {
        Error = E_NOINTERFACE;
        return;
    }
    HRESULT hr = DxgiCaptureSourceThreadStartSource(this);
    if (hr < 0)
        Error = hr;
}

// The source's device must exist before the shared buffer opens, because the target's texture is
// opened on that device. A failure leaves whatever was created so far for the stop step, which the
// thread procedure runs after a failed start too.
HRESULT DxgiCaptureSourceThreadStartSource(clDxgiCaptureSourceThread* source)
{
    HRESULT hr = Dxgi_SourceOutputCreate(&source->SourceOutput, source->Output);
    if (FAILED(hr))
        return hr;
    hr = Dxgi_SharedBufferOpen(
        &source->SharedBuffer, source->SourceOutput.Device, &source->Target->SharedBuffer);
    if (FAILED(hr))
        return hr;
    source->FrameHeld = 0;
    return hr;
}

void clDxgiCaptureSourceThread::OnThreadStop()
{
    DxgiCaptureSourceThreadStopSource(this);
}

void DxgiCaptureSourceThreadStopSource(clDxgiCaptureSourceThread* source)
{
    Dxgi_SharedBufferRelease(&source->SharedBuffer);
    source->SharedBuffer.PtrInfo = nullptr;
    Dxgi_SourceOutputRelease(&source->SourceOutput);
}

// A pumped message takes the whole step; frame work waits for the next step.
void clDxgiCaptureSourceThread::OnThreadUpdate()
{
    MessageHandled = 0;
    if (DxgiThreadPumpMessage(this))
        return;
    DxgiThreadPace(this);
    HRESULT hr = DxgiCaptureSourceThreadUpdate(this);
    if (hr < 0)
        Error = hr;
}

// Retries while acquisition times out, up to 500 attempts per call. A stop request seen before a
// retry is answered with a timeout, which the caller turns into a step without a frame.
HRESULT Dxgi_SourceGetFrameWait(clDxgiCaptureSourceThread* source)
{
    HRESULT hr = DXGI_ERROR_WAIT_TIMEOUT;
    for (int i = 0; i < 500 && hr == DXGI_ERROR_WAIT_TIMEOUT; ++i) {
        // A still desktop must not keep a stop waiting for all 500 waits.
        if (i > 0 && source->StopRequest)
            return DXGI_ERROR_WAIT_TIMEOUT;
        hr = Dxgi_SourceGetFrame(&source->SourceOutput.Frame, source->SourceOutput.Duplication);
    }
    return hr;
}

// Hands at most one frame to the target per call. With FrameHeld set, a frame was acquired in an
// earlier step but key 0 was taken, so acquisition is skipped and that same frame is offered
// again. Each path that obtained key 0 gives it back, with key 1 only after a complete copy. Each
// path past the key wait, except its timeout, releases the duplicated frame.
HRESULT DxgiCaptureSourceThreadUpdate(clDxgiCaptureSourceThread* source)
{
    if (!source->FrameHeld) {
        HRESULT hr = Dxgi_SourceGetFrameWait(source);
        if (hr == DXGI_ERROR_WAIT_TIMEOUT)
            return S_OK;
        if (hr < 0)
            return hr;
    }
    IDXGIKeyedMutex* mutex = source->SharedBuffer.KeyedMutex;
    // Key 0 is free only after the target has released it at the end of its frame; the target
    // itself waits on key 1.
    HRESULT hr = mutex->AcquireSync(0, 1000);
    if (hr == HRESULT(WAIT_TIMEOUT)) {
        // The target still reads the last frame; keep this one for the next step.
        source->FrameHeld = 1;
        return S_OK;
    }
    if (hr < 0) {
        Dxgi_SourceReleaseFrame(&source->SourceOutput);
        Dxgi_LogError("DxgiCaptureSourceThreadUpdate - AcquireSync fail", hr);
        return hr;
    }
    source->FrameHeld = 0;
    // No pointer step: the shared buffer carries no pointer record here.
    if (source->SourceOutput.Frame.MetadataSize == 0) {
        Dxgi_SourceReleaseFrame(&source->SourceOutput);
        mutex->ReleaseSync(0);
        return S_OK;
    }
    hr = Dxgi_SourceFrameCopy(&source->SourceOutput, &source->SharedBuffer);
    if (FAILED(hr)) {
        Dxgi_SourceReleaseFrame(&source->SourceOutput);
        // Key 0: a half-written texture is no frame for the target.
        mutex->ReleaseSync(0);
        return hr;
    }
    hr = mutex->ReleaseSync(1);
    if (FAILED(hr)) {
        Dxgi_SourceReleaseFrame(&source->SourceOutput);
        Dxgi_LogError("DxgiCaptureSourceThreadUpdate - ReleaseSync fail", hr);
        return hr;
    }
    return Dxgi_SourceReleaseFrame(&source->SourceOutput);
}

HRESULT Dxgi_SourceOutputCreate(DxgiSourceOutput* record, const clDxgiOutput* output)
{
    if (!record || !output)
        return E_NOINTERFACE;
    record->Desc = output->Desc;
    record->AdapterIndex = output->AdapterIndex;
    record->OutputIndex = output->OutputIndex;
    const clDxgiAdapter* adapter = DxgiAdapterFind(output->AdapterIndex);
    if (!adapter) {
        Dxgi_LogError("Dxgi_SourceOutputCreate - DxgiAdapterFind fail", E_NOINTERFACE);
        return E_NOINTERFACE;
    }
    HRESULT hr = Dxgi_D3D11CreateDevice(adapter->Adapter, &record->Device, &record->Context, nullptr);
    if (FAILED(hr))
        return hr;
    hr = Dxgi_DeskDuplCreate(record->Device, output->Output, &record->Duplication);
    if (FAILED(hr))
        return hr;
    return Dxgi_RenderCreate(&record->Render, record->Device, record->Context);
}

HRESULT Dxgi_DeskDuplCreate(ID3D11Device* device, IDXGIOutput* output, IDXGIOutputDuplication** duplication)
{
    IDXGIOutput1* output1 = nullptr;
    // Duplication is reached through IDXGIOutput1, which is released whatever DuplicateOutput
    // returns; the failure message logged here is the one the tests count for each failed source
    // start.
    HRESULT hr = output->QueryInterface(__uuidof(IDXGIOutput1), reinterpret_cast<void**>(&output1));
    if (FAILED(hr)) {
        Dxgi_LogError("Dxgi_DeskDuplCreate - QueryInterface(IDXGIOutput1) fail", hr);
        return hr;
    }
    hr = output1->DuplicateOutput(device, duplication);
    output1->Release();
    if (FAILED(hr))
        Dxgi_LogError("Dxgi_DeskDuplCreate - DuplicateOutput fail", hr);
    return hr;
}

HRESULT Dxgi_RenderCreate(DxgiRender* render, ID3D11Device* device, ID3D11DeviceContext* context)
{
    HRESULT hr = device->CreateVertexShader(
        DxgiPassThroughVertexShader, sizeof DxgiPassThroughVertexShader, nullptr, &render->VertexShader);
    if (FAILED(hr)) {
        Dxgi_LogError("Dxgi_RenderCreate - CreateVertexShader fail", hr);
        return hr;
    }
    // POSITION is three floats at offset 0 and TEXCOORD two floats at offset 12, matching X, Y, Z
    // then U, V of the 20-byte DxgiVertex.
    const D3D11_INPUT_ELEMENT_DESC layout[] = {
        { "POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0 },
        { "TEXCOORD", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 12, D3D11_INPUT_PER_VERTEX_DATA, 0 },
    };
    hr = device->CreateInputLayout(
        layout, 2, DxgiPassThroughVertexShader, sizeof DxgiPassThroughVertexShader, &render->InputLayout);
    if (FAILED(hr)) {
        Dxgi_LogError("Dxgi_RenderCreate - CreateInputLayout fail", hr);
        return hr;
    }
    context->IASetInputLayout(render->InputLayout);
    hr = device->CreatePixelShader(
        DxgiPassThroughPixelShader, sizeof DxgiPassThroughPixelShader, nullptr, &render->PixelShader);
    if (FAILED(hr)) {
        Dxgi_LogError("Dxgi_RenderCreate - CreatePixelShader fail", hr);
        return hr;
    }
    return Dxgi_SamplerCreate(device, &render->Sampler);
}

// Linear filtering with clamped addressing, so samples at a rectangle's edge do not wrap to the
// opposite edge of the frame texture.
HRESULT Dxgi_SamplerCreate(ID3D11Device* device, ID3D11SamplerState** sampler)
{
    D3D11_SAMPLER_DESC desc = {};
    desc.Filter = D3D11_FILTER_MIN_MAG_MIP_LINEAR;
    desc.AddressU = D3D11_TEXTURE_ADDRESS_CLAMP;
    desc.AddressV = D3D11_TEXTURE_ADDRESS_CLAMP;
    desc.AddressW = D3D11_TEXTURE_ADDRESS_CLAMP;
    desc.MipLODBias = 0;
    desc.MaxAnisotropy = 0;
    desc.ComparisonFunc = D3D11_COMPARISON_NEVER;
    desc.MinLOD = 0;
    desc.MaxLOD = D3D11_FLOAT32_MAX;
    HRESULT hr = device->CreateSamplerState(&desc, sampler);
    if (FAILED(hr))
        Dxgi_LogError("Dxgi_SamplerCreate - CreateSamplerState fail", hr);
    return hr;
}
