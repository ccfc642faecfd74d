#include "terminalprotocolsim.h"

#include "pngdecode.h"
#include "terminalreportutil.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <iterator>
#include <vector>

namespace {

using Report = std::vector<uint8_t>;

Report ModeReport(int channel, uint8_t mode)
{
    Report r(TerminalReport_Size);
    TerminalReport_BuildMode(r.data(), channel, mode, 0, 0, 0);
    return r;
}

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

void OpenAll(TerminalProtocolState& state)
{
    for (int h = 0; h < 4; ++h) {
        Feed(state, { ModeReport(h, TerminalMode_Off), ModeReport(h, TerminalMode_Direct) });
    }
}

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
    EXPECT_EQ(state.Leds(2, 5), std::vector<LedColor>(5, 0));
    for (int i = 0; i < 45; ++i)
        EXPECT_EQ(state.Led(2, 5 + i), colors[static_cast<size_t>(i)]) << i;
    EXPECT_EQ(state.HeaderAt(2).Runs, 1);
    EXPECT_EQ(state.Leds(1, 90), std::vector<LedColor>(90, 0));
    EXPECT_EQ(state.Broken + state.Ignored + state.Unknown, 0);

    // Off leaves direct control dark; colours sent then are not shown.
    Feed(state, { ModeReport(2, TerminalMode_Off) });
    EXPECT_FALSE(state.IsDirect(2));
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
    Feed(state, { a[0], b[0], a[1], b[1] });
    EXPECT_EQ(state.Broken, 2) << "each run was cut by the other";
    // The terminal cannot tell a cut tail from a run of its own.
    EXPECT_EQ(state.Led(0, 0), 0u);
    EXPECT_EQ(state.Led(1, 19), 0u);
    EXPECT_EQ(state.Led(0, 20), 0xAA0014u);

    // A run that skips LEDs is cut too.
    const std::vector<Report> c = ColorReports(3, 0, Ramp(41, 0x0000CC));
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
    EXPECT_EQ(state.LogoState().Red, 241);
    EXPECT_EQ(state.LogoState().Green, 90);
    EXPECT_EQ(state.LogoState().Blue, 36);
    EXPECT_NE(state.Describe().find("logo: breathing F15A24"), std::string::npos) << state.Describe();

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
    const std::string path = std::string(folder) + "terminalprotocolsim_test.png";
    ASSERT_TRUE(state.WritePng(path));
    std::ifstream file(path, std::ios::binary);
    const std::vector<uint8_t> bytes(
        (std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    file.close();
    DeleteFileA(path.c_str());

    PngPixels picture;
    ASSERT_TRUE(Png_Decode(bytes.data(), bytes.size(), picture));
    auto count = [&](uint32_t rgb) {
        int n = 0;
        for (uint32_t p : picture.Argb)
            n += (p & 0xFFFFFF) == rgb;
        return n;
    };
    EXPECT_GT(count(0x00FF00), 10 * 40) << "ten green LEDs";
    EXPECT_GT(count(0x0000FF), 400) << "a blue logo";
    EXPECT_EQ(count(0xFF0000), 0);
}

} // namespace
