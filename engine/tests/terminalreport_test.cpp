/*
 * Checks, byte by byte, the fixed-size reports built by TerminalReport_BuildMode,
 * TerminalReport_BuildLogo and TerminalReport_SendColors. The last of these splits a colour run
 * into reports of at most twenty LEDs and hands each one to a TerminalReportSink. RecordingSink
 * receives them through the sink's callback and context pointer, keeps a copy of every report in
 * the order sent, and can make one chosen send fail. Ramp gives colours whose red, green and blue
 * bytes all differ, so a shifted or swapped byte fails a check. Buffers are pre-filled with marker
 * bytes, so any byte a builder leaves unwritten shows up.
 */
#include "terminalreportutil.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using Report = std::array<uint8_t, TerminalReport_Size>;

// Declared ahead so that RecordingSink::Send can use it; the definition follows Ramp.
Report ToReport(const uint8_t* bytes);

struct RecordingSink {
    std::vector<Report> Reports;
    // The default of -1 matches no index, so every send succeeds unless a test sets this.
    int FailAt = -1; // index of the report whose send fails

    // Records every report, the failing one included, so a test can count all attempts; returns
    // false only for the report whose zero-based index equals FailAt.
    static bool Send(void* context, const uint8_t* report)
    {
        auto* self = static_cast<RecordingSink*>(context);
        // Copied at once: the sender fills the same buffer for each report of a run, as the tail
        // test shows.
        self->Reports.push_back(ToReport(report));
        return static_cast<int>(self->Reports.size()) - 1 != self->FailAt;
    }
    // The context is this sink, so the sink must outlive any send made through the returned value.
    TerminalReportSink Sink() { return { Send, this }; }
};

// Colour i has red i + 1, green 100 + i and blue 200 - i, so colour 0 is 0x0164C8. For the runs of
// at most 90 used here, every part stays within 0 to 255 and none carries into the next.
std::vector<LedColor> Ramp(int n)
{
    std::vector<LedColor> colors;
    for (int i = 0; i < n; ++i)
        colors.push_back(0x010000u * static_cast<unsigned>(i + 1) + 0x000100u * static_cast<unsigned>(100 + i)
            + static_cast<unsigned>(200 - i));
    return colors;
}

Report ToReport(const uint8_t* bytes)
{
    Report r;
    std::copy(bytes, bytes + TerminalReport_Size, r.begin());
    return r;
}

Report Zeroes()
{
    Report r {};
    return r;
}

TEST(TerminalReport, ModeReportsAreByteExact)
{
    uint8_t buffer[TerminalReport_Size];
    // Filled with 0xAA so that any byte the builder leaves unwritten differs from the zero the
    // expected report holds there.
    std::fill(buffer, buffer + TerminalReport_Size, 0xAA);
    TerminalReport_BuildMode(buffer, 3, TerminalMode_Direct, 1, 2, 3);
    // Only bytes 0, 1, 2 and 4 are set; the channel goes into byte 2, and the colour arguments 1,
    // 2, 3 appear nowhere.
    Report expected = Zeroes();
    expected[0] = 0xEC;
    expected[1] = 0x3B;
    expected[2] = 3;
    expected[4] = 0xFF;
    EXPECT_EQ(ToReport(buffer), expected) << "direct mode carries no colour";

    // The same buffer is reused, so this build must overwrite bytes 2 and 4 from the first one;
    // colour 9, 9, 9 is again dropped.
    TerminalReport_BuildMode(buffer, 2, TerminalMode_Off, 9, 9, 9);
    expected[2] = 2;
    expected[4] = 0x00;
    EXPECT_EQ(ToReport(buffer), expected);
}

TEST(TerminalReport, LogoPacketOfTheExample)
{
    uint8_t buffer[TerminalReport_Size];
    ASSERT_TRUE(TerminalReport_BuildLogo(buffer, LogoEffect_Breathing, 7));
    Report expected = Zeroes();
    // Bytes 5 to 7 are the red, green and blue of palette entry 7, the 241, 90, 36 of the table in
    // the next test.
    const uint8_t head[] = { 0xEC, 0x3B, 0x04, 0x00, 0x02, 0xF1, 0x5A, 0x24 };
    std::copy(std::begin(head), std::end(head), expected.begin());
    EXPECT_EQ(ToReport(buffer), expected);
}

TEST(TerminalReport, LogoPacketForEveryEffectAndColour)
{
    // Red, green, blue of each palette entry as the user sees it.
    const uint8_t rgb[IrelTerminal_LogoColorCount][3] = {
        { 255, 0, 0 },
        { 255, 255, 0 },
        { 0, 255, 0 },
        { 0, 255, 255 },
        { 0, 0, 255 },
        { 255, 0, 255 },
        { 255, 255, 255 },
        { 241, 90, 36 },
        { 0, 104, 55 },
        { 81, 0, 255 },
        { 158, 0, 93 },
        { 96, 96, 96 },
    };
    // Per effect: the value expected in byte 4, and whether bytes 5 to 7 carry the palette colour;
    // for effects 2 and 3 they stay zero whatever colour is passed.
    const struct {
        int32_t Effect;
        uint8_t Mode;
        bool Coloured;
    } effects[] = { { 0, 0x01, true }, { 1, 0x02, true }, { 2, 0x04, false }, { 3, 0x00, false } };
    for (const auto& e : effects) {
        // Four effects times twelve colours gives 48 builds, each into a buffer pre-filled with
        // 0x77.
        for (int color = 0; color < IrelTerminal_LogoColorCount; ++color) {
            uint8_t buffer[TerminalReport_Size];
            std::fill(buffer, buffer + TerminalReport_Size, 0x77);
            ASSERT_TRUE(TerminalReport_BuildLogo(buffer, e.Effect, color));
            Report expected = Zeroes();
            expected[0] = 0xEC;
            expected[1] = 0x3B;
            expected[2] = 4;
            expected[4] = e.Mode;
            if (e.Coloured) {
                expected[5] = rgb[color][0];
                expected[6] = rgb[color][1];
                expected[7] = rgb[color][2];
            }
            EXPECT_EQ(ToReport(buffer), expected) << "effect " << e.Effect << " colour " << color;
        }
    }
}

TEST(TerminalReport, LogoPacketRefusesValuesOutsideItsTables)
{
    // Effects 4 and -1 and colours 12 and -1 fall outside the four effects and the twelve palette
    // entries.
    const struct {
        int32_t Effect, Color;
    } cases[] = { { 4, 0 }, { -1, 0 }, { 0, 12 }, { 1, -1 } };
    for (const auto& c : cases) {
        // Only byte 0 is 0x55 and the rest are zero; a refused build must not write even the first
        // byte.
        uint8_t buffer[TerminalReport_Size] = { 0x55 };
        EXPECT_FALSE(TerminalReport_BuildLogo(buffer, c.Effect, c.Color)) << c.Effect << "/" << c.Color;
        EXPECT_EQ(buffer[0], 0x55) << "report left untouched";
    }
    uint8_t buffer[TerminalReport_Size];
    EXPECT_TRUE(TerminalReport_BuildLogo(buffer, LogoEffect_ColorCycle, 99))
        << "colour cycle ignores the colour";
}

TEST(TerminalReport, ColourRunsSplitIntoReportsOfTwenty)
{
    // Each case lists the start and count expected in each report, in order. An empty run still
    // sends one report, with count 0 at its start. 40 colours from LED 3 give reports at 3 and 23,
    // and 90 colours give four full reports and one of 10.
    const struct {
        int Count;
        int Start;
        std::vector<int> Starts;
        std::vector<int> Counts;
    } cases[] = {
        { 0, 5, { 5 }, { 0 } },
        { 1, 0, { 0 }, { 1 } },
        { 20, 0, { 0 }, { 20 } },
        { 21, 0, { 0, 20 }, { 20, 1 } },
        { 40, 3, { 3, 23 }, { 20, 20 } },
        { 90, 0, { 0, 20, 40, 60, 80 }, { 20, 20, 20, 20, 10 } },
    };
    for (const auto& c : cases) {
        RecordingSink sink;
        uint8_t buffer[TerminalReport_Size];
        const std::vector<LedColor> colors = Ramp(c.Count);
        EXPECT_TRUE(
            TerminalReport_SendColors(buffer, 2, c.Start, colors.data(), c.Count, false, sink.Sink()));
        ASSERT_EQ(sink.Reports.size(), c.Starts.size()) << c.Count << " colours";
        int led = 0;
        for (size_t r = 0; r < sink.Reports.size(); ++r) {
            const Report& rep = sink.Reports[r];
            const bool last = r + 1 == sink.Reports.size();
            EXPECT_EQ(rep[0], 0xEC);
            EXPECT_EQ(rep[1], 0x40);
            // Byte 2 is the channel, 2 here, with 0x80 added only on the last report of the run.
            EXPECT_EQ(rep[2], last ? 0x82 : 0x02) << "report " << r << " of " << c.Count;
            EXPECT_EQ(rep[3], c.Starts[r]);
            EXPECT_EQ(rep[4], c.Counts[r]);
            // led runs on across reports, so the colours must follow each other with no gap or
            // repeat; each sits at byte 5 + 3i as red, green, blue.
            for (int i = 0; i < c.Counts[r]; ++i, ++led) {
                const LedColor color = colors[static_cast<size_t>(led)];
                EXPECT_EQ(rep[5 + 3 * i], (color >> 16) & 0xFF);
                EXPECT_EQ(rep[6 + 3 * i], (color >> 8) & 0xFF);
                EXPECT_EQ(rep[7 + 3 * i], color & 0xFF);
            }
        }
        // Every colour of the run was checked exactly once.
        EXPECT_EQ(led, c.Count);
    }
}

TEST(TerminalReport, ShortLastReportKeepsTheTailOfTheOneBefore)
{
    RecordingSink sink;
    uint8_t buffer[TerminalReport_Size];
    const std::vector<LedColor> colors = Ramp(21);
    TerminalReport_SendColors(buffer, 0, 0, colors.data(), 21, false, sink.Sink());
    ASSERT_EQ(sink.Reports.size(), 2u);
    const Report& first = sink.Reports[0];
    const Report& second = sink.Reports[1];
    // 21 colours leave one for the second report. Byte 5 holds colour 20's red, while bytes 8
    // onward still hold colours 1 to 19 from the first report, because the buffer is not cleared
    // between reports of a run.
    EXPECT_EQ(second[5], (colors[20] >> 16) & 0xFF);
    for (int b = 8; b < TerminalReport_Size; ++b)
        EXPECT_EQ(second[b], first[b]) << "byte " << b;

    RecordingSink empty;
    // A null pointer with count 0 still sends one report. The buffer still holds the 21-colour
    // run's last report, yet only the header bytes may be non-zero; channel 1 plus the last flag
    // gives 0x81 in byte 2.
    TerminalReport_SendColors(buffer, 1, 0, nullptr, 0, false, empty.Sink());
    ASSERT_EQ(empty.Reports.size(), 1u);
    Report expected = Zeroes();
    expected[0] = 0xEC;
    expected[1] = 0x40;
    expected[2] = 0x81;
    EXPECT_EQ(empty.Reports[0], expected) << "an empty run clears what an earlier run left";
}

TEST(TerminalReport, HighStartBitsGoIntoTheChannelByte)
{
    // Start bits 8 to 10 go into bits 4 to 6 of byte 2, and the low eight bits go into byte 3. For
    // example, 260 = 0x104 gives 0x80 | 0x10 | 1 = 0x91 and 0x04, and 0x7FF puts 0x70 there,
    // giving 0xF3.
    const struct {
        int Channel, Start;
        uint8_t Byte2, Byte3;
    } cases[] = { { 1, 260, 0x91, 0x04 }, { 3, 0x7FF, 0xF3, 0xFF }, { 0, 255, 0x80, 0xFF },
        { 2, 256, 0x92, 0x00 } };
    for (const auto& c : cases) {
        RecordingSink sink;
        uint8_t buffer[TerminalReport_Size];
        const LedColor one = 0x123456;
        TerminalReport_SendColors(buffer, c.Channel, c.Start, &one, 1, false, sink.Sink());
        ASSERT_EQ(sink.Reports.size(), 1u);
        EXPECT_EQ(sink.Reports[0][2], c.Byte2) << "start " << c.Start << " (0x80 marks the last report)";
        EXPECT_EQ(sink.Reports[0][3], c.Byte3);
    }
    // Start 250 crosses 256 in its second report.
    RecordingSink sink;
    uint8_t buffer[TerminalReport_Size];
    const std::vector<LedColor> colors = Ramp(25);
    TerminalReport_SendColors(buffer, 1, 250, colors.data(), 25, false, sink.Sink());
    ASSERT_EQ(sink.Reports.size(), 2u);
    // The first report starts at 250, has no high bits and is not last, so byte 2 is the bare
    // channel. The second starts at 270 = 0x10E, giving 0x91 and 14.
    EXPECT_EQ(sink.Reports[0][2], 0x01);
    EXPECT_EQ(sink.Reports[0][3], 250);
    EXPECT_EQ(sink.Reports[1][2], 0x91);
    EXPECT_EQ(sink.Reports[1][3], 270 - 256);

    RecordingSink at260;
    // 21 colours from 260 need two reports, so the first carries the high bit without the last
    // flag: 0x11.
    TerminalReport_SendColors(buffer, 1, 260, colors.data(), 21, false, at260.Sink());
    ASSERT_EQ(at260.Reports.size(), 2u);
    EXPECT_EQ(at260.Reports[0][2], 0x11);
    EXPECT_EQ(at260.Reports[0][3], 0x04);
}

TEST(TerminalReport, ReversedRunReadsTheColoursBackwards)
{
    const std::vector<LedColor> colors = Ramp(23);
    std::vector<LedColor> backwards(colors.rbegin(), colors.rend());
    RecordingSink forward, reversed;
    uint8_t buffer[TerminalReport_Size];
    // Sending the reversed copy forward is the reference. reversed = true on the original must
    // give the same reports, the first colour sent being the last one of the input.
    TerminalReport_SendColors(buffer, 1, 4, backwards.data(), 23, false, forward.Sink());
    TerminalReport_SendColors(buffer, 1, 4, colors.data(), 23, true, reversed.Sink());
    EXPECT_EQ(reversed.Reports, forward.Reports);
    EXPECT_EQ(reversed.Reports[0][5], (colors[22] >> 16) & 0xFF);
}

TEST(TerminalReport, FailedSendIsReportedAndTheRunCompletes)
{
    // Fails each of the five reports in turn: the call returns false, yet all five reports are
    // still sent.
    for (int failAt = 0; failAt < 5; ++failAt) {
        RecordingSink sink;
        sink.FailAt = failAt;
        uint8_t buffer[TerminalReport_Size];
        const std::vector<LedColor> colors = Ramp(90);
        EXPECT_FALSE(TerminalReport_SendColors(buffer, 0, 0, colors.data(), 90, false, sink.Sink()))
            << "report " << failAt << " failed";
        EXPECT_EQ(sink.Reports.size(), 5u);
    }
}

} // namespace
