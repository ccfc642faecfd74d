/*
 * Drives the monitor edge fill end to end against a recording terminal. The fixture sets up one
 * 320x180 monitor and a terminal whose four headers each have ten LEDs. Each test builds a
 * synthetic frame with coloured bands along the edges and samples it through
 * LedSample_FrameSampler. It then checks the colours each strip shows and the send log, whose
 * entries give terminal, header, start LED, count and whether the run was lit or dark. The colour
 * scales and brightness are globals, so SetUp sets them before any fill and TearDown sets green
 * and blue again afterwards.
 */
#include "ledcolorutil.h"
#include "ledmonitorfill.h"
#include "recordingterminal.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A frame of W x H pixels, grey inside, with the given colour on the five
// lines along each edge (inside the insets), and a row pitch wider than W.
struct Frame {
    // The pitch is 16 pixels wider than a row, and the padding gets the inside colour too. A
    // sampler must therefore step rows by Pitch, not Width, to land on the intended pixels.
    Frame(int32_t w, int32_t h, uint32_t inside = 0xFF202020)
        : Width(w)
        , Height(h)
        , Pitch(w + 16)
    {
        Pixels.assign(static_cast<size_t>(Pitch) * h, inside);
    }
    // Paints the half-open rectangle [left, right) x [top, bottom). The alpha byte is forced on so
    // callers can give colours as 0xRRGGBB.
    void Fill(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t color)
    {
        for (int32_t y = top; y < bottom; ++y)
            for (int32_t x = left; x < right; ++x)
                Pixels[static_cast<size_t>(y) * Pitch + x] = 0xFF000000 | color;
    }
    // The view points into Pixels, so the Frame must outlive any sampler made from it and must not
    // be resized meanwhile.
    LedSampleFrame View() { return { Pixels.data(), Width, Height, Pitch }; }
    int32_t Width, Height, Pitch;
    std::vector<uint32_t> Pixels;
};

class EdgeFill : public EngineLists {
protected:
    void SetUp() override
    {
        // Scales of 100 and full brightness leave sampled colours as the raw box means, as the
        // first test's pure 0xFF0000 shows, so expected values need no table arithmetic.
        EngineLists::SetUp();
        LedMonitor_SetRedScale(100);
        LedMonitor_SetGreenScale(100);
        LedMonitor_SetBlueScale(100);
        LedMonitor_Brightness = 100;
        // Monitors are numbered after the monitor is added and before the terminal is attached.
        Monitor = AddMonitor(0, 320, 180);
        LedStripKernel_NumberMonitors();
        Terminal = AddTerminal("A", 1);
        // Ten LEDs per header on a 320-wide monitor give top and bottom segments of 32 columns; on
        // 180 rows the sides get 18.
        for (int h = 0; h < 4; ++h)
            SetHeaderLeds(Terminal->Settings.Headers[h], 10);
        LedStripKernel_AttachTerminal(Terminal);
        // Cleared so each test's log starts with its own sends, not the attach.
        Log.clear();
    }
    void TearDown() override
    {
        // Green and blue end at 70 and 35 for whatever runs next, the same values
        // NearBlackIsSentDarkAndTheTablesApply sets.
        LedMonitor_SetGreenScale(70);
        LedMonitor_SetBlueScale(35);
        EngineLists::TearDown();
    }
    void FillFrom(Frame& f)
    {
        // The view must stay alive while the sampler built on it is used by the fill.
        LedSampleFrame view = f.View();
        LedMonitor_FillEdges(Monitor, LedSample_FrameSampler(view));
    }
    clLedMonitor* Monitor = nullptr;
    RecordingTerminal* Terminal = nullptr;
};

TEST_F(EdgeFill, EachLedGetsItsSegmentOfItsEdge)
{
    Frame f(320, 180);
    f.Fill(0, 0, 320, 5, 0xFF0000); // top
    f.Fill(96, 0, 128, 5, 0x00FF00); // LED 3 of the top (segment 32)
    f.Fill(0, 175, 320, 180, 0x0000FF); // bottom
    // Painted after the top band, so the corner columns of the top rows end up yellow, not red.
    f.Fill(0, 0, 5, 180, 0xFFFF00); // left, over the corners
    f.Fill(315, 0, 320, 180, 0x00FFFF); // right
    FillFrom(f);
    EXPECT_EQ(Log,
        (EventLog {
            "A send 1 @0 x10 lit", "A send 3 @0 x10 lit", "A send 0 @0 x10 lit", "A send 2 @0 x10 lit" }))
        << "top, bottom, left, right; each strip sent once";
    const LedColor* top = Terminal->Shown[Terminal->Settings.StripTop].data();
    // Green is five yellow columns of 255 over 32: 1275 / 32 = 39.8, truncated to 39 = 0x27.
    EXPECT_EQ(top[0], 0xFF2700u) << "LED 0's box overlaps the left band in 5 of its 32 columns";
    EXPECT_EQ(top[1], 0xFF0000u);
    EXPECT_EQ(top[3], 0x00FF00u);
    EXPECT_EQ(top[8], 0xFF0000u);
    // Red is 27 x 255 / 32 = 215 = 0xD7; green and blue come from the five cyan columns, 5 x 255 /
    // 32 = 39 = 0x27 each.
    EXPECT_EQ(top[9], 0xD72727u) << "27 of 32 columns red, 5 in the right band: truncated means";
    EXPECT_EQ(Terminal->Shown[Terminal->Settings.StripBottom][5], 0x0000FFu);
    EXPECT_EQ(Terminal->Shown[Terminal->Settings.StripLeft][4], 0xFFFF00u);
    EXPECT_EQ(Terminal->Shown[Terminal->Settings.StripRight][4], 0x00FFFFu);
}

TEST_F(EdgeFill, InsetsMoveTheBandsInwards)
{
    Frame f(320, 180, 0xFF000000);
    f.Fill(0, 20, 320, 25, 0x808080);
    f.Fill(0, 155, 320, 160, 0x404040);
    f.Fill(40, 0, 45, 180, 0x202020);
    f.Fill(275, 0, 280, 180, 0x101010);
    // Insets are top, bottom, left, right. A top inset of 20 puts the top band at rows 20..24, and
    // the bottom band sits at 155..159 (180 - 20 - 5). On the sides, 40 gives columns 40..44 on
    // the left and 275..279 on the right. Against the black inside, any box still at the screen
    // edge would read 0.
    LedMonitor_SetInsets(Monitor, { 20, 20, 40, 40 });
    FillFrom(f);
    EXPECT_EQ(Terminal->Shown[Terminal->Settings.StripTop][5], 0x808080u);
    EXPECT_EQ(Terminal->Shown[Terminal->Settings.StripBottom][5], 0x404040u);
    EXPECT_EQ(Terminal->Shown[Terminal->Settings.StripLeft][5], 0x202020u);
    EXPECT_EQ(Terminal->Shown[Terminal->Settings.StripRight][5], 0x101010u);
}

TEST_F(EdgeFill, NearBlackIsSentDarkAndTheTablesApply)
{
    // The near-black grey also fills the bottom band, so the bottom strip shows only the cut-off.
    Frame f(320, 180, 0xFF070707);
    f.Fill(0, 0, 320, 5, 0xFFFFFF);
    // Green 70 turns 255 into 178 = 0xB2 and blue 35 into 89 = 0x59, both truncated, while red
    // stays 0xFF.
    LedMonitor_SetGreenScale(70);
    LedMonitor_SetBlueScale(35);
    FillFrom(f);
    EXPECT_EQ(Terminal->Shown[Terminal->Settings.StripTop][4], 0xFFB259u);
    EXPECT_EQ(Terminal->Shown[Terminal->Settings.StripBottom][4], 0u) << "0x070707 is cut off";
}

TEST_F(EdgeFill, BoxesOutsideTheFrameAreBlack)
{
    // A frame smaller than the monitor: the right and bottom boxes fall outside.
    Frame f(200, 100, 0xFFFFFFFF);
    FillFrom(f);
    EXPECT_NE(Terminal->Shown[Terminal->Settings.StripTop][5], 0u) << "x 160..192 lies inside";
    EXPECT_EQ(Terminal->Shown[Terminal->Settings.StripTop][6], 0u) << "x 192..224 does not";
    EXPECT_EQ(Terminal->Shown[Terminal->Settings.StripRight][0], 0u);
    EXPECT_EQ(Terminal->Shown[Terminal->Settings.StripBottom][0], 0u);
    // Insets deeper than the screen push every box out.
    Frame full(320, 180, 0xFFFFFFFF);
    // Each inset of 400 exceeds both 320 and 180, so every box either starts beyond the frame or
    // begins at a negative coordinate, such as the right box at 320 - 400 - 5 = -85.
    LedMonitor_SetInsets(Monitor, { 400, 400, 400, 400 });
    FillFrom(full);
    // Indexes headers 0..3 directly, so all four strips are checked whichever edge each serves.
    for (int h = 0; h < 4; ++h)
        for (int led = 0; led < 10; ++led)
            EXPECT_EQ(Terminal->Shown[h][led], 0u) << "header " << h << " LED " << led;
}

TEST_F(EdgeFill, TheTailBeyondTheLastSegmentIsNeverSampled)
{
    // With 17 LEDs on 180 rows each segment is 180 / 17 = 10 rows. The boxes end at row 170, so
    // the last ten rows of the left band belong to no LED.
    SetHeaderLeds(Terminal->Settings.Headers[Terminal->Settings.StripLeft], 17);
    // The strips were built from the ten-LED header in SetUp, so they are dropped and rebuilt to
    // take up the new count.
    LedStrip_DropAll(Monitor);
    LedStrip_BuildForRole(Monitor);
    Frame f(320, 180, 0xFF000000);
    f.Fill(0, 170, 5, 180, 0xFFFFFF); // rows 170..179: beyond 17 x 10
    FillFrom(f);
    for (int led = 0; led < 17; ++led)
        EXPECT_EQ(Terminal->Shown[Terminal->Settings.StripLeft][led], 0u) << "LED " << led;
}

TEST_F(EdgeFill, StripsWithoutPositionsAreSentDark)
{
    // With its map cleared the top header still gets a strip, but one without positions. It is
    // sent dark, first, followed by the other three.
    IrelTerminal_LedMapClearAll(Terminal->Settings.Headers[Terminal->Settings.StripTop]);
    LedStrip_DropAll(Monitor);
    LedStrip_BuildForRole(Monitor);
    Log.clear();
    Frame f(320, 180, 0xFFFFFFFF);
    FillFrom(f);
    EXPECT_EQ(Log.front(), "A send 1 @0 x10 dark");
    EXPECT_EQ(Log.size(), 4u);
}

TEST_F(EdgeFill, ClearStripsSendsEachStripDarkOnce)
{
    Frame f(320, 180, 0xFFFFFFFF);
    FillFrom(f);
    Log.clear();
    // Clearing follows the same order as filling: top, bottom, left, right.
    LedMonitor_ClearStrips(Monitor);
    EXPECT_EQ(Log,
        (EventLog { "A send 1 @0 x10 dark", "A send 3 @0 x10 dark", "A send 0 @0 x10 dark",
            "A send 2 @0 x10 dark" }));
}

// What a pass over the strips the terminal lost sends, after one frame
// filled all four (top 1, bottom 3, left 0, right 2) and something befell
// the terminal.
TEST_F(EdgeFill, OnlyTheStripsTheTerminalLostAreSentAgain)
{
    // what names the case for the trace. leftSendFails makes the left send of the setup frame
    // fail, and befall acts on the terminal after that frame. failingInThePass makes sends fail
    // during the resend pass, and resent is the log that pass should produce.
    const struct {
        const char* what;
        bool leftSendFails;
        void (*befall)(RecordingTerminal&);
        bool failingInThePass;
        EventLog resent;
    } cases[] = {
        { "nothing", false, [](RecordingTerminal&) {}, false, {} },
        { "the bottom header reset", false, [](RecordingTerminal& t) { t.ResetHeader(3); }, false,
            { "A send 3 @0 x10 lit" } },
        { "the terminal opened again", false, [](RecordingTerminal& t) { t.Open(); }, false,
            { "A send 1 @0 x10 lit", "A send 3 @0 x10 lit", "A send 0 @0 x10 lit", "A send 2 @0 x10 lit" } },
        { "the left strip's send failed", true, [](RecordingTerminal&) {}, false, { "A send 0 @0 x10 lit" } },
        // One try per pass while it fails, not one per strip.
        { "every send fails since the left one", true, [](RecordingTerminal& t) { t.ResetHeader(2); }, true,
            { "A send 0 @0 x10 lit failed" } },
    };
    Frame f(320, 180, 0xFFFFFFFF);
    LedSampleFrame view = f.View();
    const LedBoxSampler sampler = LedSample_FrameSampler(view);
    // Each case starts with nothing owed, which the last check of the case before enforces.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The edges are filled one at a time so that FailSends can cover the left send alone.
        LedMonitor_FillEdge(Monitor, LedEdge_Top, sampler);
        LedMonitor_FillEdge(Monitor, LedEdge_Bottom, sampler);
        Terminal->FailSends = c.leftSendFails;
        LedMonitor_FillEdge(Monitor, LedEdge_Left, sampler);
        Terminal->FailSends = false;
        LedMonitor_FillEdge(Monitor, LedEdge_Right, sampler);
        c.befall(*Terminal);
        Terminal->FailSends = c.failingInThePass;
        // Whether a resend is owed must agree with whether the pass sends anything.
        EXPECT_EQ(LedMonitor_HasStripToResend(Monitor), !c.resent.empty());
        ClearLog();
        LedMonitor_RefillEdgesToResend(Monitor, sampler);
        EXPECT_EQ(LogNow(), c.resent);
        Terminal->FailSends = false;
        EXPECT_EQ(LedMonitor_HasStripToResend(Monitor), c.failingInThePass) << "what the pass sent is shown";
        LedMonitor_RefillEdgesToResend(Monitor, sampler);
        // With sends working, a second pass clears whatever the failing pass left owed.
        EXPECT_FALSE(LedMonitor_HasStripToResend(Monitor)) << "the terminal working again gets the rest";
    }
}

TEST_F(EdgeFill, StripsNeverSentOrOfALeavingTerminalAreNotSentAgain)
{
    // Opening again after a fill marks every strip for resending, as a case above shows; strips
    // never sent yet are exempt.
    Terminal->Open();
    EXPECT_FALSE(LedMonitor_HasStripToResend(Monitor)) << "strips built and not sent yet owe nothing";
    Frame f(320, 180, 0xFFFFFFFF);
    Terminal->FailSends = true;
    FillFrom(f);
    Terminal->FailSends = false;
    ASSERT_TRUE(LedMonitor_HasStripToResend(Monitor));
    // Once the terminal leaves, strips it owes are no longer counted.
    Terminal->Leave();
    EXPECT_FALSE(LedMonitor_HasStripToResend(Monitor)) << "a leaving terminal is not written to again";
}

} // namespace
