/*
 * Builds the terminal's 65-byte output reports: mode commands for a header or the logo, and runs
 * of direct colours split into reports of at most 20 LEDs and handed to the caller's sink.
 * BuildLogo turns the logo settings into a mode and a palette colour, then calls BuildMode.
 * SendColors fills LED slots with StoreColor and stamps the header with FinishDirectReport each
 * time 20 are filled and once more at the end. The only state is the caller's buffer, which
 * SendColors reuses for every report of a run.
 */
#include "terminalreportutil.h"

#include <cstring>

const uint32_t IrelTerminal_LogoPalette[IrelTerminal_LogoColorCount] = {
    0x0000FF,
    0x00FFFF,
    0x00FF00,
    0xFFFF00,
    0xFF0000,
    0xFF00FF,
    0xFFFFFF,
    0x245AF1,
    0x376800,
    0xFF0051,
    0x5D009E,
    0x606060,
};

const uint32_t IrelTerminal_LogoPaletteDim[IrelTerminal_LogoColorCount] = {
    0x00004D,
    0x004D4D,
    0x004D00,
    0x4D4D00,
    0x4D0000,
    0x4D004D,
    0x4D4D4D,
    0x0B1B49,
    0x111F00,
    0x4D0018,
    0x1C0030,
    0x1D1D1D,
};

// Entry 6 (white) gets a dark outline, 0x303030; all the others get white.
const uint32_t IrelTerminal_LogoPaletteBorder[IrelTerminal_LogoColorCount] = {
    0xFFFFFF,
    0xFFFFFF,
    0xFFFFFF,
    0xFFFFFF,
    0xFFFFFF,
    0xFFFFFF,
    0x303030,
    0xFFFFFF,
    0xFFFFFF,
    0xFFFFFF,
    0xFFFFFF,
    0xFFFFFF,
};

namespace {

// Byte offsets after the id and command bytes. Byte 3 of a mode report stays zero from the memset.
constexpr int ModeChannel = 2;
constexpr int ModeByte = 4;
constexpr int ModeColor = 5;
// Colours start at byte 5 with three bytes per LED, so 20 LEDs fill exactly 5 + 60 = 65 bytes.
constexpr int DirectChannel = 2;
constexpr int DirectStartLow = 3;
constexpr int DirectCount = 4;
constexpr int DirectColors = 5;

void FinishDirectReport(uint8_t* report, int channel, int start, int count, bool last)
{
    // Bits 8 to 10 of start go to bits 4 to 6 and the channel to the low nibble. For start 300 on
    // channel 2 this gives flags 0x12 and a low byte of 44.
    uint8_t flags = static_cast<uint8_t>(((static_cast<unsigned>(start) >> 8) & 7u) << 4);
    flags |= static_cast<uint8_t>(static_cast<unsigned>(channel) & 0x0Fu);
    if (last)
        flags |= TerminalDirect_LastFlag;
    report[0] = TerminalReport_Id;
    report[1] = TerminalCmd_DirectColors;
    report[DirectChannel] = flags;
    report[DirectStartLow] = static_cast<uint8_t>(static_cast<unsigned>(start) & 0xFFu);
    report[DirectCount] = static_cast<uint8_t>(count);
}

void StoreColor(uint8_t* report, int slot, LedColor color)
{
    uint8_t* rgb = report + DirectColors + 3 * slot;
    rgb[0] = static_cast<uint8_t>(color >> 16);
    rgb[1] = static_cast<uint8_t>(color >> 8);
    rgb[2] = static_cast<uint8_t>(color);
}

} // namespace

void TerminalReport_BuildMode(
    uint8_t* report, int channel, uint8_t mode, uint8_t red, uint8_t green, uint8_t blue)
{
    std::memset(report, 0, TerminalReport_Size);
    report[0] = TerminalReport_Id;
    report[1] = TerminalCmd_SetMode;
    report[ModeChannel] = static_cast<uint8_t>(channel);
    report[ModeByte] = mode;
    // Other modes leave bytes 5 to 7 zero.
    if (mode == TerminalMode_Static || mode == TerminalMode_Breathing) {
        report[ModeColor] = red;
        report[ModeColor + 1] = green;
        report[ModeColor + 2] = blue;
    }
}

bool TerminalReport_BuildLogo(uint8_t* report, int32_t effect, int32_t color)
{
    static const uint8_t modes[]
        = { TerminalMode_Static, TerminalMode_Breathing, TerminalMode_ColorCycle, TerminalMode_Off };
    if (effect < 0 || effect > LogoEffect_Off)
        return false;
    // The range check above keeps effect a valid index into modes.
    const uint8_t mode = modes[effect];
    uint32_t bgr = 0;
    // For colour cycle and off the colour is ignored, so any value passes. For example, colour 7
    // (0x245AF1) gives red 0xF1, green 0x5A and blue 0x24.
    if (mode == TerminalMode_Static || mode == TerminalMode_Breathing) {
        if (color < 0 || color >= IrelTerminal_LogoColorCount)
            return false;
        bgr = IrelTerminal_LogoPalette[color];
    }
    // 0x00BBGGRR: the lowest byte is red.
    TerminalReport_BuildMode(report, TerminalChannel_Logo, mode, static_cast<uint8_t>(bgr),
        static_cast<uint8_t>(bgr >> 8), static_cast<uint8_t>(bgr >> 16));
    return true;
}

bool TerminalReport_SendColors(uint8_t* report, int channel, int start, const LedColor* colors, int count,
    bool reversed, const TerminalReportSink& sink)
{
    // A bad run is sent as a single empty report flagged last.
    if (count < 0 || (count > 0 && !colors))
        count = 0;
    std::memset(report, 0, TerminalReport_Size);
    bool allSent = true;
    int slot = 0;
    // Count 45 yields reports of 20, 20 and 5 LEDs at start, start + 20 and start + 40. When
    // reversed, colours[44] goes first.
    for (int k = 0; k < count; ++k) {
        if (slot == TerminalReport_MaxLeds) {
            FinishDirectReport(report, channel, start, slot, false);
            // Send is called before the && so that a failure never skips later sends.
            allSent = sink.Send(sink.Context, report) && allSent;
            slot = 0;
            start += TerminalReport_MaxLeds;
        }
        StoreColor(report, slot, colors[reversed ? count - 1 - k : k]);
        ++slot;
    }
    FinishDirectReport(report, channel, start, slot, true);
    return sink.Send(sink.Context, report) && allSent;
}
