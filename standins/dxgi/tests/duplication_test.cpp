#include "standin_fixture.h"

#include <string>
#include <thread>

namespace {

// A top-most window of one colour, painted on the real (Xvfb) screen.
class ColourWindow {
public:
    // Registering the class again for a second window fails, but the first registration stays in
    // place, so creation still works. WS_EX_TOOLWINDOW keeps the popup off the taskbar, and
    // WS_EX_TOPMOST keeps it above anything that could hide the painted area.
    ColourWindow(const RECT& r, COLORREF colour)
    {
        brush_ = CreateSolidBrush(colour);
        WNDCLASSA wc {};
        wc.lpfnWndProc = DefWindowProcA;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "StandinColourWindow";
        RegisterClassA(&wc);
        hwnd_ = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, wc.lpszClassName, "", WS_POPUP | WS_VISIBLE,
            r.left, r.top, r.right - r.left, r.bottom - r.top, nullptr, nullptr, wc.hInstance, nullptr);
        Paint();
    }
    // The window is destroyed before its brush is deleted, and the pump then lets the uncovered
    // desktop be redrawn before a later capture looks at it.
    ~ColourWindow()
    {
        DestroyWindow(hwnd_);
        DeleteObject(brush_);
        Pump();
    }
    // Fills the client area directly through a window DC rather than in WM_PAINT, so the colour
    // appears at once. The pump then makes it visible on screen.
    void Paint()
    {
        RECT client;
        GetClientRect(hwnd_, &client);
        HDC dc = GetDC(hwnd_);
        FillRect(dc, &client, brush_);
        ReleaseDC(hwnd_, dc);
        Pump();
    }
    // Wine shows what was painted only after the window's messages ran.
    static void Pump()
    {
        // Five rounds of about 10 ms also catch messages that are posted a little after the first
        // drain.
        for (int i = 0; i < 5; ++i) {
            MSG msg;
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageA(&msg);
            Sleep(10);
        }
    }

private:
    HWND hwnd_ = nullptr;
    HBRUSH brush_ = nullptr;
};

// Duplicates output 0 of adapter 0 on the live screen. DuplicateOutput needs IDXGIOutput1 and a
// device, so the output is converted and the device is made first.
class StandinDuplication : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(standin.Ok());
        standin.SetScripted(FALSE);
        ComPtr<IDXGIAdapter1> adapter;
        ASSERT_EQ(NewFactory()->EnumAdapters1(0, &adapter), S_OK);
        ComPtr<IDXGIOutput> plain;
        ASSERT_EQ(adapter->EnumOutputs(0, &plain), S_OK);
        ASSERT_EQ(plain.As(&output), S_OK);
        d = NewDevice();
        ASSERT_EQ(output->DuplicateOutput(d.device.Get(), &dup), S_OK);
    }
    // A test may switch scripted mode on, so it is switched off again for whatever test runs next.
    void TearDown() override { standin.SetScripted(FALSE); }

    // Acquires one frame; on success its texture and info are kept until Release.
    HRESULT Acquire(UINT ms)
    {
        ComPtr<IDXGIResource> resource;
        HRESULT hr = dup->AcquireNextFrame(ms, &info, &resource);
        frame.Reset();
        if (hr == S_OK) {
            EXPECT_EQ(resource.As(&frame), S_OK);
        }
        return hr;
    }
    // Uses the two-call sizing protocol. A zero-byte buffer reports the byte count, which gives
    // MORE_DATA when there are rectangles and S_OK when there are none. The bytes are then turned
    // into a count, for example 32 bytes / 16 = 2 rectangles.
    std::vector<RECT> DirtyRects()
    {
        UINT needed = 0;
        HRESULT sized = dup->GetFrameDirtyRects(0, nullptr, &needed);
        EXPECT_EQ(sized, needed ? DXGI_ERROR_MORE_DATA : S_OK) << needed << " bytes needed";
        std::vector<RECT> rects(needed / sizeof(RECT));
        EXPECT_EQ(dup->GetFrameDirtyRects(needed, rects.data(), &needed), S_OK);
        return rects;
    }

    StandinDxgi standin;
    ComPtr<IDXGIOutput1> output;
    DeviceAndContext d;
    ComPtr<IDXGIOutputDuplication> dup;
    DXGI_OUTDUPL_FRAME_INFO info {};
    ComPtr<ID3D11Texture2D> frame;
};

// Checks pixel by pixel, which costs area × rectangles tests; for example 220 × 110 = 24,200
// points. PtInRect excludes the right and bottom edges, matching the half-open loops. An empty
// area returns true.
bool Covered(const std::vector<RECT>& rects, const RECT& area)
{
    // Every pixel of the area lies in some rectangle.
    for (LONG y = area.top; y < area.bottom; ++y)
        for (LONG x = area.left; x < area.right; ++x) {
            POINT p { x, y };
            bool in = false;
            for (const RECT& r : rects)
                in = in || PtInRect(&r, p);
            if (!in)
                return false;
        }
    return true;
}

TEST_F(StandinDuplication, PaintedWindowArrivesAsDirtyFrameAndStillScreenTimesOut)
{
    // With no change since duplication began, the first frame reports the whole desktop as a
    // single dirty rectangle.
    ASSERT_EQ(Acquire(500), S_OK) << "the first frame is the whole desktop";
    EXPECT_EQ(DirtyRects().size(), 1u);
    // The failed acquire still clears `frame`, but the duplication keeps its held frame, which the
    // next line releases.
    EXPECT_EQ(Acquire(0), DXGI_ERROR_INVALID_CALL) << "acquire while a frame is held";
    ASSERT_EQ(dup->ReleaseFrame(), S_OK);
    EXPECT_EQ(dup->ReleaseFrame(), DXGI_ERROR_INVALID_CALL) << "release with no frame held";

    // A 220 × 110 area whose top-left corner is at (200, 150).
    const RECT area = { 200, 150, 420, 260 };
    ColourWindow window(area, RGB(0x20, 0xC0, 0x40));
    ASSERT_EQ(Acquire(2000), S_OK);
    std::vector<RECT> dirty = DirtyRects();
    EXPECT_TRUE(Covered(dirty, area)) << dirty.size() << " rectangles do not cover the window";
    // No moves are reported, so the metadata is just the dirty rectangles, 16 bytes each.
    EXPECT_EQ(info.TotalMetadataBufferSize, dirty.size() * sizeof(RECT));
    // Starts at 1 so the check proves the call really wrote 0.
    UINT moveBytes = 1;
    EXPECT_EQ(dup->GetFrameMoveRects(0, nullptr, &moveBytes), S_OK);
    EXPECT_EQ(moveBytes, 0u) << "no moves on the real screen";
    // The box is in D3D11_BOX order: left, top, front, right, bottom, back.
    std::vector<uint32_t> px = ReadBack(d.device.Get(), d.context.Get(), frame.Get(),
        { UINT(area.left), UINT(area.top), 0, UINT(area.right), UINT(area.bottom), 1 });
    ASSERT_EQ(px.size(), size_t(220 * 110));
    // COLORREF RGB(0x20,0xC0,0x40) is 0x0040C020. The texture's pixels read as 32-bit 0xAARRGGBB,
    // giving 0xFF20C040. front and back are the top-left and bottom-right pixels.
    EXPECT_EQ(px.front(), 0xFF20C040u);
    EXPECT_EQ(px.back(), 0xFF20C040u);
    ASSERT_EQ(dup->ReleaseFrame(), S_OK);

    // The window is still shown but unchanged, so 300 ms pass without a frame.
    EXPECT_EQ(Acquire(300), DXGI_ERROR_WAIT_TIMEOUT) << "nothing changed";
}

// Sets the area the outputs share for the scope, then restores what was set.
class ScreenAreaScope {
public:
    // On success, GetEnvironmentVariableA returns the length without the terminator, and it
    // returns 0 when the variable is unset. Only a value that fits the buffer is remembered.
    explicit ScreenAreaScope(const char* size)
    {
        char text[32] = {};
        const DWORD n = GetEnvironmentVariableA(STANDIN_DXGI_SCREEN_VAR, text, sizeof text);
        had_ = n > 0 && n < sizeof text;
        if (had_)
            old_ = text;
        SetEnvironmentVariableA(STANDIN_DXGI_SCREEN_VAR, size);
    }
    // Passing nullptr deletes the variable, so a variable that was unset before is unset again.
    ~ScreenAreaScope() { SetEnvironmentVariableA(STANDIN_DXGI_SCREEN_VAR, had_ ? old_.c_str() : nullptr); }

private:
    bool had_ = false;
    std::string old_;
};

// Three outputs side by side on the screen, 426, 426 and 428 pixels wide: no
// multiple of the stand-in's 64-pixel tiles. A paint after the first frame
// that reaches each output's right edge is a dirty frame on every output, its
// rectangles covering the whole change.
TEST(StandinThreeOutputs, APaintAfterTheFirstFrameIsDirtyOnEveryOutput)
{
    // Scripted mode is off so the outputs show the live screen.
    StandinDxgi standin;
    ASSERT_TRUE(standin.Ok());
    standin.SetScripted(FALSE);
    LayoutScope layout("aaa");
    ScreenAreaScope screen("1280x1024");
    DeviceAndContext d = NewDevice();
    ComPtr<IDXGIAdapter1> adapter;
    ASSERT_EQ(NewFactory()->EnumAdapters1(0, &adapter), S_OK);
    std::vector<ComPtr<IDXGIOutputDuplication>> dups;
    std::vector<LONG> widths;
    ComPtr<IDXGIOutput> plain;
    // Each output's first frame is acquired and released here, so the paint below is a later,
    // incremental change rather than a first full frame.
    for (UINT i = 0; adapter->EnumOutputs(i, &plain) == S_OK; ++i) {
        ComPtr<IDXGIOutput1> output;
        ASSERT_EQ(plain.As(&output), S_OK);
        DXGI_OUTPUT_DESC desc {};
        ASSERT_EQ(output->GetDesc(&desc), S_OK);
        widths.push_back(desc.DesktopCoordinates.right - desc.DesktopCoordinates.left);
        dups.emplace_back();
        ASSERT_EQ(output->DuplicateOutput(d.device.Get(), &dups.back()), S_OK);
        DXGI_OUTDUPL_FRAME_INFO info {};
        ComPtr<IDXGIResource> resource;
        ASSERT_EQ(dups.back()->AcquireNextFrame(500, &info, &resource), S_OK)
            << "the first frame of output " << i;
        ASSERT_EQ(dups.back()->ReleaseFrame(), S_OK);
    }
    // 426 + 426 + 428 = 1280, the screen width set above.
    ASSERT_EQ(widths, (std::vector<LONG> { 426, 426, 428 }));

    const RECT area = StandinDxgi_OutputsArea();
    // The window spans the area of all outputs together, so it reaches every output's right edge.
    ColourWindow window(area, RGB(0xC0, 0x30, 0x90));
    for (size_t i = 0; i < dups.size(); ++i) {
        DXGI_OUTDUPL_FRAME_INFO info {};
        ComPtr<IDXGIResource> resource;
        ASSERT_EQ(dups[i]->AcquireNextFrame(2000, &info, &resource), S_OK) << "no frame on output " << i;
        UINT needed = 0;
        // MORE_DATA means at least one dirty rectangle was reported.
        EXPECT_EQ(dups[i]->GetFrameDirtyRects(0, nullptr, &needed), DXGI_ERROR_MORE_DATA) << "output " << i;
        std::vector<RECT> dirty(needed / sizeof(RECT));
        EXPECT_EQ(dups[i]->GetFrameDirtyRects(needed, dirty.data(), &needed), S_OK);
        // Rectangles are in the output's own coordinates, so coverage runs from x = 0 to that
        // output's width.
        EXPECT_TRUE(Covered(dirty, { 0, 0, widths[i], area.bottom }))
            << dirty.size() << " rectangles do not cover output " << i;
        ASSERT_EQ(dups[i]->ReleaseFrame(), S_OK);
    }
}

TEST_F(StandinDuplication, OneDuplicationPerOutput)
{
    ComPtr<IDXGIOutputDuplication> second;
    // While the first duplication holds the output, a second is refused.
    EXPECT_EQ(output->DuplicateOutput(d.device.Get(), &second), DXGI_ERROR_NOT_CURRENTLY_AVAILABLE);
    // Dropping the only reference ends the first duplication, so the output can be duplicated
    // again.
    dup.Reset();
    EXPECT_EQ(output->DuplicateOutput(d.device.Get(), &second), S_OK);
}

TEST_F(StandinDuplication, ScriptedFramesCarryMovesDirtyRectanglesAndErrors)
{
    standin.SetScripted(TRUE);
    D3D11_TEXTURE2D_DESC desc;
    // With nothing queued, the 30 ms wait ends in a timeout.
    EXPECT_EQ(Acquire(30), DXGI_ERROR_WAIT_TIMEOUT) << "empty script";

    const DXGI_OUTDUPL_MOVE_RECT moves[2]
        = { { { 0, 0 }, { 10, 10, 50, 30 } }, { { 100, 100 }, { 200, 0, 240, 20 } } };
    const RECT dirtyIn[1] = { { 0, 0, 64, 64 } };
    const RECT area = StandinDxgi_OutputsArea();
    const LONG w = area.right, h = area.bottom;
    // One 0xFF336699 pixel for every point of the outputs area.
    std::vector<uint32_t> pixels(size_t(w) * h, 0xFF336699u);
    StandinDxgiFrame f { S_OK, 2, moves, 1, dirtyIn, pixels.data(), UINT(pixels.size()), 0 };
    ASSERT_EQ(standin.PushFrame(&f), S_OK);
    StandinDxgiFrame timeout { DXGI_ERROR_WAIT_TIMEOUT, 0, nullptr, 0, nullptr, nullptr, 0, 0 };
    ASSERT_EQ(standin.PushFrame(&timeout), S_OK);
    StandinDxgiFrame lost { DXGI_ERROR_ACCESS_LOST, 0, nullptr, 0, nullptr, nullptr, 0, 0 };
    ASSERT_EQ(standin.PushFrame(&lost), S_OK);
    // The two error answers are queued as separate entries, so three frames wait.
    EXPECT_EQ(standin.PendingFrames(), 3u);

    ASSERT_EQ(Acquire(100), S_OK);
    // 2 × 24 bytes (a POINT plus a RECT per move) + 16 = 64 bytes.
    EXPECT_EQ(info.TotalMetadataBufferSize, 2 * sizeof(DXGI_OUTDUPL_MOVE_RECT) + sizeof(RECT));
    DXGI_OUTDUPL_MOVE_RECT got[2] = {};
    UINT needed = 0;
    // Room for one move is too little, and `needed` reports 48 bytes for both.
    EXPECT_EQ(dup->GetFrameMoveRects(sizeof got[0], got, &needed), DXGI_ERROR_MORE_DATA);
    EXPECT_EQ(needed, sizeof got);
    ASSERT_EQ(dup->GetFrameMoveRects(sizeof got, got, &needed), S_OK);
    EXPECT_EQ(got[1].SourcePoint.x, 100);
    EXPECT_TRUE(EqualRect(&got[1].DestinationRect, &moves[1].DestinationRect));
    std::vector<RECT> dirty = DirtyRects();
    ASSERT_EQ(dirty.size(), 1u);
    EXPECT_TRUE(EqualRect(&dirty[0], &dirtyIn[0]));
    frame->GetDesc(&desc);
    EXPECT_EQ(LONG(desc.Width), w);
    // The box covers x 5–6 on row 5, so two pixels come back.
    EXPECT_EQ(ReadBack(d.device.Get(), d.context.Get(), frame.Get(), { 5, 5, 0, 7, 6, 1 }),
        std::vector<uint32_t>(2, 0xFF336699u));
    ASSERT_EQ(dup->ReleaseFrame(), S_OK);

    // Queued answers come back in push order: the timeout, then the loss.
    EXPECT_EQ(Acquire(100), DXGI_ERROR_WAIT_TIMEOUT);
    EXPECT_EQ(Acquire(100), DXGI_ERROR_ACCESS_LOST);
    // Even with the script empty and no wait, the loss is reported again rather than a timeout.
    EXPECT_EQ(Acquire(0), DXGI_ERROR_ACCESS_LOST) << "a lost duplication stays lost";
    EXPECT_EQ(standin.PendingFrames(), 0u);
    StandinDxgiCounters c = standin.Counters();
    EXPECT_GE(c.FramesDelivered, 1u);
}

// Two outputs of 64 x 48 pixels, each with its own duplication, fed by script.
class StandinOutputScript : public ::testing::Test {
protected:
    // Matches the "64x48" size set in SetUp.
    static constexpr LONG W = 64, H = 48;
    void SetUp() override
    {
        ASSERT_TRUE(standin.Ok());
        // The variables are set before the factory and device are made, and the loop below expects
        // two outputs.
        SetEnvironmentVariableA(STANDIN_DXGI_OUTPUTS_VAR, "aa");
        SetEnvironmentVariableA(STANDIN_DXGI_OUTPUT_SIZE_VAR, "64x48");
        standin.SetScripted(TRUE);
        ComPtr<IDXGIAdapter1> adapter;
        ASSERT_EQ(NewFactory()->EnumAdapters1(0, &adapter), S_OK);
        d = NewDevice();
        for (UINT i = 0; i < 2; ++i) {
            ComPtr<IDXGIOutput> plain;
            ComPtr<IDXGIOutput1> output;
            ASSERT_EQ(adapter->EnumOutputs(i, &plain), S_OK);
            ASSERT_EQ(plain.As(&output), S_OK);
            ASSERT_EQ(output->DuplicateOutput(d.device.Get(), &dup[i]), S_OK);
        }
    }
    // Clearing the variables returns later tests to the default layout.
    void TearDown() override
    {
        standin.SetScripted(FALSE);
        SetEnvironmentVariableA(STANDIN_DXGI_OUTPUTS_VAR, nullptr);
        SetEnvironmentVariableA(STANDIN_DXGI_OUTPUT_SIZE_VAR, nullptr);
    }
    // Frames pushed here carry no moves. The pixel count must be W × H, or the push is refused.
    HRESULT Push(UINT output, const std::vector<uint32_t>& pixels, const std::vector<RECT>& dirty)
    {
        StandinDxgiFrame f { S_OK, 0, nullptr, UINT(dirty.size()), dirty.data(), pixels.data(),
            UINT(pixels.size()), 0 };
        return standin.PushOutputFrame(output, &f);
    }
    // Acquires a frame of the output and reads its pixel at x, y; 0 when none came.
    uint32_t PixelOfNextFrame(int output, UINT ms, LONG x, LONG y)
    {
        DXGI_OUTDUPL_FRAME_INFO info {};
        ComPtr<IDXGIResource> resource;
        if (dup[output]->AcquireNextFrame(ms, &info, &resource) != S_OK)
            return 0;
        ComPtr<ID3D11Texture2D> frame;
        EXPECT_EQ(resource.As(&frame), S_OK);
        std::vector<uint32_t> px = ReadBack(d.device.Get(), d.context.Get(), frame.Get(),
            { UINT(x), UINT(y), 0, UINT(x + 1), UINT(y + 1), 1 });
        EXPECT_EQ(dup[output]->ReleaseFrame(), S_OK);
        return px.empty() ? 0 : px[0];
    }

    StandinDxgi standin;
    DeviceAndContext d;
    ComPtr<IDXGIOutputDuplication> dup[2];
};

TEST_F(StandinOutputScript, FramesForOneOutputReachOnlyItsDuplication)
{
    const std::vector<uint32_t> red(W * H, 0xFFFF0000u);
    ASSERT_EQ(Push(1, red, { { 0, 0, W, H } }), S_OK);
    // Output 0 waits 30 ms and gets nothing, because the frame was queued for output 1.
    EXPECT_EQ(PixelOfNextFrame(0, 30, 0, 0), 0u) << "output 0 got the frame of output 1";
    EXPECT_EQ(PixelOfNextFrame(1, 30, 0, 0), 0xFFFF0000u);
    // Output 1's acquire consumed the only queued frame.
    EXPECT_EQ(standin.PendingFrames(), 0u);

    StandinDxgiFrame shared { S_OK, 0, nullptr, 0, nullptr, red.data(), UINT(red.size()), 0 };
    ASSERT_EQ(standin.PushFrame(&shared), S_OK);
    EXPECT_EQ(PixelOfNextFrame(0, 30, 0, 0), 0xFFFF0000u) << "a shared frame goes to whoever asks";

    // Only outputs 0 and 1 exist.
    EXPECT_EQ(Push(2, red, {}), E_INVALIDARG) << "no third output";
    // Ten pixels against the 3,072 that one output needs.
    EXPECT_EQ(Push(0, std::vector<uint32_t>(10), {}), E_INVALIDARG) << "pixels of another size";
}

TEST_F(StandinOutputScript, AFrameChangesTheImageOnlyInsideItsDirtyRectangles)
{
    ASSERT_EQ(Push(0, std::vector<uint32_t>(W * H, 0xFFFF0000u), { { 0, 0, W, H } }), S_OK);
    // (40, 40) lies outside the later 8 × 8 rectangle, so it shows the red of this full-output
    // frame.
    ASSERT_EQ(PixelOfNextFrame(0, 30, 40, 40), 0xFFFF0000u);
    ASSERT_EQ(Push(0, std::vector<uint32_t>(W * H, 0xFF0000FFu), { { 0, 0, 8, 8 } }), S_OK);
    EXPECT_EQ(PixelOfNextFrame(0, 30, 7, 7), 0xFF0000FFu) << "inside the dirty rectangle";
    ASSERT_EQ(Push(0, std::vector<uint32_t>(W * H, 0xFF00FF00u), {}), S_OK);
    // The green frame names no rectangle, so (40, 40) stays red.
    EXPECT_EQ(PixelOfNextFrame(0, 30, 40, 40), 0xFFFF0000u) << "a frame without rectangles keeps the image";
}

TEST_F(StandinOutputScript, FramesWaitingForOneOutputMergeIntoOne)
{
    ASSERT_EQ(Push(0, std::vector<uint32_t>(W * H, 0xFFFF0000u), { { 0, 0, 8, 8 } }), S_OK);
    ASSERT_EQ(Push(0, std::vector<uint32_t>(W * H, 0xFF0000FFu), { { 4, 4, 12, 12 } }), S_OK);
    // The second push for output 0 is merged into the first waiting frame.
    EXPECT_EQ(standin.PendingFrames(), 1u);
    DXGI_OUTDUPL_FRAME_INFO info {};
    ComPtr<IDXGIResource> resource;
    ASSERT_EQ(dup[0]->AcquireNextFrame(30, &info, &resource), S_OK);
    EXPECT_EQ(info.AccumulatedFrames, 2u);
    // Two rectangles of 16 bytes each.
    EXPECT_EQ(info.TotalMetadataBufferSize, 2 * sizeof(RECT)) << "both frames' rectangles";
    ComPtr<ID3D11Texture2D> frame;
    ASSERT_EQ(resource.As(&frame), S_OK);
    const std::vector<uint32_t> px
        = ReadBack(d.device.Get(), d.context.Get(), frame.Get(), { 0, 0, 0, 12, 12, 1 });
    // The box is 12 × 12 pixels.
    ASSERT_EQ(px.size(), 144u);
    EXPECT_EQ(px[0], 0xFFFF0000u) << "the earlier frame where only it changed";
    // Index 5 × 12 + 5 = 65 is pixel (5, 5), which lies in both rectangles; the blue frame pushed
    // later wins there.
    EXPECT_EQ(px[5 * 12 + 5], 0xFF0000FFu) << "the later frame over the earlier";
    EXPECT_EQ(dup[0]->ReleaseFrame(), S_OK);

    const StandinDxgiFrame lost { DXGI_ERROR_ACCESS_LOST, 0, nullptr, 0, nullptr, nullptr, 0, 0 };
    ASSERT_EQ(standin.PushOutputFrame(0, &lost), S_OK);
    ASSERT_EQ(Push(0, std::vector<uint32_t>(W * H, 0xFF0000FFu), { { 0, 0, 8, 8 } }), S_OK);
    // The frame after the loss is queued on its own, not merged into it.
    EXPECT_EQ(standin.PendingFrames(), 2u) << "an error answer is never merged";
}

TEST_F(StandinOutputScript, AWaitingAcquireTakesAFramePushedMeanwhile)
{
    const std::vector<uint32_t> blue(W * H, 0xFF0000FFu);
    // The push lands about 50 ms into the main thread's wait of up to 10 s.
    std::thread pusher([&] {
        Sleep(50);
        EXPECT_EQ(Push(1, blue, { { 0, 0, W, H } }), S_OK);
    });
    const uint32_t got = PixelOfNextFrame(1, 10000, 3, 3);
    // Joined before checking, so the pusher's expectation has run.
    pusher.join();
    EXPECT_EQ(got, 0xFF0000FFu);
    // The single pushed frame was taken, so 20 ms pass without another.
    EXPECT_EQ(PixelOfNextFrame(1, 20, 3, 3), 0u) << "an empty script times out";
}

} // namespace
