// Desktop duplication: frames taken from the real screen through GDI, or
// answered from the script a test gives.
#include "standin.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>

namespace standin {

// ---- script ----
namespace {

// One duplication waiting for scripted frames: its output and the auto-reset
// event that a push for it sets.
struct Waiter {
    // Output this waiter listens for; a push to the shared queue wakes every waiter whatever this
    // is.
    int ordinal;
    // Auto-reset event owned by the FrameWaiter that registered it; WakeWaiters only sets it, so
    // one wait uses up one signal, however many pushes came before.
    HANDLE ready;
};

// Every field here is read and written only under lock, through ScriptLock: by Enqueue, PopFrame,
// FrameWaiter's constructor and destructor, and the test control functions.
struct Script {
    SRWLOCK lock = SRWLOCK_INIT;
    bool on = false;
    std::deque<ScriptedFrame> shared; // for whichever duplication asks first
    std::map<int, std::deque<ScriptedFrame>> byOutput; // for one output only
    std::vector<Waiter> waiters;
};

// Function-local static, so the script is built on first use by whichever entry point reaches it
// first.
Script& TheScript()
{
    static Script script;
    return script;
}

// Scoped exclusive hold on the script's SRW lock; copying is deleted so each acquire has exactly
// one release.
class ScriptLock {
public:
    explicit ScriptLock(Script& s)
        : s_(s)
    {
        AcquireSRWLockExclusive(&s_.lock);
    }
    ~ScriptLock() { ReleaseSRWLockExclusive(&s_.lock); }
    ScriptLock(const ScriptLock&) = delete;
    ScriptLock& operator=(const ScriptLock&) = delete;

private:
    Script& s_;
};

// Takes the next frame for the output, its own ones first; false when there is none.
bool PopFrame(Script& s, int ordinal, ScriptedFrame* frame)
{
    ScriptLock hold(s);
    // The output's own queue wins only while it holds frames. Example: byOutput[1] holds one frame
    // and shared holds two; output 1 gets its own frame first, then both shared ones, while output
    // 0 only ever sees shared frames.
    auto own = s.byOutput.find(ordinal);
    std::deque<ScriptedFrame>* queue
        = own != s.byOutput.end() && !own->second.empty() ? &own->second : &s.shared;
    if (queue->empty())
        return false;
    *frame = std::move(queue->front());
    queue->pop_front();
    return true;
}

// Called with the lock held: wakes the waiters a new frame may be for.
void WakeWaiters(Script& s, int ordinal)
{
    for (const Waiter& w : s.waiters)
        if (ordinal < 0 || w.ordinal == ordinal)
            SetEvent(w.ready);
}

// Two image frames of one output, neither taken yet, become one, as the
// desktop does between two acquisitions: the later image over the earlier,
// both sets of rectangles.
bool Merge(ScriptedFrame& earlier, ScriptedFrame& later)
{
    // Only successful, patch-only frames with the same flags are joined; whole images and error
    // results stay separate so each reaches the duplication as it was pushed.
    if (earlier.result != S_OK || later.result != S_OK || earlier.flags != later.flags
        || !earlier.pixels.empty() || !later.pixels.empty() || earlier.patches.empty()
        || later.patches.empty())
        return false;
    earlier.moves.insert(earlier.moves.end(), later.moves.begin(), later.moves.end());
    earlier.dirty.insert(earlier.dirty.end(), later.dirty.begin(), later.dirty.end());
    for (ScriptedPatch& p : later.patches)
        earlier.patches.push_back(std::move(p));
    // Example: two pushed frames with accumulated 1 each become one frame with 2, which Deliver
    // reports as AccumulatedFrames.
    earlier.accumulated += later.accumulated;
    return true;
}

void Enqueue(int ordinal, ScriptedFrame frame)
{
    Script& s = TheScript();
    ScriptLock hold(s);
    // operator[] creates the output's queue on its first push.
    std::deque<ScriptedFrame>& queue = ordinal < 0 ? s.shared : s.byOutput[ordinal];
    // Shared frames are never merged, since any output may be the one to take each of them.
    if (ordinal < 0 || queue.empty() || !Merge(queue.back(), frame))
        queue.push_back(std::move(frame));
    // Waking happens under the same lock as the push, so a woken waiter's next PopFrame sees the
    // frame unless another duplication took it first.
    WakeWaiters(s, ordinal);
}

// Only one duplication per output at a time, as on the real system.
std::mutex dupLock;
// Ordinals that have a live duplication; guarded by dupLock, not the script lock.
std::vector<int> dupActive;

// False when the ordinal is already in the list; NewDuplication turns that into
// DXGI_ERROR_NOT_CURRENTLY_AVAILABLE.
bool ClaimOutput(int ordinal)
{
    std::lock_guard<std::mutex> hold(dupLock);
    for (int o : dupActive)
        if (o == ordinal)
            return false;
    dupActive.push_back(ordinal);
    return true;
}

void FreeOutput(int ordinal)
{
    std::lock_guard<std::mutex> hold(dupLock);
    // Removes the first matching entry; an ordinal that was never claimed is ignored.
    for (size_t i = 0; i < dupActive.size(); ++i)
        if (dupActive[i] == ordinal) {
            dupActive.erase(dupActive.begin() + long(i));
            return;
        }
}

} // namespace

// Read at each AcquireNextFrame, so a test can switch modes between acquisitions of one
// duplication.
bool ScriptedMode()
{
    Script& s = TheScript();
    ScriptLock hold(s);
    return s.on;
}

FrameWaiter::FrameWaiter(int ordinal)
    : ordinal_(ordinal)
    , ready_(CreateEventA(nullptr, FALSE, FALSE, nullptr))
{
    // When the event cannot be made the waiter is not registered, and Take then makes a single
    // look at the queues.
    if (!ready_)
        return;
    Script& s = TheScript();
    ScriptLock hold(s);
    s.waiters.push_back({ ordinal_, ready_ });
}

// Unregisters under the lock before closing the handle, so WakeWaiters never sets an event that is
// already closed.
FrameWaiter::~FrameWaiter()
{
    if (!ready_)
        return;
    Script& s = TheScript();
    {
        ScriptLock hold(s);
        for (size_t i = 0; i < s.waiters.size(); ++i)
            if (s.waiters[i].ready == ready_) {
                s.waiters.erase(s.waiters.begin() + long(i));
                break;
            }
    }
    CloseHandle(ready_);
}

// Sleeps on the event between looks at the queues, as the real duplication
// sleeps in the driver: a still script costs nothing. A wake can find nothing
// (a shared frame taken by another output, a signal left from a frame taken
// without waiting); the wait then goes on for the rest of the time-out.
bool FrameWaiter::Take(DWORD ms, ScriptedFrame* frame)
{
    // The time-out is counted from entry across all wakes, not restarted at each one.
    const ULONGLONG start = GetTickCount64();
    for (;;) {
        if (PopFrame(TheScript(), ordinal_, frame))
            return true;
        const ULONGLONG spent = GetTickCount64() - start;
        // Example: ms is 100 and a wake after 30 ms finds nothing; spent is 30, so the next wait
        // is for 70 ms.
        if (!ready_ || (ms != INFINITE && spent >= ms))
            return false;
        WaitForSingleObject(ready_, ms == INFINITE ? INFINITE : DWORD(ms - spent));
    }
}

// ---- screen ----
namespace {

// A 32-bit top-down copy of one screen rectangle.
class ScreenGrab {
public:
    ScreenGrab(int width, int height)
        : width_(width)
        , height_(height)
    {
        // The DIB section is sized once from the output's size; a failure leaves bits_ null and
        // Take returns false.
        HDC screen = GetDC(nullptr);
        dc_ = CreateCompatibleDC(screen);
        BITMAPINFO info {};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        // A negative height makes the DIB top-down, so row 0 is the top of the screen, matching
        // the order of out.
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        bitmap_ = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
        ReleaseDC(nullptr, screen);
        if (bitmap_)
            old_ = SelectObject(dc_, bitmap_);
    }
    ~ScreenGrab()
    {
        // The original object goes back into the DC before the bitmap is deleted, since GDI does
        // not delete an object still selected into a DC.
        if (old_)
            SelectObject(dc_, old_);
        if (bitmap_)
            DeleteObject(bitmap_);
        if (dc_)
            DeleteDC(dc_);
    }
    ScreenGrab(const ScreenGrab&) = delete;
    ScreenGrab& operator=(const ScreenGrab&) = delete;

    // Copies the rectangle into out (0xFFRRGGBB, width x height).
    bool Take(const RECT& rect, std::vector<uint32_t>& out)
    {
        if (!bits_)
            return false;
        HDC screen = GetDC(nullptr);
        // CAPTUREBLT includes layered windows; the copy starts at the rectangle's top-left but its
        // size is the one fixed at construction.
        BOOL ok = BitBlt(dc_, 0, 0, width_, height_, screen, rect.left, rect.top, SRCCOPY | CAPTUREBLT);
        ReleaseDC(nullptr, screen);
        // GdiFlush makes batched GDI drawing land in the DIB bits before the CPU reads them below.
        GdiFlush();
        if (!ok)
            return false;
        out.resize(size_t(width_) * height_);
        const auto* src = static_cast<const uint32_t*>(bits_);
        // GDI leaves alpha 0; the desktop image is opaque.
        for (size_t i = 0; i < out.size(); ++i)
            out[i] = src[i] | 0xFF000000u;
        return true;
    }

private:
    int width_, height_;
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_ = nullptr;
    void* bits_ = nullptr;
};

// Side of the square tiles, in pixels, that DirtyTiles compares.
const int kTile = 64;

// Compares the tile row by row and stops at the first row that differs; both images are width
// pixels per row.
bool TileChanged(
    const std::vector<uint32_t>& before, const std::vector<uint32_t>& after, int width, const RECT& tile)
{
    for (int y = tile.top; y < tile.bottom; ++y) {
        const size_t at = size_t(y) * width + tile.left;
        if (memcmp(&before[at], &after[at], size_t(tile.right - tile.left) * 4) != 0)
            return true;
    }
    return false;
}

// Changed tiles, merged into runs along each row of tiles; the last tile of a
// row is narrower when the width is no multiple of the tile.
std::vector<RECT> DirtyTiles(
    const std::vector<uint32_t>& before, const std::vector<uint32_t>& after, int width, int height)
{
    std::vector<RECT> rects;
    // Example: width 150 gives tiles starting at 0, 64 and 128, the last 22 wide; if only the
    // first two changed, one rectangle {0, ty, 128, bottom} is pushed when the third is found
    // unchanged.
    for (int ty = 0; ty < height; ty += kTile) {
        const int bottom = std::min(ty + kTile, height);
        int runStart = -1;
        for (int tx = 0; tx < width; tx += kTile) {
            const bool changed
                = TileChanged(before, after, width, RECT { tx, ty, std::min(tx + kTile, width), bottom });
            if (changed && runStart < 0)
                runStart = tx;
            if (!changed && runStart >= 0) {
                rects.push_back({ runStart, ty, tx, bottom });
                runStart = -1;
            }
        }
        // A run that reaches the end of the row is closed at the image width.
        if (runStart >= 0)
            rects.push_back({ runStart, ty, width, bottom });
    }
    return rects;
}

class Duplication final : public NotImpl_IDXGIOutputDuplication {
public:
    // frame_ is not AddRefed here: the duplication keeps the reference it is given and releases it
    // in its destructor.
    Duplication(IDXGIOutput1* output, const OutputSlot& slot, Device* device, Texture* frame)
        : output_(AddRefed(output))
        , slot_(slot)
        , device_(AddRefed(device))
        , frame_(frame)
        , width_(slot.rect.right - slot.rect.left)
        , height_(slot.rect.bottom - slot.rect.top)
        , grab_(width_, height_)
        , waiter_(slot.ordinal)
    {
    }
    ~Duplication()
    {
        // Freeing the claim lets a new duplication of the same output be made once this one is
        // gone.
        FreeOutput(slot_.ordinal);
        SafeRelease(plain_);
        frame_->Release();
        device_->Release();
        output_->Release();
    }
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override
    {
        return QueryAs<Duplication, IDXGIOutputDuplication, IDXGIObject, IUnknown>(this, riid, out);
    }
    STANDIN_REFCOUNT

    HRESULT STDMETHODCALLTYPE GetParent(REFIID riid, void** out) override
    {
        return output_->QueryInterface(riid, out);
    }
    // The size and format match the texture NewDuplication builds for frame_.
    void STDMETHODCALLTYPE GetDesc(DXGI_OUTDUPL_DESC* desc) override
    {
        *desc = {};
        desc->ModeDesc.Width = UINT(width_);
        desc->ModeDesc.Height = UINT(height_);
        desc->ModeDesc.Format = DXGI_FORMAT_B8G8R8A8_UNORM;
        desc->Rotation = DXGI_MODE_ROTATION_IDENTITY;
        desc->DesktopImageInSystemMemory = FALSE;
    }
    HRESULT STDMETHODCALLTYPE AcquireNextFrame(
        UINT ms, DXGI_OUTDUPL_FRAME_INFO* info, IDXGIResource** resource) override;
    HRESULT STDMETHODCALLTYPE GetFrameDirtyRects(UINT size, RECT* rects, UINT* required) override
    {
        return CopyOut(dirty_.data(), UINT(dirty_.size() * sizeof(RECT)), size, rects, required);
    }
    HRESULT STDMETHODCALLTYPE GetFrameMoveRects(
        UINT size, DXGI_OUTDUPL_MOVE_RECT* rects, UINT* required) override
    {
        return CopyOut(
            moves_.data(), UINT(moves_.size() * sizeof(DXGI_OUTDUPL_MOVE_RECT)), size, rects, required);
    }
    // Loss takes precedence; a release without a held frame is an invalid call.
    HRESULT STDMETHODCALLTYPE ReleaseFrame() override
    {
        if (lost_)
            return DXGI_ERROR_ACCESS_LOST;
        if (!held_)
            return DXGI_ERROR_INVALID_CALL;
        held_ = false;
        return S_OK;
    }

private:
    // required is filled even when the buffer is short, so the caller can size it and ask again.
    // Example: three dirty rectangles need 48 bytes; with size 32 the call returns
    // DXGI_ERROR_MORE_DATA and *required is 48.
    HRESULT CopyOut(const void* data, UINT bytes, UINT size, void* out, UINT* required)
    {
        if (lost_)
            return DXGI_ERROR_ACCESS_LOST;
        if (!held_ || !required)
            return DXGI_ERROR_INVALID_CALL;
        *required = bytes;
        if (size < bytes)
            return DXGI_ERROR_MORE_DATA;
        // With no rectangles nothing is copied, so out is not touched.
        if (bytes)
            memcpy(out, data, bytes);
        return S_OK;
    }
    HRESULT AcquireScripted(UINT ms);
    HRESULT AcquireScreen(UINT ms);
    Texture* PlainTexture();
    void Deliver(DXGI_OUTDUPL_FRAME_INFO* info, IDXGIResource** resource);
    void Paint(TextureData& t, const RECT& r, const uint32_t* pixels, size_t pitch) const;

    IDXGIOutput1* output_;
    OutputSlot slot_;
    Device* device_;
    Texture* frame_;
    int width_, height_;
    ScreenGrab grab_;
    FrameWaiter waiter_;
    std::vector<uint32_t> last_, next_; // next_ empty: the frame brings only patches_
    std::vector<ScriptedPatch> patches_;
    // One frame per acquisition unless a scripted frame says otherwise.
    UINT accumulated_ = 1;
    std::vector<RECT> dirty_;
    std::vector<DXGI_OUTDUPL_MOVE_RECT> moves_;
    Texture* plain_ = nullptr; // frame texture without bindings, made on demand
    // held_ runs from a successful acquire to ReleaseFrame; lost_ never clears once set;
    // unviewable_ selects the texture without bindings.
    bool held_ = false, lost_ = false, unviewable_ = false;
};

HRESULT Duplication::AcquireNextFrame(UINT ms, DXGI_OUTDUPL_FRAME_INFO* info, IDXGIResource** resource)
{
    if (!info || !resource)
        return E_INVALIDARG;
    *resource = nullptr;
    if (lost_)
        return DXGI_ERROR_ACCESS_LOST;
    if (held_)
        return DXGI_ERROR_INVALID_CALL;
    // Both paths fill next_ or patches_, the rectangles and unviewable_; Deliver then paints them
    // and marks the frame held, which happens only on S_OK.
    HRESULT hr = ScriptedMode() ? AcquireScripted(ms) : AcquireScreen(ms);
    if (hr == S_OK)
        Deliver(info, resource);
    return hr;
}

HRESULT Duplication::AcquireScripted(UINT ms)
{
    ScriptedFrame frame;
    if (!waiter_.Take(ms, &frame))
        return DXGI_ERROR_WAIT_TIMEOUT;
    // Access loss is sticky: every later acquire, release and rectangle query returns
    // DXGI_ERROR_ACCESS_LOST.
    if (frame.result == DXGI_ERROR_ACCESS_LOST)
        lost_ = true;
    if (frame.result != S_OK)
        return frame.result;
    patches_ = std::move(frame.patches);
    accumulated_ = frame.accumulated;
    // A whole image of the output's size replaces next_; otherwise patches alone leave next_ empty
    // so Deliver paints them over the texture's earlier contents; with neither, the real screen is
    // grabbed.
    if (frame.pixels.size() == size_t(width_) * height_)
        next_ = std::move(frame.pixels);
    else if (!patches_.empty())
        next_.clear();
    else if (!grab_.Take(slot_.rect, next_))
        return DXGI_ERROR_ACCESS_LOST;
    moves_ = std::move(frame.moves);
    dirty_ = std::move(frame.dirty);
    unviewable_ = (frame.flags & STANDIN_FRAME_UNVIEWABLE) != 0;
    return S_OK;
}

HRESULT Duplication::AcquireScreen(UINT ms)
{
    const ULONGLONG start = GetTickCount64();
    for (;;) {
        // Each pass grabs the screen and compares it with last_ by tiles; an unchanged screen is
        // polled again.
        if (!grab_.Take(slot_.rect, next_))
            return DXGI_ERROR_ACCESS_LOST;
        // The first frame is the whole desktop image.
        if (last_.empty()) {
            dirty_.assign(1, RECT { 0, 0, width_, height_ });
            break;
        }
        dirty_ = DirtyTiles(last_, next_, width_, height_);
        if (!dirty_.empty())
            break;
        ULONGLONG spent = GetTickCount64() - start;
        if (ms != INFINITE && spent >= ms)
            return DXGI_ERROR_WAIT_TIMEOUT;
        // Polls at most every 15 ms; example: ms 40 and 30 already spent gives a final sleep of 10
        // ms.
        Sleep(DWORD(ms == INFINITE || ms - spent > 15 ? 15 : ms - spent));
    }
    moves_.clear();
    patches_.clear();
    accumulated_ = 1;
    unviewable_ = false;
    // last_ is the baseline for the next comparison; the scripted path never touches it.
    last_ = next_;
    return S_OK;
}

// pitch is in pixels; row y of the rectangle is read from pixels at (y - top) * pitch and written
// at byte left * 4 of texture row y.
void Duplication::Paint(TextureData& t, const RECT& r, const uint32_t* pixels, size_t pitch) const
{
    for (LONG y = r.top; y < r.bottom; ++y)
        memcpy(t.Row(UINT(y)) + size_t(r.left) * 4, pixels + size_t(y - r.top) * pitch,
            size_t(r.right - r.left) * 4);
}

void Duplication::Deliver(DXGI_OUTDUPL_FRAME_INFO* info, IDXGIResource** resource)
{
    Texture* texture = unviewable_ ? PlainTexture() : frame_;
    TextureData& t = texture->Data();
    // With next_ empty the texture keeps its earlier contents and only the patches change it.
    if (!next_.empty())
        Paint(t, RECT { 0, 0, width_, height_ }, next_.data(), size_t(width_));
    for (const ScriptedPatch& p : patches_)
        Paint(t, p.rect, p.pixels.data(), size_t(p.rect.right - p.rect.left));
    *info = {};
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    info->LastPresentTime = now;
    info->AccumulatedFrames = accumulated_;
    // Example: two dirty rectangles (16 bytes each) and one move (24 bytes) give 56.
    info->TotalMetadataBufferSize
        = UINT(moves_.size() * sizeof(DXGI_OUTDUPL_MOVE_RECT) + dirty_.size() * sizeof(RECT));
    held_ = true;
    ++Stats().frames;
    // The caller's resource comes from this QueryInterface; frame_ and plain_ keep their own
    // references.
    texture->QueryInterface(__uuidof(IDXGIResource), reinterpret_cast<void**>(resource));
}

Texture* Duplication::PlainTexture()
{
    if (!plain_) {
        // Same description as the frame texture with bind flags cleared; built once and kept until
        // the duplication is destroyed.
        D3D11_TEXTURE2D_DESC desc = frame_->Data().desc;
        desc.BindFlags = 0;
        std::shared_ptr<TextureData> data;
        if (FAILED(NewTextureData(desc, &data)))
            return frame_;
        plain_ = device_->Wrap(std::move(data));
    }
    return plain_;
}

} // namespace

// Checks arguments, claims the output, then builds the frame texture; every failure after the
// claim must free it, or the output could never be duplicated again.
HRESULT NewDuplication(
    IDXGIOutput1* output, const OutputSlot& slot, IUnknown* device, IDXGIOutputDuplication** out)
{
    if (!out)
        return E_INVALIDARG;
    *out = nullptr;
    Device* own = AsDevice(device);
    // Only devices AsDevice recognises and outputs attached to the desktop can be duplicated.
    if (!own || !slot.attached)
        return E_INVALIDARG;
    if (!ClaimOutput(slot.ordinal))
        return DXGI_ERROR_NOT_CURRENTLY_AVAILABLE;
    D3D11_TEXTURE2D_DESC desc {};
    desc.Width = UINT(slot.rect.right - slot.rect.left);
    desc.Height = UINT(slot.rect.bottom - slot.rect.top);
    desc.MipLevels = 1;
    desc.ArraySize = 1;
    desc.Format = DXGI_FORMAT_B8G8R8A8_UNORM;
    desc.SampleDesc.Count = 1;
    desc.Usage = D3D11_USAGE_DEFAULT;
    desc.BindFlags = D3D11_BIND_RENDER_TARGET | D3D11_BIND_SHADER_RESOURCE;
    std::shared_ptr<TextureData> data;
    HRESULT hr = NewTextureData(desc, &data);
    if (FAILED(hr)) {
        FreeOutput(slot.ordinal);
        return hr;
    }
    *out = new Duplication(output, slot, own, own->Wrap(std::move(data)));
    return S_OK;
}

} // namespace standin

// ---- control functions for tests ----
extern "C" void WINAPI StandinDxgi_SetScripted(BOOL scripted)
{
    // Switching in either direction drops all queued frames; registered waiters stay.
    standin::Script& s = standin::TheScript();
    standin::ScriptLock hold(s);
    s.on = scripted != FALSE;
    s.shared.clear();
    s.byOutput.clear();
}

namespace {

// A non-zero count with a null array is rejected; a zero count may have a null array.
bool ValidFrame(const StandinDxgiFrame* frame)
{
    return frame && !(frame->MoveCount && !frame->Moves) && !(frame->DirtyCount && !frame->Dirty)
        && !(frame->PixelCount && !frame->Pixels);
}

// Copies the result, rectangles and flags only; each push function decides what happens to the
// pixels.
standin::ScriptedFrame ScriptedFrameOf(const StandinDxgiFrame* frame)
{
    standin::ScriptedFrame f;
    f.result = frame->Result;
    f.moves.assign(frame->Moves, frame->Moves + frame->MoveCount);
    f.dirty.assign(frame->Dirty, frame->Dirty + frame->DirtyCount);
    f.flags = frame->Flags;
    return f;
}

// The output's rectangle in the current layout; empty when it has none.
RECT OutputRect(UINT ordinal)
{
    // Reads the layout at each call, so pushes follow the layout file or variable as it is now.
    for (const standin::AdapterSlot& adapter : standin::ReadLayout())
        for (const standin::OutputSlot& slot : adapter.outputs)
            if (slot.ordinal == int(ordinal) && slot.attached)
                return slot.rect;
    return RECT { 0, 0, 0, 0 };
}

// The parts of a whole image that a frame says changed: its dirty rectangles
// and the destinations of its moves, clipped to the image.
std::vector<standin::ScriptedPatch> ChangedParts(
    const standin::ScriptedFrame& f, const uint32_t* pixels, LONG width, LONG height)
{
    // Example: a dirty rect {10, 0, 20, 2} on a 100-wide image gives a patch of 20 pixels, taken
    // from indices 10 to 19 and 110 to 119.
    std::vector<RECT> rects = f.dirty;
    for (const DXGI_OUTDUPL_MOVE_RECT& m : f.moves)
        rects.push_back(m.DestinationRect);
    const RECT image { 0, 0, width, height };
    std::vector<standin::ScriptedPatch> patches;
    for (const RECT& r : rects) {
        standin::ScriptedPatch p;
        // A rectangle wholly outside the image gives no patch.
        if (!IntersectRect(&p.rect, &r, &image))
            continue;
        for (LONG y = p.rect.top; y < p.rect.bottom; ++y)
            p.pixels.insert(p.pixels.end(), pixels + size_t(y) * width + p.rect.left,
                pixels + size_t(y) * width + p.rect.right);
        patches.push_back(std::move(p));
    }
    return patches;
}

} // namespace

extern "C" HRESULT WINAPI StandinDxgi_PushFrame(const StandinDxgiFrame* frame)
{
    // Shared frames keep the whole image as given; AcquireScripted uses it only when its size
    // matches the taking output.
    if (!ValidFrame(frame))
        return E_INVALIDARG;
    standin::ScriptedFrame f = ScriptedFrameOf(frame);
    f.pixels.assign(frame->Pixels, frame->Pixels + frame->PixelCount);
    standin::Enqueue(-1, std::move(f));
    return S_OK;
}

extern "C" HRESULT WINAPI StandinDxgi_PushOutputFrame(UINT output, const StandinDxgiFrame* frame)
{
    if (!ValidFrame(frame))
        return E_INVALIDARG;
    const RECT r = OutputRect(output);
    const LONG w = r.right - r.left, h = r.bottom - r.top;
    // A detached or unknown output has an empty rectangle and is rejected; pixels, when given,
    // must cover the whole output, as 1920 x 1080 = 2073600.
    if (w <= 0 || (frame->PixelCount && frame->PixelCount != UINT(w * h)))
        return E_INVALIDARG;
    standin::ScriptedFrame f = ScriptedFrameOf(frame);
    if (frame->PixelCount)
        f.patches = ChangedParts(f, frame->Pixels, w, h);
    // A frame that changes nothing keeps the image it had, not the screen's.
    if (frame->PixelCount && f.patches.empty())
        f.patches.push_back({});
    standin::Enqueue(int(output), std::move(f));
    return S_OK;
}

extern "C" UINT WINAPI StandinDxgi_PendingFrames()
{
    // Counts frames queued for all outputs together, shared ones included, taken under the script
    // lock.
    standin::Script& s = standin::TheScript();
    standin::ScriptLock hold(s);
    size_t n = s.shared.size();
    for (const auto& output : s.byOutput)
        n += output.second.size();
    return UINT(n);
}

extern "C" void WINAPI StandinDxgi_GetCounters(StandinDxgiCounters* counters)
{
    // counters must be non-null; each field is copied as it stands.
    standin::Counters& c = standin::Stats();
    counters->FramesDelivered = c.frames;
    counters->BytesCopied = c.copied;
    counters->BytesMapped = c.mapped;
    counters->StagingTexturesCreated = c.staging;
}

extern "C" void WINAPI StandinDxgi_ResetCounters()
{
    standin::Counters& c = standin::Stats();
    c.frames = 0;
    c.copied = 0;
    c.mapped = 0;
    c.staging = 0;
}
