/*
 * Turns captured DXGI frames into LED strip colors for a monitor. A source thread writes frames
 * into a shared texture guarded by a keyed mutex. This target thread fills all four edge strips
 * from that texture on each frame through ProcessFrame. Between frames it refills every strip on
 * request, or the strips the terminal lost. Sampling copies a box of the texture into a
 * CPU-readable surface and reduces it to one color with LedSample_BoxColor. Creating a pair links
 * source and target both ways, and deleting a pair stops both before freeing them.
 */
#include "dxgicapturetargetledthread.h"

#include "dxgid3dutil.h"
#include "dxgisourcethread.h"
#include "ledmonitorfill.h"

#include <new>

namespace {

// Carries the D3D objects through the void* context of LedBoxSampler. It lives on the caller's
// stack, so the sampler is valid only during the fill call.
struct TextureSampler {
    ID3D11Device* Device;
    ID3D11DeviceContext* Context;
    ID3D11Texture2D* Texture;
};

uint32_t SampleTexture(void* context, LedEdge edge, const LedSampleBox& box)
{
    const TextureSampler* s = static_cast<const TextureSampler*>(context);
    return LedMonitor_SampleBox(s->Device, s->Context, s->Texture, edge, box);
}

LedBoxSampler BoxSampler(TextureSampler& sampler)
{
    D3D11_TEXTURE2D_DESC desc;
    sampler.Texture->GetDesc(&desc);
    // The texture's width and height travel with the callback, so the fill code can place its
    // boxes inside the texture.
    return { SampleTexture, &sampler, static_cast<int32_t>(desc.Width), static_cast<int32_t>(desc.Height) };
}

void FillStrip(clLedMonitor* monitor, LedEdge edge, ID3D11Device* device, ID3D11DeviceContext* context,
    ID3D11Texture2D* texture)
{
    // A null monitor or D3D object skips the edge without filling it.
    if (!monitor || !device || !context || !texture)
        return;
    TextureSampler sampler { device, context, texture };
    LedMonitor_FillEdge(monitor, edge, BoxSampler(sampler));
}

void RefillEdgesToResend(clDxgiCaptureTargetLedThread* thread)
{
    // Needs the same objects as FillStrip; if any is missing, nothing is resent this time.
    if (!thread->Device || !thread->Context || !thread->SharedBuffer.Texture)
        return;
    TextureSampler sampler { thread->Device, thread->Context, thread->SharedBuffer.Texture };
    LedMonitor_RefillEdgesToResend(thread->Monitor, BoxSampler(sampler));
}

} // namespace

uint32_t LedMonitor_SampleBox(ID3D11Device* device, ID3D11DeviceContext* context, ID3D11Texture2D* texture,
    LedEdge edge, const LedSampleBox& box)
{
    // D3D11_BOX keeps left and top and excludes right and bottom, so a box of 0,0,16,8 copies a 16
    // by 8 region; front 0 and back 1 select the single slice.
    const D3D11_BOX region { static_cast<UINT>(box.Left), static_cast<UINT>(box.Top), 0,
        static_cast<UINT>(box.Right), static_cast<UINT>(box.Bottom), 1 };
    IDXGISurface* surface = nullptr;
    // A failed copy gives color 0.
    if (FAILED(Dxgi_CopySurfaceCreate(device, context, texture, region, &surface)) || !surface)
        return 0;
    uint32_t color = 0;
    DXGI_MAPPED_RECT mapped;
    if (SUCCEEDED(surface->Map(&mapped, DXGI_MAP_READ))) {
        // Pitch is in bytes, so dividing by 4 gives the row stride in 32-bit pixels; a pitch of
        // 256 gives 64.
        color = LedSample_BoxColor(edge, reinterpret_cast<const uint32_t*>(mapped.pBits), mapped.Pitch / 4,
            box.Right - box.Left, box.Bottom - box.Top);
        // Unmap runs only after a successful Map; the surface is released on both paths.
        surface->Unmap();
    }
    surface->Release();
    return color;
}

void LedMonitor_FillTopStrip(
    clLedMonitor* monitor, ID3D11Device* device, ID3D11DeviceContext* context, ID3D11Texture2D* texture)
{
    FillStrip(monitor, LedEdge_Top, device, context, texture);
}

void LedMonitor_FillBottomStrip(
    clLedMonitor* monitor, ID3D11Device* device, ID3D11DeviceContext* context, ID3D11Texture2D* texture)
{
    FillStrip(monitor, LedEdge_Bottom, device, context, texture);
}

void LedMonitor_FillLeftStrip(
    clLedMonitor* monitor, ID3D11Device* device, ID3D11DeviceContext* context, ID3D11Texture2D* texture)
{
    FillStrip(monitor, LedEdge_Left, device, context, texture);
}

void LedMonitor_FillRightStrip(
    clLedMonitor* monitor, ID3D11Device* device, ID3D11DeviceContext* context, ID3D11Texture2D* texture)
{
    FillStrip(monitor, LedEdge_Right, device, context, texture);
}

// Fills top, bottom, left, then right; each strip is skipped if a D3D object is missing.
void DxgiCaptureTargetLedThread_FillEdges(clDxgiCaptureTargetLedThread* thread)
{
    ID3D11Texture2D* texture = thread->SharedBuffer.Texture;
    LedMonitor_FillTopStrip(thread->Monitor, thread->Device, thread->Context, texture);
    LedMonitor_FillBottomStrip(thread->Monitor, thread->Device, thread->Context, texture);
    LedMonitor_FillLeftStrip(thread->Monitor, thread->Device, thread->Context, texture);
    LedMonitor_FillRightStrip(thread->Monitor, thread->Device, thread->Context, texture);
}

void DxgiCaptureTargetLedThread_Refill(clDxgiCaptureTargetLedThread* thread)
{
    IDXGIKeyedMutex* mutex = thread->SharedBuffer.KeyedMutex;
    clLedMonitor* monitor = thread->Monitor;
    if (!monitor || !mutex)
        return;
    // A requested whole refill takes precedence over resending lost strips.
    const bool whole = monitor->RefillRequested;
    // Strips the terminal lost are tried again only after a wait without a
    // frame, so a failing terminal gets no more writes than the frames give it.
    const bool lost = !whole && !thread->FrameThisUpdate && LedMonitor_HasStripToResend(monitor);
    if (!whole && !lost)
        return;
    // Key 0 is free between frames (the source takes it only to write one);
    // when it is taken a new frame is on its way and fills the strips anyway.
    if (mutex->AcquireSync(0, 0) != S_OK)
        return;
    if (whole) {
        // The request is cleared while the mutex is held, before the fill.
        monitor->RefillRequested = false;
        DxgiCaptureTargetLedThread_FillEdges(thread);
    } else {
        RefillEdgesToResend(thread);
    }
    // Released with key 0 again, so the source can take it for the next frame.
    mutex->ReleaseSync(0);
}

void clDxgiCaptureTargetLedThread::OnThreadStart()
{
    // The first frame of a duplication is the whole desktop: it fills the
    // strips built before the start.
    if (Monitor)
        Monitor->RefillRequested = false;
    // Strips are cleared after the refill flag is reset, so nothing from before the start remains
    // to resend.
    LedMonitor_ClearStrips(Monitor);
    clDxgiCaptureTargetBufferThread::OnThreadStart();
}

void clDxgiCaptureTargetLedThread::OnThreadUpdate()
{
    // Reset before the base update; ProcessFrame sets it again when a frame is processed during
    // this update.
    FrameThisUpdate = false;
    clDxgiCaptureTargetBufferThread::OnThreadUpdate();
    // Refill and resend only when the update had no error and handled no message.
    if (Error == 0 && !MessageHandled) {
        DxgiCaptureTargetLedThread_Refill(this);
        // No frame sends a test pattern again, so a moving picture must not
        // hold back what the terminal lost of it.
        LedMonitor_ResendPattern(Monitor);
    }
}

void clDxgiCaptureTargetLedThread::OnThreadStop()
{
    clDxgiCaptureTargetBufferThread::OnThreadStop();
    // Strips are cleared only after the base stop returns.
    LedMonitor_ClearStrips(Monitor);
}

void clDxgiCaptureTargetLedThread::ProcessFrame()
{
    // A frame fills every edge, so a pending whole refill is dropped.
    FrameThisUpdate = true;
    if (Monitor)
        Monitor->RefillRequested = false;
    DxgiCaptureTargetLedThread_FillEdges(this);
}

clDxgiCaptureTargetLedThread* DxgiCaptureTargetLedThread_New()
{
    // nothrow new gives null when allocation fails; if the event cannot be created, the thread is
    // deleted and null is returned.
    auto* thread = new (std::nothrow) clDxgiCaptureTargetLedThread;
    if (thread && !DxgiThreadCreateEvent(thread)) {
        delete thread;
        return nullptr;
    }
    return thread;
}

clDxgiCaptureTargetLedThread* DxgiCaptureTargetLedThread_NewPair(clLedMonitor* monitor)
{
    if (!monitor)
        return nullptr;
    clDxgiCaptureSourceThread* source = DxgiCaptureSourceThreadNew(monitor->Output);
    if (!source)
        return nullptr;
    clDxgiCaptureTargetLedThread* thread = DxgiCaptureTargetLedThread_New();
    if (!thread) {
        delete source;
        return nullptr;
    }
    // Source and target point at each other; the source captures the monitor's Output.
    source->Target = thread;
    thread->Source = source;
    thread->Monitor = monitor;
    return thread;
}

void DxgiCaptureTargetLedThread_DeletePair(clDxgiCaptureTargetLedThread* thread)
{
    if (!thread)
        return;
    thread->Stop();
    // A target that ended by an exception may have left its source running;
    // stopping an idle source returns at once.
    if (thread->Source)
        thread->Source->Stop();
    // The source is reached through the thread, so it is deleted before the thread.
    delete thread->Source;
    delete thread;
}
