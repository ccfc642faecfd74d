#include "standin_fixture.h"

namespace {

// A top-most window of one colour, painted on the real (Xvfb) screen.
class ColourWindow {
public:
    ColourWindow(const RECT& r, COLORREF colour)
    {
        brush_ = CreateSolidBrush(colour);
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "StandinColourWindow";
        RegisterClassA(&wc);
        hwnd_ = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, wc.lpszClassName, "", WS_POPUP | WS_VISIBLE, r.left,
                                r.top, r.right - r.left, r.bottom - r.top, nullptr, nullptr, wc.hInstance, nullptr);
        Paint();
    }
    ~ColourWindow()
    {
        DestroyWindow(hwnd_);
        DeleteObject(brush_);
        Pump();
    }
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
    DXGI_OUTDUPL_FRAME_INFO info{};
    ComPtr<ID3D11Texture2D> frame;
};

bool Covered(const std::vector<RECT>& rects, const RECT& area)
{
    // Every pixel of the area lies in some rectangle.
    for (LONG y = area.top; y < area.bottom; ++y)
        for (LONG x = area.left; x < area.right; ++x) {
            POINT p{x, y};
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
    ASSERT_EQ(Acquire(500), S_OK) << "the first frame is the whole desktop";
    EXPECT_EQ(DirtyRects().size(), 1u);
    EXPECT_EQ(Acquire(0), DXGI_ERROR_INVALID_CALL) << "acquire while a frame is held";
    ASSERT_EQ(dup->ReleaseFrame(), S_OK);
    EXPECT_EQ(dup->ReleaseFrame(), DXGI_ERROR_INVALID_CALL) << "release with no frame held";

    const RECT area = {200, 150, 420, 260};
    ColourWindow window(area, RGB(0x20, 0xC0, 0x40));
    ASSERT_EQ(Acquire(2000), S_OK);
    std::vector<RECT> dirty = DirtyRects();
    EXPECT_TRUE(Covered(dirty, area)) << dirty.size() << " rectangles do not cover the window";
    EXPECT_EQ(info.TotalMetadataBufferSize, dirty.size() * sizeof(RECT));
    UINT moveBytes = 1;
    EXPECT_EQ(dup->GetFrameMoveRects(0, nullptr, &moveBytes), S_OK);
    EXPECT_EQ(moveBytes, 0u) << "no moves on the real screen";
    std::vector<uint32_t> px = ReadBack(d.device.Get(), d.context.Get(), frame.Get(),
                                        {UINT(area.left), UINT(area.top), 0, UINT(area.right), UINT(area.bottom), 1});
    ASSERT_EQ(px.size(), size_t(220 * 110));
    EXPECT_EQ(px.front(), 0xFF20C040u);
    EXPECT_EQ(px.back(), 0xFF20C040u);
    ASSERT_EQ(dup->ReleaseFrame(), S_OK);

    EXPECT_EQ(Acquire(300), DXGI_ERROR_WAIT_TIMEOUT) << "nothing changed";
}

TEST_F(StandinDuplication, OneDuplicationPerOutput)
{
    ComPtr<IDXGIOutputDuplication> second;
    EXPECT_EQ(output->DuplicateOutput(d.device.Get(), &second), DXGI_ERROR_NOT_CURRENTLY_AVAILABLE);
    dup.Reset();
    EXPECT_EQ(output->DuplicateOutput(d.device.Get(), &second), S_OK);
}

TEST_F(StandinDuplication, ScriptedFramesCarryMovesDirtyRectanglesAndErrors)
{
    standin.SetScripted(TRUE);
    D3D11_TEXTURE2D_DESC desc;
    EXPECT_EQ(Acquire(30), DXGI_ERROR_WAIT_TIMEOUT) << "empty script";

    const DXGI_OUTDUPL_MOVE_RECT moves[2] = {{{0, 0}, {10, 10, 50, 30}}, {{100, 100}, {200, 0, 240, 20}}};
    const RECT dirtyIn[1] = {{0, 0, 64, 64}};
    const RECT area = StandinDxgi_OutputsArea();
    const LONG w = area.right, h = area.bottom;
    std::vector<uint32_t> pixels(size_t(w) * h, 0xFF336699u);
    StandinDxgiFrame f{S_OK, 2, moves, 1, dirtyIn, pixels.data(), UINT(pixels.size()), 0};
    ASSERT_EQ(standin.PushFrame(&f), S_OK);
    StandinDxgiFrame timeout{DXGI_ERROR_WAIT_TIMEOUT, 0, nullptr, 0, nullptr, nullptr, 0, 0};
    ASSERT_EQ(standin.PushFrame(&timeout), S_OK);
    StandinDxgiFrame lost{DXGI_ERROR_ACCESS_LOST, 0, nullptr, 0, nullptr, nullptr, 0, 0};
    ASSERT_EQ(standin.PushFrame(&lost), S_OK);
    EXPECT_EQ(standin.PendingFrames(), 3u);

    ASSERT_EQ(Acquire(100), S_OK);
    EXPECT_EQ(info.TotalMetadataBufferSize, 2 * sizeof(DXGI_OUTDUPL_MOVE_RECT) + sizeof(RECT));
    DXGI_OUTDUPL_MOVE_RECT got[2] = {};
    UINT needed = 0;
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
    EXPECT_EQ(ReadBack(d.device.Get(), d.context.Get(), frame.Get(), {5, 5, 0, 7, 6, 1}),
              std::vector<uint32_t>(2, 0xFF336699u));
    ASSERT_EQ(dup->ReleaseFrame(), S_OK);

    EXPECT_EQ(Acquire(100), DXGI_ERROR_WAIT_TIMEOUT);
    EXPECT_EQ(Acquire(100), DXGI_ERROR_ACCESS_LOST);
    EXPECT_EQ(Acquire(0), DXGI_ERROR_ACCESS_LOST) << "a lost duplication stays lost";
    EXPECT_EQ(standin.PendingFrames(), 0u);
    StandinDxgiCounters c = standin.Counters();
    EXPECT_GE(c.FramesDelivered, 1u);
}

} // namespace
