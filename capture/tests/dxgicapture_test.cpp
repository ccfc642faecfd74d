/*
 * Tests a source and target thread pair against a scripted StandinDxgi object. Each test pushes
 * frames, or acquisition results, into the script, waits until RecordingTarget has counted the
 * expected frames, then reads pixels from its last copy of the shared texture. The fixture links
 * the two threads both ways before any Start, and it stops the target, which stops its source,
 * before deleting either.
 */
#include "capture_fixture.h"
#include "dxgid3dutil.h"
#include "dxgisourcethread.h"
#include "dxgitargetthread.h"

#include <wrl/client.h>

#include <atomic>

using Microsoft::WRL::ComPtr;

namespace {

// A target that keeps a copy of every frame handed to it.
class RecordingTarget : public clDxgiCaptureTargetBufferThread {
public:
    // The wake event paces each step; DxgiCaptureSourceThreadNew makes the source's, so the target
    // makes its own here.
    RecordingTarget() { EXPECT_TRUE(DxgiThreadCreateEvent(this)); }

    // Runs on the target thread while key 1 is held. Rows are copied one at a time because a
    // mapped row may be longer than Width pixels; Pitch is its length in bytes.
    void ProcessFrame() override
    {
        D3D11_TEXTURE2D_DESC d;
        SharedBuffer.Texture->GetDesc(&d);
        std::vector<uint32_t> px;
        ComPtr<IDXGISurface> surface;
        if (Dxgi_CopySurfaceCreate(
                Device, Context, SharedBuffer.Texture, { 0, 0, 0, d.Width, d.Height, 1 }, &surface)
            == S_OK) {
            DXGI_MAPPED_RECT m;
            if (surface->Map(&m, DXGI_MAP_READ) == S_OK) {
                for (UINT y = 0; y < d.Height; ++y)
                    px.insert(px.end(), reinterpret_cast<uint32_t*>(m.pBits + y * m.Pitch),
                        reinterpret_cast<uint32_t*>(m.pBits + y * m.Pitch) + d.Width);
                surface->Unmap();
            }
        }
        width = d.Width;
        // Opened only once, so the test can still check the keyed mutex after the target thread
        // has ended.
        if (observer && !observed)
            observer->OpenSharedResource(SharedBuffer.SharedHandle, __uuidof(ID3D11Texture2D), &observed);
        // Keeps key 1 held, which delays the source's wait for key 0.
        if (holdMs)
            Sleep(holdMs);
        {
            std::lock_guard<std::mutex> hold(lock);
            last = std::move(px);
        }
        // Counted after the pixels are stored, so a test that sees n frames can already read frame
        // n.
        ++frames;
        // A nonzero Error makes the update step give key 0 back and log, and it ends the target's
        // loop.
        if (failWith)
            Error = failWith;
    }

    // Returns 0 when no frame was stored or when the point lies past the stored pixels.
    uint32_t Pixel(LONG x, LONG y)
    {
        std::lock_guard<std::mutex> hold(lock);
        size_t at = size_t(y) * width + size_t(x);
        return at < last.size() ? last[at] : 0;
    }

    std::atomic<int> frames { 0 };
    HRESULT failWith = 0;
    DWORD holdMs = 0;
    ID3D11Device* observer = nullptr; // opens the shared texture on a device of the test
    ComPtr<ID3D11Texture2D> observed;

private:
    std::mutex lock;
    std::vector<uint32_t> last;
    UINT width = 0;
};

class DxgiCapturePair : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(standin.Ok());
        standin.SetScripted(TRUE);
        log = InstallRecordingLog();
        ASSERT_TRUE(DxgiKernel_Init());
        output = DxgiOutputFirst();
        ASSERT_NE(output, nullptr);
        const RECT r = DxgiOutputDesktopRect(output);
        W = r.right - r.left;
        H = r.bottom - r.top;
        source = DxgiCaptureSourceThreadNew(output);
        target = new RecordingTarget;
        ASSERT_NE(source, nullptr);
        // The target starts and stops the source, and the source opens the target's shared
        // texture.
        source->Target = target;
        target->Source = source;
    }
    void TearDown() override
    {
        // Stopping the target also stops the source, so neither thread is running when both are
        // deleted.
        if (target)
            target->Stop();
        delete source;
        delete target;
        DxgiKernel_Free();
        standin.SetScripted(FALSE);
    }

    std::vector<uint32_t> Solid(uint32_t colour) const
    {
        return std::vector<uint32_t>(size_t(W * H), colour);
    }
    void Push(const std::vector<uint32_t>& pixels, std::vector<RECT> dirty,
        std::vector<DXGI_OUTDUPL_MOVE_RECT> moves = {}, UINT flags = 0)
    {
        StandinDxgiFrame f = { S_OK, UINT(moves.size()), moves.data(), UINT(dirty.size()), dirty.data(),
            pixels.data(), UINT(pixels.size()), flags };
        ASSERT_EQ(standin.PushFrame(&f), S_OK);
    }
    // Scripts an acquisition that returns hr and carries no image.
    void PushResult(HRESULT hr)
    {
        StandinDxgiFrame f = { hr, 0, nullptr, 0, nullptr, nullptr, 0, 0 };
        ASSERT_EQ(standin.PushFrame(&f), S_OK);
    }
    bool WaitFrames(int n)
    {
        return WaitFor([&] { return target->frames >= n; }, 10000);
    }
    // No pending frames means the source has acquired each scripted frame, not that the target has
    // processed them.
    bool ScriptTaken()
    {
        return WaitFor([&] { return standin.PendingFrames() == 0; }, 10000);
    }
    // Holding the output's only duplication makes every source start fail.
    ComPtr<IDXGIOutputDuplication> HoldDuplication()
    {
        ComPtr<ID3D11Device> device;
        ComPtr<IDXGIOutput1> output1;
        ComPtr<IDXGIOutputDuplication> held;
        // An empty pointer comes back when any step fails, which the callers assert against.
        if (Dxgi_D3D11CreateDevice(int32_t(0), &device, nullptr) == S_OK
            && output->Output->QueryInterface(__uuidof(IDXGIOutput1), &output1) == S_OK)
            output1->DuplicateOutput(device.Get(), &held);
        return held;
    }
    bool Running(clDxgiCustomThread* t)
    {
        return t->Handle && WaitForSingleObject(t->Handle, 0) == WAIT_TIMEOUT;
    }
    RECT Whole() const { return { 0, 0, W, H }; }

    StandinDxgi standin;
    std::shared_ptr<LogRecord> log;
    clDxgiOutput* output = nullptr;
    LONG W = 0, H = 0;
    clDxgiCaptureSourceThread* source = nullptr;
    RecordingTarget* target = nullptr;
};

TEST_F(DxgiCapturePair, ScriptedFramesReachProcessFrameInOrder)
{
    ASSERT_EQ(target->Start(), 0u);
    Push(Solid(0xFF204060), { Whole() });
    ASSERT_TRUE(WaitFrames(1));
    EXPECT_EQ(target->Pixel(10, 10), 0xFF204060u);
    EXPECT_EQ(target->Pixel(W - 1, H - 1), 0xFF204060u);
    // Second frame: a move of the old picture, then a dirty rectangle from the new one.
    std::vector<uint32_t> next = Solid(0xFF00FF00);
    for (LONG x = 0; x < 100; ++x)
        next[size_t(x)] = 0xFFFF0000; // only the dirty rectangle's part of the new image counts
    // The move copies the old block 0,0 to 100,100 to x 100 to 200. The dirty rectangle, x 150 to
    // 250 and y 0 to 50, then overwrites part of it with the new green. The red pixels of row 0
    // lie outside both rectangles.
    Push(next, { RECT { 150, 0, 250, 50 } }, { { { 0, 0 }, { 100, 0, 200, 100 } } });
    ASSERT_TRUE(WaitFrames(2));
    EXPECT_EQ(target->Pixel(125, 25), 0xFF204060u) << "moved";
    EXPECT_EQ(target->Pixel(175, 25), 0xFF00FF00u) << "dirty drawn after the move";
    EXPECT_EQ(target->Pixel(300, 25), 0xFF204060u) << "outside both";
    EXPECT_TRUE(Running(target) && Running(source));
    EXPECT_EQ(target->Stop(), 0u);
    EXPECT_EQ(source->Handle, nullptr) << "the target stops its source";
}

TEST_F(DxgiCapturePair, StillDesktopAndPointerOnlyFramesHandNothingOver)
{
    ASSERT_EQ(target->Start(), 0u);
    Push({}, {}); // only the pointer moved: no metadata
    ASSERT_TRUE(ScriptTaken());
    // Many 10 ms steps pass. With no metadata the source gives key 0 back, so the target's wait on
    // key 1 keeps timing out.
    Sleep(400);
    EXPECT_EQ(target->frames, 0);
    EXPECT_TRUE(Running(target) && Running(source));
    // A stop during the frame wait ends after that one wait, not after 500 of them.
    const ULONGLONG start = GetTickCount64();
    EXPECT_EQ(target->Stop(), 0u);
    EXPECT_LT(GetTickCount64() - start, 5000u);
    // Neither the timeouts nor the stop are logged.
    EXPECT_TRUE(log->Copy().empty());
}

TEST_F(DxgiCapturePair, ProcessFrameErrorReleasesKeyZeroAndEndsTheTarget)
{
    ComPtr<ID3D11Device> observer;
    ASSERT_EQ(Dxgi_D3D11CreateDevice(int32_t(0), &observer, nullptr), S_OK);
    target->observer = observer.Get();
    target->failWith = E_ABORT;
    ASSERT_EQ(target->Start(), 0u);
    Push(Solid(0xFF111111), { Whole() });
    // The failing ProcessFrame ends the target thread, and its stop step also stops the source.
    ASSERT_EQ(WaitForSingleObject(target->Handle, 10000), WAIT_OBJECT_0);
    EXPECT_TRUE(DxgiThreadEndedWithError(target));
    // Start returns 0 but does nothing, since the ended thread's handle is still open.
    EXPECT_EQ(target->Start(), 0u);
    EXPECT_EQ(WaitForSingleObject(target->Handle, 0), WAIT_OBJECT_0)
        << "an ended target is not started again";
    EXPECT_EQ(log->Count("DxgiTargetBufferThreadUpdate - ProcessFrame fail"), 1u);
    ASSERT_NE(target->observed, nullptr);
    ComPtr<IDXGIKeyedMutex> mutex;
    ASSERT_EQ(target->observed.As(&mutex), S_OK);
    EXPECT_EQ(mutex->AcquireSync(0, 0), S_OK) << "key 0 was given back, not abandoned or left at key 1";
    mutex->ReleaseSync(0);
    // Stop returns the thread's exit code, which is the Error that ProcessFrame set.
    EXPECT_EQ(target->Stop(), DWORD(E_ABORT));
    target->observed.Reset();
}

TEST_F(DxgiCapturePair, FailingSourceStartIsRetriedEveryStepWhileTheTargetRuns)
{
    // Each source start now fails at DuplicateOutput and ends the source with an error, and the
    // target restarts it on its next step.
    ComPtr<IDXGIOutputDuplication> held = HoldDuplication();
    ASSERT_NE(held, nullptr);

    ASSERT_EQ(target->Start(), 0u);
    // Three failures show repeated restarts rather than a single one.
    ASSERT_TRUE(
        WaitFor([&] { return log->Count("Dxgi_DeskDuplCreate - DuplicateOutput fail") >= 3; }, 10000));
    EXPECT_TRUE(Running(target));
    EXPECT_FALSE(DxgiThreadEndedWithError(target));

    // Freeing the output lets the next restart succeed.
    held.Reset();
    Push(Solid(0xFF445566), { Whole() });
    ASSERT_TRUE(WaitFrames(1)) << "a restart after the output came free delivers frames";
    EXPECT_EQ(target->Pixel(5, 5), 0xFF445566u);
}

TEST_F(DxgiCapturePair, StoppingATargetWhoseSourceEndedReturns)
{
    ComPtr<IDXGIOutputDuplication> held = HoldDuplication();
    ASSERT_NE(held, nullptr);
    ASSERT_EQ(target->Start(), 0u);
    ASSERT_TRUE(
        WaitFor([&] { return log->Count("Dxgi_DeskDuplCreate - DuplicateOutput fail") >= 1; }, 10000));
    // The target's own Error stays 0, so its exit code is 0 although its source kept failing.
    EXPECT_EQ(target->Stop(), 0u);
    EXPECT_EQ(source->Handle, nullptr);
    EXPECT_EQ(target->Device, nullptr) << "the target's objects are released";
    EXPECT_EQ(target->SharedBuffer.Texture, nullptr);
}

TEST_F(DxgiCapturePair, AccessLostEndsTheSourceAndTheTargetRestartsIt)
{
    ASSERT_EQ(target->Start(), 0u);
    Push(Solid(0xFF0A0B0C), { Whole() });
    ASSERT_TRUE(WaitFrames(1));
    // Acquisition fails with access lost, the source ends with that error, and the target's next
    // step restarts it.
    PushResult(DXGI_ERROR_ACCESS_LOST);
    ASSERT_TRUE(ScriptTaken());
    ASSERT_TRUE(
        WaitFor([&] { return log->Count("Dxgi_SourceGetFrame - AcquireNextFrame fail") == 1; }, 10000));
    Push(Solid(0xFFC0B0A0), { Whole() });
    ASSERT_TRUE(WaitFrames(2)) << "frames flow again after the restart";
    EXPECT_EQ(target->Pixel(1, 1), 0xFFC0B0A0u);
    EXPECT_TRUE(Running(target));
}

TEST_F(DxgiCapturePair, FailedCopyHandsNoHalfWrittenFrameOver)
{
    ASSERT_EQ(target->Start(), 0u);
    Push(Solid(0xFF123456), { Whole() });
    ASSERT_TRUE(WaitFrames(1));
    // The flag makes the shader resource view fail. The copy then fails, key 0 is given back, and
    // the source ends and is restarted.
    Push(Solid(0xFF999999), { Whole() }, {}, STANDIN_FRAME_UNVIEWABLE);
    ASSERT_TRUE(WaitFor([&] { return log->Count("Dxgi_ShaderResourceViewCreate fail") == 1; }, 10000));
    // Only an 8 by 8 corner is dirty, so outside it the target still sees the first frame's
    // colour.
    Push(Solid(0xFF654321), { RECT { 0, 0, 8, 8 } });
    ASSERT_TRUE(WaitFrames(2));
    Sleep(100);
    EXPECT_EQ(target->frames, 2) << "the failed frame never reached the target";
    EXPECT_EQ(target->Pixel(2, 2), 0xFF654321u);
    EXPECT_EQ(target->Pixel(20, 20), 0xFF123456u);
}

TEST_F(DxgiCapturePair, SourceKeepsItsFrameWhileTheTargetHoldsTheKey)
{
    target->holdMs = 1300; // longer than the source's 1000 ms wait for key 0
    ASSERT_EQ(target->Start(), 0u);
    Push(Solid(0xFF010101), { Whole() });
    ASSERT_TRUE(WaitFor([&] { return standin.PendingFrames() == 0; }, 10000));
    // While the target sleeps with key 1, the source's wait for key 0 times out, and the source
    // keeps this frame for its next step.
    Push(Solid(0xFF020202), { Whole() });
    ASSERT_TRUE(WaitFrames(2));
    EXPECT_EQ(target->Pixel(3, 3), 0xFF020202u);
    // That timeout is not logged as an error.
    EXPECT_TRUE(log->Copy().empty());
}

// The real screen under Wine: a painted window reaches the target.
TEST_F(DxgiCapturePair, PaintedWindowReachesTheTarget)
{
    // Frames now come from the real desktop instead of the script.
    standin.SetScripted(FALSE);
    ASSERT_EQ(target->Start(), 0u);
    ASSERT_TRUE(WaitFrames(1)) << "the first frame is the whole desktop";
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hbrBackground = CreateSolidBrush(RGB(0x30, 0x90, 0xF0));
    wc.lpszClassName = "DxgiCaptureProbe";
    ASSERT_NE(RegisterClassA(&wc), 0) << "a class left from an earlier run would paint with its brush";
    // The window covers x 300 to 459 and y 200 to 319, so both probe points fall inside it.
    HWND window = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, wc.lpszClassName, "",
        WS_POPUP | WS_VISIBLE, 300, 200, 160, 120, nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(window, nullptr);
    bool seen = WaitFor(
        [&] {
            MSG msg;
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageA(&msg);
            // RGB(0x30, 0x90, 0xF0) reads back as 0xFF3090F0: red in bits 16 to 23, blue in the
            // low byte, alpha 0xFF.
            return target->Pixel(380, 260) == 0xFF3090F0u && target->Pixel(301, 201) == 0xFF3090F0u;
        },
        10000);
    DestroyWindow(window);
    // The class goes before its brush: a class kept registered paints with it.
    UnregisterClassA(wc.lpszClassName, wc.hInstance);
    DeleteObject(wc.hbrBackground);
    EXPECT_TRUE(seen) << "got " << std::hex << target->Pixel(380, 260);
}

} // namespace
