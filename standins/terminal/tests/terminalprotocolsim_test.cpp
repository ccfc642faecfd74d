/*
 * Tests TerminalProtocolState by feeding it the reports a host would send, built with the
 * TerminalReport helpers. These include mode reports that take each of four headers under direct
 * control, colour runs split into reports through a sink, logo reports, and malformed reports. The
 * tests check the colours shown, the Broken, Ignored and Unknown counters, the strip length chosen
 * from the runs, and the PNG the state draws. The last test runs TermsimPictures_Write on a writer
 * thread while the main thread keeps reading pair.png, to check that every read shows a single
 * moment.
 */
#include "terminalprotocolsim.h"

#include "pngdecode.h"
#include "terminalreportutil.h"
#include "termsimpictures.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <iterator>
#include <set>
#include <thread>
#include <vector>

namespace {

using Report = std::vector<uint8_t>;

// One mode report for a channel, with the three trailing arguments left at zero.
Report ModeReport(int channel, uint8_t mode)
{
    Report r(TerminalReport_Size);
    TerminalReport_BuildMode(r.data(), channel, mode, 0, 0, 0);
    return r;
}

// Collects every report TerminalReport_SendColors produces for the run, each copied into its own
// TerminalReport_Size-byte vector. The sink returns true, so the sender never stops early. How
// many reports a run takes depends on how SendColors splits it.
std::vector<Report> ColorReports(int channel, int start, const std::vector<LedColor>& colors)
{
    std::vector<Report> reports;
    TerminalReportSink sink { [](void* context, const uint8_t* report) {
                                 static_cast<std::vector<Report>*>(context)->emplace_back(
                                     report, report + TerminalReport_Size);
                                 return true;
                             },
        &reports };
    uint8_t buffer[TerminalReport_Size];
    TerminalReport_SendColors(
        buffer, channel, start, colors.data(), static_cast<int>(colors.size()), false, sink);
    return reports;
}

void Feed(TerminalProtocolState& state, const std::vector<Report>& reports)
{
    for (const Report& r : reports)
        state.Apply(r.data(), r.size());
}

// Sends Off then Direct to headers 0 to 3; the first test checks that this leaves all four direct.
void OpenAll(TerminalProtocolState& state)
{
    for (int h = 0; h < 4; ++h) {
        Feed(state, { ModeReport(h, TerminalMode_Off), ModeReport(h, TerminalMode_Direct) });
    }
}

// Gives each LED a distinct colour. For example, Ramp(3, 0x102030) yields 0x102030, 0x102031 and
// 0x102032.
std::vector<LedColor> Ramp(int n, LedColor base)
{
    std::vector<LedColor> colors;
    for (int i = 0; i < n; ++i)
        colors.push_back(base + static_cast<LedColor>(i));
    return colors;
}

TEST(TerminalProtocolSim, ShowsRunsOnHeadersUnderDirectControl)
{
    TerminalProtocolState state;
    EXPECT_FALSE(state.IsDirect(0));
    OpenAll(state);
    for (int h = 0; h < 4; ++h)
        EXPECT_TRUE(state.IsDirect(h)) << h;

    const std::vector<LedColor> colors = Ramp(45, 0x102030);
    Feed(state, ColorReports(2, 5, colors));
    // Leds(2, 5) is expected to be five dark values, while LEDs 5 to 49 carry the 45 ramp colours
    // checked below.
    EXPECT_EQ(state.Leds(2, 5), std::vector<LedColor>(5, 0));
    for (int i = 0; i < 45; ++i)
        EXPECT_EQ(state.Led(2, 5 + i), colors[static_cast<size_t>(i)]) << i;
    // The 45 colours, sent as one run whatever number of reports it took, count as a single run.
    EXPECT_EQ(state.HeaderAt(2).Runs, 1);
    EXPECT_EQ(state.Leds(1, 90), std::vector<LedColor>(90, 0));
    EXPECT_EQ(state.Broken + state.Ignored + state.Unknown, 0);

    // Off leaves direct control dark; colours sent then are not shown.
    Feed(state, { ModeReport(2, TerminalMode_Off) });
    EXPECT_FALSE(state.IsDirect(2));
    // After Off, the whole run is expected to count as one Ignored, and LED 10 keeps its dark
    // value from before.
    Feed(state, ColorReports(2, 0, colors));
    EXPECT_EQ(state.Led(2, 10), 0u);
    EXPECT_EQ(state.Ignored, 1);
}

TEST(TerminalProtocolSim, CutRunsAreCountedAndNotShown)
{
    TerminalProtocolState state;
    OpenAll(state);
    const std::vector<Report> a = ColorReports(0, 0, Ramp(30, 0xAA0000));
    const std::vector<Report> b = ColorReports(1, 0, Ramp(30, 0x00BB00));
    // Interleaves the first two reports of two 30-LED runs on headers 0 and 1, so each run's
    // second report arrives after the other run's first.
    Feed(state, { a[0], b[0], a[1], b[1] });
    EXPECT_EQ(state.Broken, 2) << "each run was cut by the other";
    // The terminal cannot tell a cut tail from a run of its own.
    EXPECT_EQ(state.Led(0, 0), 0u);
    EXPECT_EQ(state.Led(1, 19), 0u);
    // 0xAA0014 is the ramp's value at index 20 (0xAA0000 + 0x14). The tail a[1] is shown at its
    // place as a run of its own, while LED 0 from the cut head stays dark.
    EXPECT_EQ(state.Led(0, 20), 0xAA0014u);

    // A run that skips LEDs is cut too.
    const std::vector<Report> c = ColorReports(3, 0, Ramp(41, 0x0000CC));
    // The 41-LED run is split into at least three reports. Skipping c[1] takes Broken from 2 to 3.
    Feed(state, { c[0], c[2] });
    EXPECT_EQ(state.Broken, 3);
}

TEST(TerminalProtocolSim, LogoAndUnknownReports)
{
    TerminalProtocolState state;
    Report logo(TerminalReport_Size);
    ASSERT_TRUE(TerminalReport_BuildLogo(logo.data(), LogoEffect_Breathing, 7));
    Feed(state, { logo });
    EXPECT_TRUE(state.LogoState().Set);
    EXPECT_EQ(state.LogoState().Mode, TerminalMode_Breathing);
    // 241, 90 and 36 in hex are F1, 5A and 24, which is the text Describe is expected to contain.
    EXPECT_EQ(state.LogoState().Red, 241);
    EXPECT_EQ(state.LogoState().Green, 90);
    EXPECT_EQ(state.LogoState().Blue, 36);
    EXPECT_NE(state.Describe().find("logo: breathing F15A24"), std::string::npos) << state.Describe();

    // Four reports the state must reject, each counted as Unknown: a 64-byte report, one with its
    // first byte changed, one with its second byte changed, and one naming channel 5, beyond
    // headers 0 to 3. Because the mode reports for header 0 were rejected, it stays out of direct
    // control.
    Report shortReport(64, 0);
    shortReport[0] = 0xEC;
    Report wrongId = ModeReport(0, TerminalMode_Direct);
    wrongId[0] = 0xED;
    Report wrongCommand = ModeReport(0, TerminalMode_Direct);
    wrongCommand[1] = 0x41;
    Report wrongChannel = ModeReport(5, TerminalMode_Direct);
    Feed(state, { shortReport, wrongId, wrongCommand, wrongChannel });
    EXPECT_EQ(state.Unknown, 4);
    EXPECT_FALSE(state.IsDirect(0));
}

TEST(TerminalProtocolSim, PictureShowsTheStripsAndTheLogo)
{
    TerminalProtocolState state;
    OpenAll(state);
    Feed(state, ColorReports(1, 0, std::vector<LedColor>(10, 0x00FF00)));
    Report logo(TerminalReport_Size);
    ASSERT_TRUE(TerminalReport_BuildLogo(logo.data(), LogoEffect_Static, 4));
    Feed(state, { logo });

    char folder[MAX_PATH];
    ASSERT_NE(GetTempPathA(MAX_PATH, folder), 0u);
    // The file is read back and deleted before any decoding assertion runs, so a failing check
    // leaves nothing in the temp folder.
    const std::string path = std::string(folder) + "terminalprotocolsim_test.png";
    ASSERT_TRUE(state.WritePng(path));
    std::ifstream file(path, std::ios::binary);
    const std::vector<uint8_t> bytes(
        (std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    file.close();
    DeleteFileA(path.c_str());

    PngPixels picture;
    ASSERT_TRUE(Png_Decode(bytes.data(), bytes.size(), picture));
    // Compares only the low 24 bits, ignoring alpha.
    auto count = [&](uint32_t rgb) {
        int n = 0;
        for (uint32_t p : picture.Argb)
            n += (p & 0xFFFFFF) == rgb;
        return n;
    };
    // More than 400 green pixels for ten LEDs means over 40 pixels per LED. The logo also needs
    // over 400 blue pixels, and no pure red may appear.
    EXPECT_GT(count(0x00FF00), 10 * 40) << "ten green LEDs";
    EXPECT_GT(count(0x0000FF), 400) << "a blue logo";
    EXPECT_EQ(count(0xFF0000), 0);
}

// A strip is drawn with the LEDs its header has: what the frames light, not
// the dark runs that clear a strip up to the longest one (as an edit sends).
TEST(TerminalProtocolSim, StripLengthFollowsTheLitRuns)
{
    const LedColor lit = 0x00A0FF;
    // Ninety values with the first `count` lit and the rest dark, which is the shape of an edit's
    // pattern.
    const auto litOf90 = [&](int count) {
        std::vector<LedColor> c(90, 0);
        std::fill_n(c.begin(), count, lit);
        return c;
    };
    const struct {
        const char* What;
        std::vector<std::pair<int, std::vector<LedColor>>> Runs; // start, colours
        int Length;
    } cases[] = {
        { "nothing sent yet", {}, TerminalProtocolState::DefaultStripLength },
        { "a frame of 25", { { 0, std::vector<LedColor>(25, lit) } }, 25 },
        { "a frame, then all dark up to 90",
            { { 0, std::vector<LedColor>(20, lit) }, { 0, std::vector<LedColor>(90, 0) } }, 20 },
        { "frames of 15, then an edit's pattern lighting 25 of 90",
            { { 0, std::vector<LedColor>(15, lit) }, { 0, litOf90(25) } }, 25 },
        { "frames of 25, then a pattern lighting 15 of 90",
            { { 0, std::vector<LedColor>(25, lit) }, { 0, litOf90(15) } }, 25 },
        { "after the pattern, frames of 15", { { 0, litOf90(25) }, { 0, std::vector<LedColor>(15, lit) } },
            15 },
        { "fewer LEDs from then on",
            { { 0, std::vector<LedColor>(40, lit) }, { 0, std::vector<LedColor>(12, lit) } }, 12 },
        { "a strip sent in two runs",
            { { 0, std::vector<LedColor>(10, lit) }, { 10, std::vector<LedColor>(8, lit) } }, 18 },
    };
    // Each case starts from a fresh state and sends runs to header 0 only, so header 1 must stay
    // at DefaultStripLength.
    for (const auto& c : cases) {
        TerminalProtocolState state;
        OpenAll(state);
        for (const auto& [start, colors] : c.Runs)
            Feed(state, ColorReports(0, start, colors));
        EXPECT_EQ(state.StripLength(0), c.Length) << c.What;
        EXPECT_EQ(state.StripLength(1), TerminalProtocolState::DefaultStripLength)
            << c.What << ": other headers";
    }
}

// A viewer reading pair.png while the pictures of moment after moment are
// written gets, every time, a whole picture whose screen and LEDs show the
// same moment.
TEST(TerminalProtocolSim, PairPictureIsAlwaysOfOneMoment)
{
    // Six distinct colours. The writer uses moments[i % 6], cycling through them twice in its 12
    // writes.
    const LedColor moments[] = { 0xE02020, 0x20E020, 0x2020E0, 0xE0E020, 0x20E0E0, 0xE020E0 };
    constexpr int ScreenWidth = 320, ScreenHeight = 200;
    char temp[MAX_PATH];
    ASSERT_NE(GetTempPathA(MAX_PATH, temp), 0u);
    const std::string folder = std::string(temp) + "termsim_pair_test";
    CreateDirectoryA(folder.c_str(), nullptr);
    const std::string pair = folder + "\\pair.png";
    // Removes any pair.png left from an earlier run, so the reader only ever sees pictures from
    // this run.
    DeleteFileA(pair.c_str());

    TerminalProtocolState layoutState;
    // The layout comes from an empty state. The test relies on the outline's size not changing
    // with the colours sent, and checks the width on each read.
    const TermsimPairLayout layout = TermsimPictures_PairLayout(layoutState, ScreenWidth, ScreenHeight);
    std::atomic<bool> done { false };
    std::atomic<int> written { 0 }, failed { 0 };
    std::thread writer([&] {
        for (int i = 0; i < 12; ++i) {
            const LedColor color = moments[i % 6];
            TerminalProtocolState state;
            OpenAll(state);
            for (int h = 0; h < 4; ++h)
                Feed(state, ColorReports(h, 0, std::vector<LedColor>(15, color)));
            const std::vector<uint32_t> screen(static_cast<size_t>(ScreenWidth) * ScreenHeight, color);
            if (TermsimPictures_Write(folder, state, ScreenWidth, ScreenHeight, screen))
                ++written;
            else
                ++failed;
        }
        done = true;
    });

    int reads = 0, missing = 0, mixed = 0;
    std::set<LedColor> seen;
    // Reads until the writer is done and at least one read has happened. A missing file counts
    // only once a write has succeeded, and ends the loop if the writer has already finished.
    while (!done || reads == 0) {
        // Shared for deleting too, as a viewer on the host holds no lock.
        HANDLE file = CreateFileA(pair.c_str(), GENERIC_READ,
            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            // Wine replaces a file by removing it and renaming the new one: the
            // name is gone for an instant, which shows no picture at all.
            missing += written > 0;
            if (done)
                break;
            continue;
        }
        std::vector<uint8_t> bytes(GetFileSize(file, nullptr));
        DWORD got = 0;
        const BOOL read = ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr);
        CloseHandle(file);
        PngPixels picture;
        ASSERT_TRUE(read && got == bytes.size() && Png_Decode(bytes.data(), bytes.size(), picture))
            << "a whole picture";
        ASSERT_EQ(picture.Width, layout.Width);
        ++reads;
        // The screen's colour is taken from the top-left screen pixel. Each pixel in the LED area
        // then counts as `same` if it matches that colour, or as `other` if it matches a different
        // moment. Background and outline pixels count as neither.
        const LedColor screen
            = picture.Argb[static_cast<size_t>(layout.ScreenY) * layout.Width + layout.ScreenX] & 0xFFFFFF;
        seen.insert(screen);
        int same = 0, other = 0;
        for (int y = layout.LedsY; y < layout.LedsY + layout.LedsHeight; ++y)
            for (int x = layout.LedsX; x < layout.LedsX + layout.LedsWidth; ++x) {
                const LedColor p = picture.Argb[static_cast<size_t>(y) * layout.Width + x] & 0xFFFFFF;
                same += p == screen;
                other += p != screen
                    && std::find(std::begin(moments), std::end(moments), p) != std::end(moments);
            }
        // A read is mixed when no LED pixel has the screen's colour, or when any LED pixel shows
        // another moment.
        mixed += same == 0 || other > 0;
    }
    writer.join();
    for (const char* name : { "\\leds.png", "\\screen.png", "\\pair.png" })
        DeleteFileA((folder + name).c_str());
    RemoveDirectoryA(folder.c_str());

    EXPECT_EQ(failed, 0) << "every write stored its pictures";
    EXPECT_EQ(mixed, 0) << "of " << reads << " reads (and " << missing
                        << " while the name was replaced), pictures whose LEDs are not the screen's moment";
    // Seeing at least two screen colours shows that the reads overlapped the writing.
    EXPECT_GE(seen.size(), 2u) << "the reads met more than one moment";
}

} // namespace
