// The end-to-end tests' judge of a terminal's report stream: what it shows
// comes from the whole stream, and what was sent after some report counts
// colours re-sent to headers that were put in direct mode before it.
#include "terminalstream.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TerminalSimulator::Report Mode(int channel, uint8_t mode)
{
    std::vector<uint8_t> b(TerminalReport_Size, 0);
    b[0] = TerminalReport_Id;
    b[1] = TerminalCmd_SetMode;
    b[2] = uint8_t(channel);
    b[4] = mode;
    return { 0, b, 0.0, 0 };
}

// One report of count LEDs of one colour from LED 0, the last of its run.
TerminalSimulator::Report Colours(int channel, int count, uint32_t colour)
{
    std::vector<uint8_t> b(TerminalReport_Size, 0);
    b[0] = TerminalReport_Id;
    b[1] = TerminalCmd_DirectColors;
    b[2] = uint8_t(channel | TerminalDirect_LastFlag);
    b[4] = uint8_t(count);
    for (int i = 0; i < count; ++i) {
        b[5 + 3 * i] = uint8_t(colour >> 16);
        b[6 + 3 * i] = uint8_t(colour >> 8);
        b[7 + 3 * i] = uint8_t(colour);
    }
    return { 0, b, 0.0, 0 };
}

// An open (every header off, then direct) and a red run on header 1.
TerminalReports OpenedAndRed()
{
    TerminalReports reports;
    for (int h = 0; h < TerminalProtocolState::HeaderCount; ++h) {
        reports.push_back(Mode(h, TerminalMode_Off));
        reports.push_back(Mode(h, TerminalMode_Direct));
    }
    reports.push_back(Colours(1, 15, 0xFF0000));
    return reports;
}

TEST(TerminalStream, ColoursResentWithoutModeCommandsAreShownAndCountedSince)
{
    TerminalReports reports = OpenedAndRed();
    const size_t resentAt = reports.size();
    reports.push_back(Colours(1, 7, 0x00FF00));

    const TerminalProtocolState shown = TerminalStream_Shown(reports);
    EXPECT_EQ(shown.Led(1, 0), 0x00FF00u) << shown.Describe();
    EXPECT_EQ(shown.Led(1, 7), 0xFF0000u) << "beyond the re-sent run the earlier colours stay";
    const TerminalSent sent = TerminalStream_SentSince(reports, resentAt);
    EXPECT_EQ(sent.Reports, 1);
    EXPECT_EQ(sent.ColourReports, 1);
    EXPECT_EQ(sent.Runs[1], 1) << "the run was shown on a header in direct mode from before";
    EXPECT_EQ(sent.AllRuns(), 1);
    EXPECT_EQ(sent.DirectResets, 0);
    EXPECT_FALSE(sent.Reopened());
}

TEST(TerminalStream, WhatWasSentSinceAReport)
{
    const TerminalReports reports = OpenedAndRed();
    struct Case {
        const char* what;
        size_t from;
        int resets;
        bool reopened;
        int runs;
    };
    const Case cases[] = {
        { "the whole stream", 0, 4, true, 1 },
        { "from the last header's direct mode", 7, 1, false, 1 },
        { "the run alone", 8, 0, false, 1 },
        { "past the end", 9, 0, false, 0 },
        { "far past the end", 100, 0, false, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TerminalSent sent = TerminalStream_SentSince(reports, c.from);
        EXPECT_EQ(sent.DirectResets, c.resets);
        EXPECT_EQ(sent.Reopened(), c.reopened);
        EXPECT_EQ(sent.Runs[1], c.runs);
        EXPECT_EQ(sent.Reports, int(c.from < reports.size() ? reports.size() - c.from : 0));
    }
}

// Plugged in again, a terminal starts with every header off: colours before
// its new open are not shown, and the modes from before its power-up are gone.
TEST(TerminalStream, APowerUpStartsWithEveryHeaderOff)
{
    TerminalReports reports = OpenedAndRed();
    const size_t pluggedAt = reports.size();
    reports.push_back(Colours(1, 15, 0x0000FF));

    const TerminalProtocolState shown = TerminalStream_Shown(reports, pluggedAt);
    EXPECT_FALSE(shown.IsDirect(1));
    EXPECT_EQ(shown.Led(1, 0), 0u) << shown.Describe();
    EXPECT_EQ(shown.Ignored, 1);
    const TerminalSent sent = TerminalStream_SentSince(reports, pluggedAt, pluggedAt);
    EXPECT_EQ(sent.ColourReports, 1) << "the colours reached the terminal";
    EXPECT_EQ(sent.Runs[1], 0) << "but it showed none of them";

    const TerminalSent before = TerminalStream_SentSince(reports, 0, pluggedAt);
    EXPECT_EQ(before.DirectResets, 4) << "the reports before the power-up still count as sent";
    EXPECT_EQ(before.Runs[1], 0);
}

} // namespace
