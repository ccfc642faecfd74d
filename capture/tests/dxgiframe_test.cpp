/*
 * Tests how a duplicated frame is copied into the shared desktop texture. The fixture gives a
 * source record its own device and renderer, a frame texture whose every pixel encodes its own
 * coordinates, and a shared texture of desktop size. It writes the frame metadata by hand, so
 * Dxgi_SourceFrameCopy runs without a real duplication. Results are read back through a staging
 * copy and compared pixel by pixel.
 */
#include "capture_fixture.h"
#include "dxgid3dutil.h"
#include "dxgisourcethread.h"

#include <wrl/client.h>

using Microsoft::WRL::ComPtr;

namespace {

// For ROTATE90 the 20 x 10 source at (5, 7) becomes left 60 - (7 + 10) = 43, top 5, right 60 - 7 =
// 53, bottom 5 + 20 = 25. An unknown rotation value is expected to give empty rectangles.
TEST(DxgiMoveRect, SourceAndDestinationFollowTheRotation)
{
    // Frame image 100 x 60; move 20 x 10 from (5, 7) to (30, 40).
    const DXGI_OUTDUPL_MOVE_RECT move = { { 5, 7 }, { 30, 40, 50, 50 } };
    const LONG W = 100, H = 60;
    struct {
        DXGI_MODE_ROTATION rotation;
        RECT s, d;
    } cases[] = {
        { DXGI_MODE_ROTATION_UNSPECIFIED, { 5, 7, 25, 17 }, { 30, 40, 50, 50 } },
        { DXGI_MODE_ROTATION_IDENTITY, { 5, 7, 25, 17 }, { 30, 40, 50, 50 } },
        { DXGI_MODE_ROTATION_ROTATE90, { 43, 5, 53, 25 }, { 10, 30, 20, 50 } },
        { DXGI_MODE_ROTATION_ROTATE180, { 75, 43, 95, 53 }, { 50, 10, 70, 20 } },
        { DXGI_MODE_ROTATION_ROTATE270, { 7, 75, 17, 95 }, { 40, 50, 50, 70 } },
        { DXGI_MODE_ROTATION(9), { 0, 0, 0, 0 }, { 0, 0, 0, 0 } },
    };
    for (const auto& c : cases) {
        RECT s, d;
        Dxgi_SetMoveRect(&s, &d, move, c.rotation, W, H);
        EXPECT_TRUE(EqualRect(&s, &c.s)) << "rotation " << c.rotation << " source " << s.left << "," << s.top
                                         << "," << s.right << "," << s.bottom;
        EXPECT_TRUE(EqualRect(&d, &c.d)) << "rotation " << c.rotation << " dest " << d.left << "," << d.top
                                         << "," << d.right << "," << d.bottom;
    }
}

// A source record on its own device with a frame texture and a shared texture,
// enough to run the copy functions without a duplication.
class DxgiFrameCopy : public ::testing::Test {
protected:
    // The recording log goes in before init, so failures inside the copy functions land in it.
    void SetUp() override
    {
        log = InstallRecordingLog();
        ASSERT_TRUE(DxgiKernel_Init());
        Dxgi_SourceOutputInit(&record);
        Dxgi_SharedBufferInit(&shared);
        ASSERT_EQ(Dxgi_D3D11CreateDevice(int32_t(0), &record.Device, &record.Context), S_OK);
        ASSERT_EQ(Dxgi_RenderCreate(&record.Render, record.Device, record.Context), S_OK);
    }
    void TearDown() override
    {
        Dxgi_SharedBufferRelease(&shared);
        Dxgi_SourceOutputRelease(&record);
        DxgiKernel_Free();
    }

    // Desktop W x H; the frame image is the same size, turned for 90 and 270.
    void Prepare(DXGI_MODE_ROTATION rotation, LONG W, LONG H)
    {
        record.Desc.Rotation = rotation;
        record.Desc.DesktopCoordinates = { 0, 0, W, H };
        // For 90 and 270 the frame is H x W, so W = 48 and H = 32 give a 32 x 48 frame while the
        // shared texture stays 48 x 32.
        const bool turned
            = rotation == DXGI_MODE_ROTATION_ROTATE90 || rotation == DXGI_MODE_ROTATION_ROTATE270;
        fw = turned ? H : W;
        fh = turned ? W : H;
        // Each pixel holds Code of its own coordinates, so a read-back value names the frame pixel
        // that landed there.
        std::vector<uint32_t> px(size_t(fw * fh));
        for (LONG y = 0; y < fh; ++y)
            for (LONG x = 0; x < fw; ++x)
                px[size_t(y * fw + x)] = Code(x, y);
        D3D11_TEXTURE2D_DESC desc = { UINT(fw), UINT(fh), 1, 1, DXGI_FORMAT_B8G8R8A8_UNORM, { 1, 0 },
            D3D11_USAGE_DEFAULT, D3D11_BIND_SHADER_RESOURCE, 0, 0 };
        D3D11_SUBRESOURCE_DATA init = { px.data(), UINT(fw * 4), 0 };
        ASSERT_EQ(record.Device->CreateTexture2D(&desc, &init, &record.Frame.Texture), S_OK);
        shared.DesktopRect = { 0, 0, W, H };
        ASSERT_EQ(Dxgi_SharedTextureCreate(record.Device, UINT(W), UINT(H), &shared.Texture), S_OK);
    }
    void SetMetadata(const std::vector<DXGI_OUTDUPL_MOVE_RECT>& moves, const std::vector<RECT>& dirty)
    {
        // Lays out all move rectangles first and then all dirty rectangles, which is the order the
        // counts below describe. The old buffer is freed, so the helper can be called again
        // between copies.
        const UINT size = UINT(moves.size() * sizeof moves[0] + dirty.size() * sizeof dirty[0]);
        delete[] record.Frame.Metadata;
        record.Frame.Metadata = new BYTE[size];
        record.Frame.MetadataCapacity = size;
        record.Frame.MetadataSize = size;
        memcpy(record.Frame.Metadata, moves.data(), moves.size() * sizeof moves[0]);
        memcpy(record.Frame.Metadata + moves.size() * sizeof moves[0], dirty.data(),
            dirty.size() * sizeof dirty[0]);
        record.Frame.MoveCount = UINT(moves.size());
        record.Frame.DirtyCount = UINT(dirty.size());
    }
    std::vector<uint32_t> Shared()
    {
        // An empty result means the staging copy failed, which the size checks in the callers then
        // catch.
        D3D11_TEXTURE2D_DESC d;
        shared.Texture->GetDesc(&d);
        ComPtr<IDXGISurface> surface;
        std::vector<uint32_t> out;
        if (Dxgi_CopySurfaceCreate(
                record.Device, record.Context, shared.Texture, { 0, 0, 0, d.Width, d.Height, 1 }, &surface)
            != S_OK)
            return out;
        DXGI_MAPPED_RECT m;
        EXPECT_EQ(surface->Map(&m, DXGI_MAP_READ), S_OK);
        // Copies row by row at Pitch, since a mapped row may be longer than Width * 4 bytes.
        for (UINT y = 0; y < d.Height; ++y)
            out.insert(out.end(), reinterpret_cast<uint32_t*>(m.pBits + y * m.Pitch),
                reinterpret_cast<uint32_t*>(m.pBits + y * m.Pitch) + d.Width);
        surface->Unmap();
        return out;
    }
    // Alpha is opaque, x sits from bit 12 and y in the low bits, so coordinates below 4096 stay
    // distinct; Code(2, 2) is 0xFF002002.
    static uint32_t Code(LONG x, LONG y) { return 0xFF000000u | uint32_t(x) << 12 | uint32_t(y); }

    std::shared_ptr<LogRecord> log;
    DxgiSourceOutput record;
    DxgiSharedBuffer shared;
    LONG fw = 0, fh = 0;
};

TEST_F(DxgiFrameCopy, DirtyDrawTurnsTheFrameImageOntoTheDesktop)
{
    const LONG W = 48, H = 32;
    struct {
        DXGI_MODE_ROTATION rotation;
        // Frame pixel seen at desktop pixel (x, y).
        POINT (*from)(LONG x, LONG y);
    } cases[] = {
        { DXGI_MODE_ROTATION_IDENTITY,
            [](LONG x, LONG y) {
                return POINT { x, y };
            } },
        { DXGI_MODE_ROTATION_ROTATE90,
            [](LONG x, LONG y) {
                // At 90 degrees desktop (0, 0) shows frame pixel (0, 47), the bottom-left pixel of
                // the 32 x 48 image.
                return POINT { y, 48 - 1 - x };
            } },
        { DXGI_MODE_ROTATION_ROTATE180,
            [](LONG x, LONG y) {
                return POINT { 48 - 1 - x, 32 - 1 - y };
            } },
        { DXGI_MODE_ROTATION_ROTATE270,
            [](LONG x, LONG y) {
                return POINT { 32 - 1 - y, x };
            } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rotation);
        // Each rotation gets a fresh device, so Prepare builds its differently sized textures on a
        // clean record and buffer.
        Dxgi_SourceOutputRelease(&record);
        Dxgi_SharedBufferRelease(&shared);
        ASSERT_EQ(Dxgi_D3D11CreateDevice(int32_t(0), &record.Device, &record.Context), S_OK);
        ASSERT_EQ(Dxgi_RenderCreate(&record.Render, record.Device, record.Context), S_OK);
        Prepare(c.rotation, W, H);
        // A single dirty rectangle covering the whole frame makes the copy draw every desktop
        // pixel.
        SetMetadata({}, { RECT { 0, 0, fw, fh } });
        ASSERT_EQ(Dxgi_SourceFrameCopy(&record, &shared), S_OK);
        std::vector<uint32_t> got = Shared();
        ASSERT_EQ(got.size(), size_t(W * H));
        int wrong = 0;
        for (LONG y = 0; y < H; ++y)
            for (LONG x = 0; x < W; ++x) {
                POINT f = c.from(x, y);
                // Only the first three mismatches per rotation are reported, so a wholly wrong
                // mapping does not flood the output.
                if (got[size_t(y * W + x)] != Code(f.x, f.y) && wrong++ < 3)
                    ADD_FAILURE() << "desktop " << x << "," << y << " should show frame " << f.x << ","
                                  << f.y;
            }
    }
}

TEST_F(DxgiFrameCopy, MovesComeBeforeDirtyRectangles)
{
    const LONG W = 64, H = 40;
    Prepare(DXGI_MODE_ROTATION_IDENTITY, W, H);
    SetMetadata({}, { RECT { 0, 0, W, H } });
    ASSERT_EQ(Dxgi_SourceFrameCopy(&record, &shared), S_OK); // the shared texture now shows the frame
    // Move 10 x 10 from (0, 0) to (20, 0); a dirty rectangle overlaps its right half.
    SetMetadata({ { { 0, 0 }, { 20, 0, 30, 10 } } }, { RECT { 25, 0, 35, 5 } });
    ASSERT_EQ(Dxgi_SourceFrameCopy(&record, &shared), S_OK);
    std::vector<uint32_t> got = Shared();
    EXPECT_EQ(got[size_t(2 * W + 22)], Code(2, 2)) << "moved";
    EXPECT_EQ(got[size_t(7 * W + 27)], Code(7, 7)) << "moved, below the dirty rectangle";
    // Inside the dirty rectangle frame pixel (27, 2) shows; had the dirty draw come before the
    // move, this would read Code(7, 2).
    EXPECT_EQ(got[size_t(2 * W + 27)], Code(27, 2)) << "drawn after the move";
    EXPECT_EQ(got[size_t(2 * W + 40)], Code(40, 2)) << "untouched";
    EXPECT_TRUE(log->Copy().empty());
}

TEST_F(DxgiFrameCopy, ViewCoversEveryMipLevelFromTheTop)
{
    D3D11_TEXTURE2D_DESC desc = { 16, 16, 3, 1, DXGI_FORMAT_B8G8R8A8_UNORM, { 1, 0 }, D3D11_USAGE_DEFAULT,
        D3D11_BIND_SHADER_RESOURCE, 0, 0 };
    ComPtr<ID3D11Texture2D> texture;
    ASSERT_EQ(record.Device->CreateTexture2D(&desc, nullptr, &texture), S_OK);
    ComPtr<ID3D11ShaderResourceView> view;
    ASSERT_EQ(Dxgi_ShaderResourceViewCreate(record.Device, texture.Get(), &view), S_OK);
    D3D11_SHADER_RESOURCE_VIEW_DESC got;
    view->GetDesc(&got);
    EXPECT_EQ(got.Texture2D.MostDetailedMip, 0u);
    // The view must start at mip 0 and span all three levels of the 16 x 16 texture.
    EXPECT_EQ(got.Texture2D.MipLevels, 3u);
}

} // namespace
