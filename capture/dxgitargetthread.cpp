/*
 * Runs the target side of a capture pair. The start step creates a device, the shared texture with
 * its render target view and viewport, and only then starts the source thread; the stop step
 * undoes this in reverse. Each update step takes key 1, which the source releases after a complete
 * frame, calls ProcessFrame and gives key 0 back, and before that restarts the source whenever it
 * ended by itself.
 */
#include "dxgitargetthread.h"

#include "dxgicomutil.h"
#include "dxgid3dutil.h"
#include "dxgikernelfun.h"
#include "dxgilogutil.h"
#include "dxgisourcethread.h"

clDxgiCaptureTargetCustomThread::clDxgiCaptureTargetCustomThread()
{
    Dxgi_SharedBufferInit(&SharedBuffer);
}

void DxgiCaptureTargetStartSource(clDxgiCaptureTargetCustomThread* target)
{
    // A nonzero code means thread creation failed; stored in Error, it ends the target's loop.
    DWORD code = target->Source->Start();
    if (code != 0)
        target->Error = HRESULT(code);
}

void DxgiCaptureTargetStopSource(clDxgiCaptureTargetCustomThread* target)
{
    if (target->Source)
        target->Source->Stop();
}

// Start returns 0 without acting while a handle is still open, so the ended source is stopped
// first to close it. MessageHandled marks the step as used, and the caller then skips frame work.
bool DxgiCaptureTargetRestartSource(clDxgiCaptureTargetCustomThread* target)
{
    if (!DxgiThreadEndedWithError(target->Source))
        return false;
    DxgiCaptureTargetStopSource(target);
    DxgiCaptureTargetStartSource(target);
    target->MessageHandled = 1;
    return true;
}

HRESULT DxgiCaptureTargetBufferThreadStartTarget(clDxgiCaptureTargetBufferThread* target)
{
    if (!target->Source || !target->Source->Output)
        return E_NOINTERFACE;
    const clDxgiOutput* output = target->Source->Output;
    // Created on the adapter of the output the source duplicates, so that both devices can use the
    // shared texture.
    HRESULT hr = Dxgi_D3D11CreateDevice(output->AdapterIndex, &target->Device, &target->Context);
    if (FAILED(hr))
        return hr;
    const RECT rect = DxgiOutputDesktopRect(output);
    hr = Dxgi_SharedBufferCreate(&target->SharedBuffer, target->Device, rect);
    if (FAILED(hr))
        return hr;
    // WantsPointer is never set here: the pointer record is not built.
    hr = target->Device->CreateRenderTargetView(
        target->SharedBuffer.Texture, nullptr, &target->RenderTargetView);
    if (FAILED(hr)) {
        Dxgi_LogError("DxgiCaptureTargetBufferThreadStartTarget - CreateRenderTargetView fail", hr);
        return hr;
    }
    // The viewport covers the whole shared texture, for example 1920 by 1080 for a desktop
    // rectangle of 0, 0, 1920, 1080.
    Dxgi_SetViewport(target->Context, UINT(rect.right - rect.left), UINT(rect.bottom - rect.top));
    return S_OK;
}

void DxgiCaptureTargetBufferThreadStopTarget(clDxgiCaptureTargetBufferThread* target)
{
    ReleaseAndClear(target->RenderTargetView);
    Dxgi_SharedBufferRelease(&target->SharedBuffer);
    ReleaseAndClear(target->Device);
    ReleaseAndClear(target->Context);
}

void clDxgiCaptureTargetBufferThread::OnThreadStart()
{
    HRESULT hr = DxgiCaptureTargetBufferThreadStartTarget(this);
    if (hr < 0) {
        Error = hr;
        return;
    }
    // The source opens the texture through its handle, so it starts last.
    DxgiCaptureTargetStartSource(this);
}

void clDxgiCaptureTargetBufferThread::OnThreadStop()
{
    // The source stops before the texture it writes goes away.
    DxgiCaptureTargetStopSource(this);
    DxgiCaptureTargetBufferThreadStopTarget(this);
}

void clDxgiCaptureTargetBufferThread::OnThreadUpdate()
{
    MessageHandled = 0;
    if (DxgiThreadPumpMessage(this))
        return;
    if (DxgiCaptureTargetRestartSource(this))
        return;
    DxgiThreadPace(this);
    DxgiTargetBufferThreadUpdate(this);
}

void DxgiTargetBufferThreadUpdate(clDxgiCaptureTargetBufferThread* target)
{
    IDXGIKeyedMutex* mutex = target->SharedBuffer.KeyedMutex;
    // The short wait keeps message pumping and source restarts going while no frame arrives.
    HRESULT hr = mutex->AcquireSync(1, 100);
    if (hr == HRESULT(WAIT_TIMEOUT))
        return;
    if (hr < 0) {
        target->Error = hr;
        Dxgi_LogError("DxgiTargetBufferThreadUpdate - AcquireSync fail", hr);
        return;
    }
    target->ProcessFrame();
    if (target->Error < 0) {
        mutex->ReleaseSync(0); // the source must not be left waiting
        Dxgi_LogError("DxgiTargetBufferThreadUpdate - ProcessFrame fail", target->Error);
        return;
    }
    // Key 0 hands the texture back to the source for its next frame.
    hr = mutex->ReleaseSync(0);
    if (hr < 0) {
        target->Error = hr;
        Dxgi_LogError("DxgiTargetBufferThreadUpdate - ReleaseSync fail", hr);
    }
}
