/*
 * Drives one monitor's LED thread end to end through the scripted DXGI Standin and a
 * RecordingTerminal. SetUp builds the kernel, the monitor and the terminal, and TearDown stops
 * capture before freeing them. Each test starts capture and feeds frames with Push and Bands.
 * LedStripKernel_CaptureTick starts the thread, and the test then reads the shared Log and the
 * terminal's counters. The tests cover the dark reports at start and stop, the colour each edge
 * gets, how much of a frame is read back, and whether stopping or deleting ends the thread and its
 * source before their owners go.
 */
#include "dxgicapturetargetledthread.h"
#include "dxgikernelfun.h"
#include "dxgisourcethread.h"
#include "dxgistandin.h"
#include "ledcolorutil.h"
#include "ledmonitorcapture.h"
#include "recordingterminal.h"

#include <gtest/gtest.h>

namespace {

// One monitor on the stand-in's single output, lit by a recording terminal
// with 15 LEDs on every header; frames come from the script.
class LedThread : public EngineLists {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Standin.Ok()) << "the DXGI stand-in is not loaded";
        Standin.SetScripted(TRUE);
        EngineLists::SetUp();
        // The 100/70/35 scales and full brightness set the colour tables that the first test's
        // expected values come from.
        LedMonitor_SetRedScale(100);
        LedMonitor_SetGreenScale(70);
        LedMonitor_SetBlueScale(35);
        LedMonitor_Brightness = 100;
        ASSERT_TRUE(DxgiKernel_Init());
        Monitor = LedMonitor_New(DxgiOutputFirst());
        ASSERT_NE(Monitor, nullptr);
        ASSERT_TRUE(LedStripKernel_InsertMonitor(Monitor));
        LedStripKernel_NumberMonitors();
        Terminal = AddTerminal("A", 1);
        LedStripKernel_AttachTerminal(Terminal);
        W = Monitor->Width;
        H = Monitor->Height;
    }
    void TearDown() override
    {
        // Capture is stopped first, so no LED thread is still sending to the terminal while the
        // lists and the DXGI kernel are freed.
        LedStripKernel_StopCapture();
        EngineLists::TearDown();
        DxgiKernel_Free();
        Standin.SetScripted(FALSE);
    }
    void Push(const std::vector<uint32_t>& pixels)
    {
        const RECT whole { 0, 0, W, H };
        StandinDxgiFrame f = { S_OK, 0, nullptr, 1, &whole, pixels.data(), UINT(pixels.size()), 0 };
        ASSERT_EQ(Standin.PushFrame(&f), S_OK);
    }
    std::vector<uint32_t> Bands(uint32_t top, uint32_t bottom, uint32_t left, uint32_t right) const
    {
        // Pixels start opaque black, and rows are tested before columns, so the 5 x 5 corners take
        // the top or bottom colour: pixel (2, 2) is top and (2, H-1) is bottom.
        std::vector<uint32_t> px(size_t(W) * H, 0xFF000000);
        for (int32_t y = 0; y < H; ++y)
            for (int32_t x = 0; x < W; ++x) {
                uint32_t& p = px[size_t(y) * W + x];
                if (y < 5)
                    p = 0xFF000000 | top;
                else if (y >= H - 5)
                    p = 0xFF000000 | bottom;
                else if (x < 5)
                    p = 0xFF000000 | left;
                else if (x >= W - 5)
                    p = 0xFF000000 | right;
            }
        return px;
    }
    StandinDxgi Standin;
    clLedMonitor* Monitor = nullptr;
    RecordingTerminal* Terminal = nullptr;
    int32_t W = 0, H = 0;
};

TEST_F(LedThread, AFrameBecomesEdgeColoursBetweenDarkStartAndStop)
{
    LedStripKernel_StartCapture();
    ASSERT_NE(Monitor->LedThread, nullptr);
    EXPECT_EQ(Monitor->LedThread->Handle, nullptr) << "created, not started";
    // The log can be cleared without the lock only because the thread exists but has not started,
    // so nothing else writes to it.
    Log.clear();
    Standin.ResetCounters();
    // From the log order below, the top, bottom, left and right edges land on headers 1, 3, 0 and
    // 2.
    Push(Bands(0xFFFFFF, 0x00FF00, 0xFF0000, 0x070707));
    LedStripKernel_CaptureTick();
    // Eight sends are four dark clears at the start plus four lit strips from the frame.
    ASSERT_TRUE(WaitUntil([&] { return Terminal->Sends >= 8; }))
        << "start clears four strips, one frame fills them";
    // The counters are copied before stopping, so the stop's own work does not change them.
    const StandinDxgiCounters counters = Standin.Counters();
    LedStripKernel_StopCapture();
    EXPECT_EQ(Monitor->LedThread, nullptr);
    EXPECT_EQ(Monitor->TopStrip, nullptr) << "stopping drops the strips";

    // Dark at the thread's start, one frame, dark at the thread's stop, and
    // dark once more as the stop drops the strips.
    ASSERT_EQ(Log.size(), 16u);
    for (int i : { 0, 1, 2, 3, 8, 9, 10, 11, 12, 13, 14, 15 })
        EXPECT_NE(Log[i].find("dark"), std::string::npos) << i << ": " << Log[i];
    EXPECT_EQ(Log[4], "A send 1 @0 x15 lit");
    EXPECT_EQ(Log[5], "A send 3 @0 x15 lit");
    EXPECT_EQ(Log[6], "A send 0 @0 x15 lit");
    EXPECT_EQ(Log[7], "A send 2 @0 x15 lit");
    // Colours as the terminal shows them: white through the 100/70/35 tables,
    // green at 70 %, red whole, and the near-black right edge cut to 0.
    EXPECT_EQ(Terminal->LastLit[1][7], 0xFFB259u);
    EXPECT_EQ(Terminal->LastLit[3][7], 0x00B200u);
    EXPECT_EQ(Terminal->LastLit[0][7], 0xFF0000u);
    EXPECT_EQ(Terminal->LastLit[2][7], 0u);
    // 60 is four strips times 15 LEDs.
    EXPECT_EQ(counters.StagingTexturesCreated, 60u) << "one small copy per LED, nothing more";
    // Maps count whole padded rows (the stand-in pads 5-pixel rows to 256 bytes),
    // yet the boxes stay far below one whole frame.
    EXPECT_LT(counters.BytesMapped, uint64_t(W) * H * 4 / 4) << "only the boxes are read back";
}

TEST_F(LedThread, StillDesktopSendsNothingAfterTheStart)
{
    LedStripKernel_StartCapture();
    Log.clear();
    LedStripKernel_CaptureTick();
    ASSERT_TRUE(WaitUntil([&] { return Terminal->Sends >= 4; }));
    Sleep(300);
    EXPECT_EQ(Terminal->Sends, 4) << "no frame, no reports";
    // The thread is still running here, so this tick must find it and leave it alone.
    LedStripKernel_CaptureTick();
    // A second start would send its four dark reports meanwhile.
    Sleep(300);
    EXPECT_EQ(Terminal->Sends, 4) << "a running thread is not started twice";
}

TEST_F(LedThread, AFrameThatThrowsStopsTheSourceBeforeThePairIsDeleted)
{
    Terminal->ThrowOnLit = true;
    LedStripKernel_StartCapture();
    Push(Bands(0xFFFFFF, 0x00FF00, 0xFF0000, 0x070707));
    LedStripKernel_CaptureTick();
    clDxgiCaptureTargetLedThread* thread = Monitor->LedThread;
    ASSERT_NE(thread, nullptr);
    ASSERT_EQ(WaitForSingleObject(thread->Handle, 10000), WAIT_OBJECT_0)
        << "the exception ended the LED thread";
    // The LED thread has ended: nothing else touches its source now.
    HANDLE source = nullptr;
    // If the source handle is still set, a duplicate keeps it open past StopCapture so it can
    // still be waited on. A null handle leaves source null and passes.
    if (thread->Source->Handle) {
        ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), thread->Source->Handle, GetCurrentProcess(), &source,
            0, FALSE, DUPLICATE_SAME_ACCESS));
    }
    EXPECT_EQ(source, nullptr) << "the LED thread's stop step stopped its source";
    LedStripKernel_StopCapture();
    if (source) {
        EXPECT_EQ(WaitForSingleObject(source, 0), WAIT_OBJECT_0) << "the source ran on after it was deleted";
        CloseHandle(source);
    }
}

TEST_F(LedThread, DeletingAMonitorStopsItsRunningThreadFirst)
{
    LedStripKernel_StartCapture();
    LedStripKernel_CaptureTick();
    ASSERT_TRUE(WaitUntil([&] { return Terminal->Sends >= 4; }));
    // The duplicate keeps the thread handle usable after the monitor, and with it LedThread, is
    // deleted.
    HANDLE thread = nullptr;
    ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), Monitor->LedThread->Handle, GetCurrentProcess(), &thread,
        0, FALSE, DUPLICATE_SAME_ACCESS));
    ClearLog();
    LedStripKernel_RemoveMonitor(Monitor);
    Monitor = nullptr;
    // With a zero timeout, RemoveMonitor must have waited for the thread to end before returning.
    EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_OBJECT_0)
        << "the thread has ended before its monitor went";
    CloseHandle(thread);
    EXPECT_EQ(Log.size(), 4u) << "the thread's stop sent the strips dark while they still existed";
}

} // namespace
