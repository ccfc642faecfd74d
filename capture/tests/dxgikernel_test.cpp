/*
 * Tests the DXGI kernel: log formatting, listing of adapters and outputs under a layout the
 * fixture sets, rescans after the layout changes, and failures during init. It also covers D3D11
 * devices made by adapter or by index, staging copies of a texture box, and drawing an output to a
 * device context. In the layouts, commas split adapters and each letter is an output, 'a' attached
 * and 'd' detached, while '!' makes adapter enumeration fail.
 */
#include "capture_fixture.h"
#include "dxgid3dutil.h"
#include "dxgidrawutil.h"

#include <wrl/client.h>

using Microsoft::WRL::ComPtr;

namespace {

class DxgiKernel : public ::testing::Test {
protected:
    // Runs even when an assertion stops a test early, so each test starts with its own
    // DxgiKernel_Init.
    void TearDown() override { DxgiKernel_Free(); }
};

TEST(DxgiLog, HresultsAreFormattedInTwoForms)
{
    struct {
        HRESULT hr;
        const char* text;
    } cases[] = {
        { E_INVALIDARG, "Step fail - E_INVALIDARG(80070057)" },
        { E_FAIL, "Step fail - (80004005)" },
        { DXGI_ERROR_ACCESS_LOST, "Step fail - (887A0026)" },
        { S_OK, "Step fail - (00000000)" },
    };
    // Names known to the formatter come before the hex code; other values, S_OK included, show
    // only eight hex digits in parentheses.
    for (const auto& c : cases)
        EXPECT_EQ(clDxgiLog::Format("Step fail", c.hr), c.text);
    clDxgiLog disabled;
    EXPECT_EQ(disabled.Enabled, 0) << "the application's sink starts switched off";
    disabled.Log("silent", E_FAIL); // would block on a message box if it showed one
}

TEST_F(DxgiKernel, ScanListsAttachedOutputsInAdapterOrder)
{
    LayoutScope layout("aa,da");
    std::shared_ptr<LogRecord> log = InstallRecordingLog();
    ASSERT_TRUE(DxgiKernel_Init());
    EXPECT_TRUE(log->Copy().empty());
    std::vector<clDxgiOutput*> outputs = ListedOutputs();
    ASSERT_EQ(outputs.size(), 3u) << "the detached output is not listed";
    // The second adapter's attached output keeps index 1, its place on the adapter, even though it
    // is the only output listed for that adapter.
    const int32_t adapterOf[] = { 0, 0, 1 }, indexOf[] = { 0, 1, 1 };
    for (size_t i = 0; i < outputs.size(); ++i) {
        EXPECT_EQ(outputs[i]->AdapterIndex, adapterOf[i]) << i;
        EXPECT_EQ(outputs[i]->OutputIndex, indexOf[i]) << i;
        EXPECT_TRUE(outputs[i]->Desc.AttachedToDesktop);
        clDxgiAdapter* adapter = DxgiAdapterFind(outputs[i]->AdapterIndex);
        ASSERT_NE(adapter, nullptr);
        EXPECT_EQ(adapter->AdapterIndex, outputs[i]->AdapterIndex);
    }
    EXPECT_EQ(DxgiAdapterFind(2), nullptr);
    RECT all;
    ASSERT_TRUE(DxgiGetDesktopRect(&all));
    const RECT screen = StandinDxgi_OutputsArea();
    EXPECT_TRUE(EqualRect(&all, &screen));
    // The second listed output starts one third of the way across the whole area.
    const RECT third = DxgiOutputDesktopRect(outputs[1]);
    EXPECT_EQ(third.left, screen.right / 3);

    // A display change rescans into the cleared lists.
    DxgiListsClear();
    EXPECT_EQ(DxgiOutputFirst(), nullptr);
    // With the lists cleared, there is no first output and no desktop rectangle until DxgiScan
    // runs again.
    EXPECT_FALSE(DxgiGetDesktopRect(&all));
    ASSERT_TRUE(DxgiScan());
    EXPECT_EQ(ListedOutputs().size(), 3u);
}

// The adapter index of each listed output.
std::vector<int32_t> ListedAdapterIndexes()
{
    std::vector<int32_t> indexes;
    for (clDxgiOutput* o : ListedOutputs())
        indexes.push_back(o->AdapterIndex);
    return indexes;
}

// A wake, a dock or a driver update changes the adapters between two scans:
// the display change's rescan and the restart after a resume both list the
// set there is now, however long the process has kept its factory.
TEST_F(DxgiKernel, AScanAfterTheAdaptersChangedListsTheNewSet)
{
    struct {
        const char* what;
        const char* before;
        const char* after;
        std::vector<int32_t> adapterOf; // of each output listed after the change
    } cases[] = {
        { "a docked adapter", "a", "a,a", { 0, 1 } },
        { "an adapter gone", "a,a", "a", { 0 } },
        { "an output plugged in", "a", "aa", { 0, 0 } },
        { "an output attached", "a,d", "a,a", { 0, 1 } },
        { "the first adapter gone, the second now first", "d,aa", "aa", { 0, 0 } },
    };
    enum class Path { Rescan, Restart };
    for (const auto& c : cases) {
        for (Path path : { Path::Rescan, Path::Restart }) {
            SCOPED_TRACE(std::string(c.what) + (path == Path::Rescan ? ", display change" : ", restart"));
            LayoutScope layout(c.before);
            ASSERT_TRUE(DxgiKernel_Init());
            // The layout changes only after init, so only a later scan or init can see the new
            // set.
            SetEnvironmentVariableA(STANDIN_DXGI_OUTPUTS_VAR, c.after);
            if (path == Path::Rescan) {
                DxgiListsClear();
                ASSERT_TRUE(DxgiScan());
            } else {
                DxgiKernel_Free();
                ASSERT_TRUE(DxgiKernel_Init());
            }
            EXPECT_EQ(ListedAdapterIndexes(), c.adapterOf);
            for (int32_t index : c.adapterOf)
                EXPECT_NE(DxgiAdapterFind(index), nullptr) << "adapter " << index;
            ComPtr<ID3D11Device> device;
            ComPtr<ID3D11DeviceContext> context;
            // For "an adapter gone" this is index 1, which existed before the change, so NOT_FOUND
            // shows that devices are looked up in the new set.
            const int32_t last = c.adapterOf.back() + 1;
            EXPECT_EQ(Dxgi_D3D11CreateDevice(last, &device, &context), DXGI_ERROR_NOT_FOUND)
                << "the capture threads' devices come from the new set too";
            // Freed inside the loop so each case and path starts from its own init.
            DxgiKernel_Free();
        }
    }
}

TEST_F(DxgiKernel, NoAttachedOutputGivesNoDesktop)
{
    LayoutScope layout("d");
    ASSERT_TRUE(DxgiKernel_Init());
    EXPECT_EQ(DxgiOutputFirst(), nullptr);
    RECT r;
    EXPECT_FALSE(DxgiGetDesktopRect(&r));
}

TEST_F(DxgiKernel, FailedInitKeepsItsSinkAndPartialListForTheNextInit)
{
    // No sink at the start, so the non-null sink checked after the failure was installed by the
    // failing init.
    Dxgi_SetLogSink(nullptr);
    {
        // The first adapter is found before enumeration fails; this layout applies only inside the
        // block.
        LayoutScope layout("a,!");
        EXPECT_FALSE(DxgiKernel_Init());
    }
    clCustomDxgiLog* sink = Dxgi_LogSink();
    ASSERT_NE(sink, nullptr) << "the sink stays installed after a failure";
    EXPECT_EQ(ListedOutputs().size(), 0u) << "outputs are scanned only after all adapters";
    EXPECT_NE(DxgiAdapterFirst(), nullptr) << "adapters found before the failure stay listed";
    ASSERT_TRUE(DxgiKernel_Init());
    EXPECT_EQ(Dxgi_LogSink(), sink) << "the next start reuses the sink";
    EXPECT_EQ(ListedOutputs().size(), 1u) << "nothing listed twice";
}

TEST_F(DxgiKernel, FailedAdapterEnumerationIsLogged)
{
    LayoutScope layout("a,!");
    std::shared_ptr<LogRecord> log = InstallRecordingLog();
    EXPECT_FALSE(DxgiKernel_Init());
    std::vector<LogEntry> entries = log->Copy();
    ASSERT_EQ(entries.size(), 1u);
    // Exactly one entry, naming the step and carrying the E_FAIL of the failed enumeration.
    EXPECT_EQ(entries[0].message, "DxgiScanAdapters - EnumAdapters fail");
    EXPECT_EQ(entries[0].hr, E_FAIL);
}

TEST_F(DxgiKernel, DevicesByAdapterAndByIndex)
{
    LayoutScope layout("a,a");
    std::shared_ptr<LogRecord> log = InstallRecordingLog();
    ASSERT_TRUE(DxgiKernel_Init());
    ComPtr<ID3D11Device> device;
    ComPtr<ID3D11DeviceContext> context;
    D3D_FEATURE_LEVEL level {};
    // Creating from an adapter pointer accepts a null context and reports the feature level it
    // got.
    ASSERT_EQ(Dxgi_D3D11CreateDevice(DxgiAdapterFind(1)->Adapter, &device, nullptr, &level), S_OK);
    EXPECT_EQ(level, D3D_FEATURE_LEVEL_11_1) << "the highest of the seven levels";
    device.Reset();
    EXPECT_EQ(Dxgi_D3D11CreateDevice(int32_t(1), &device, &context), S_OK);
    EXPECT_NE(context, nullptr);
    device.Reset();
    context.Reset();
    EXPECT_EQ(Dxgi_D3D11CreateDevice(int32_t(-1), &device, &context), S_OK) << "the default adapter";
    EXPECT_TRUE(log->Copy().empty());
    device.Reset();
    // Index 7 is past both adapters: the call returns NOT_FOUND and logs one enumeration failure,
    // where the earlier calls logged nothing.
    EXPECT_EQ(Dxgi_D3D11CreateDevice(int32_t(7), &device, &context), DXGI_ERROR_NOT_FOUND);
    EXPECT_EQ(log->Count("Dxgi_D3D11CreateDevice - EnumAdapters1 fail"), 1u);
}

TEST_F(DxgiKernel, StagingCopyOfABox)
{
    std::shared_ptr<LogRecord> log = InstallRecordingLog();
    ASSERT_TRUE(DxgiKernel_Init());
    ComPtr<ID3D11Device> device;
    ComPtr<ID3D11DeviceContext> context;
    ASSERT_EQ(Dxgi_D3D11CreateDevice(int32_t(0), &device, &context), S_OK);
    const UINT w = 32, h = 16;
    std::vector<uint32_t> px(w * h);
    for (UINT i = 0; i < px.size(); ++i)
        px[i] = 0xFF000000u | (i * 2654435761u >> 8);
    D3D11_TEXTURE2D_DESC desc = { w, h, 1, 1, DXGI_FORMAT_B8G8R8A8_UNORM, { 1, 0 }, D3D11_USAGE_DEFAULT,
        D3D11_BIND_SHADER_RESOURCE, 0, 0 };
    D3D11_SUBRESOURCE_DATA init = { px.data(), w * 4, 0 };
    ComPtr<ID3D11Texture2D> texture;
    ASSERT_EQ(device->CreateTexture2D(&desc, &init, &texture), S_OK);

    ComPtr<IDXGISurface> surface;
    // The box from (20, 3) to (25, 11), with right and bottom excluded, gives a 5 x 8 surface
    // whose pixel (x, y) is source pixel (20 + x, 3 + y).
    const D3D11_BOX box = { 20, 3, 0, 25, 11, 1 };
    ASSERT_EQ(Dxgi_CopySurfaceCreate(device.Get(), context.Get(), texture.Get(), box, &surface), S_OK);
    DXGI_SURFACE_DESC sd;
    ASSERT_EQ(surface->GetDesc(&sd), S_OK);
    EXPECT_EQ(sd.Width, 5u);
    EXPECT_EQ(sd.Height, 8u);
    DXGI_MAPPED_RECT mapped;
    ASSERT_EQ(surface->Map(&mapped, DXGI_MAP_READ), S_OK);
    for (UINT y = 0; y < 8; ++y)
        for (UINT x = 0; x < 5; ++x)
            ASSERT_EQ(
                reinterpret_cast<uint32_t*>(mapped.pBits + y * mapped.Pitch)[x], px[(3 + y) * w + 20 + x]);
    surface->Unmap();

    ComPtr<IDXGISurface> none;
    // Left equals right, so the box has zero width; the staging texture cannot be made, and the
    // call returns E_INVALIDARG and logs once.
    const D3D11_BOX empty = { 4, 0, 0, 4, 5, 1 };
    EXPECT_EQ(Dxgi_CopySurfaceCreate(device.Get(), context.Get(), texture.Get(), empty, &none), E_INVALIDARG);
    EXPECT_EQ(log->Count("Dxgi_CopySurfaceCreate - CreateTexture2D fail"), 1u);
}

// A 32-bit top-down bitmap selected into a memory DC.
struct Canvas {
    Canvas(int w, int h)
        : width(w)
    {
        BITMAPINFO info = {};
        // Negative height makes the DIB top-down, so At can index row y as y * width.
        info.bmiHeader = { sizeof info.bmiHeader, w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0 };
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits), nullptr, 0);
        old = SelectObject(dc, bitmap);
    }
    ~Canvas()
    {
        // The old object goes back into the DC before the bitmap is deleted.
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    // Masks off the alpha byte so pixels compare with 0xRRGGBB colours such as 0xE01010.
    uint32_t At(int x, int y) const { return bits[y * width + x] & 0xFFFFFF; }
    int width;
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
    uint32_t* bits = nullptr;
};

// Paints the left half of the client area red and the right half blue, with the edge at right / 2.
LRESULT CALLBACK TwoColourProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg != WM_PAINT)
        return DefWindowProcA(hwnd, msg, wp, lp);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT c;
    GetClientRect(hwnd, &c);
    RECT left = { 0, 0, c.right / 2, c.bottom }, right = { c.right / 2, 0, c.right, c.bottom };
    HBRUSH red = CreateSolidBrush(RGB(0xE0, 0x10, 0x10)), blue = CreateSolidBrush(RGB(0x10, 0x20, 0xD0));
    FillRect(dc, &left, red);
    FillRect(dc, &right, blue);
    DeleteObject(red);
    DeleteObject(blue);
    EndPaint(hwnd, &ps);
    return 0;
}

// Dispatches messages ten times with 10 ms pauses, giving the window time to paint before the
// output is captured.
void Pump()
{
    for (int i = 0; i < 10; ++i) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        Sleep(10);
    }
}

TEST_F(DxgiKernel, OutputDrawsToADeviceContextCopiedOrStretched)
{
    LayoutScope layout("aa");
    ASSERT_TRUE(DxgiKernel_Init());
    std::vector<clDxgiOutput*> outputs = ListedOutputs();
    ASSERT_EQ(outputs.size(), 2u);
    const RECT out = DxgiOutputDesktopRect(outputs[1]);
    const int ow = out.right - out.left, oh = out.bottom - out.top;

    WNDCLASSA wc = {};
    wc.lpfnWndProc = TwoColourProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "DxgiTwoColour";
    RegisterClassA(&wc);
    // 200 x 200 inside the second output, red on the left, blue on the right.
    const int wx = out.left + 100, wy = 200;
    HWND window = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, wc.lpszClassName, "",
        WS_POPUP | WS_VISIBLE, wx, wy, 200, 200, nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(window, nullptr);
    Pump();

    // At full size the window spans output x 100 to 300 with its edge at 200, so x 199 is red and
    // x 200 is blue.
    Canvas same(ow, oh);
    Dxgi_OutputDrawToDC(outputs[1], same.dc, 0, 0, ow, oh);
    EXPECT_EQ(same.At(100 + 50, 300), 0xE01010u) << "copied one to one";
    EXPECT_EQ(same.At(100 + 150, 300), 0x1020D0u);
    EXPECT_EQ(same.At(100 + 99, 300), 0xE01010u);
    EXPECT_EQ(same.At(100 + 100, 300), 0x1020D0u) << "the colour edge stays in place";

    // At half size the window spans x 50 to 150, so x 75 is red and x 125 is blue.
    Canvas half(ow / 2, oh / 2);
    Dxgi_OutputDrawToDC(outputs[1], half.dc, 0, 0, ow / 2, oh / 2);
    EXPECT_EQ(half.At(50 + 25, 150), 0xE01010u) << "stretched to half size";
    EXPECT_EQ(half.At(50 + 75, 150), 0x1020D0u);

    EXPECT_FALSE(Dxgi_OutputDrawToWindow(outputs[1], nullptr));
    DestroyWindow(window);
    Pump();
}

} // namespace
