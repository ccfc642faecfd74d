#pragma once

#include <cstdint>

// Output reports of the terminal: four LED headers (channels 0 to 3) and the
// logo LED (channel 4), driven only with 65-byte output reports that are
// never answered.

using LedColor = uint32_t; // 0x00RRGGBB

constexpr int TerminalReport_Size = 65;
constexpr uint8_t TerminalReport_Id = 0xEC;
constexpr int TerminalReport_Payload = 2;
constexpr int TerminalReport_MaxLeds = 20;

constexpr uint8_t TerminalCmd_SetMode = 0x3B;
constexpr uint8_t TerminalCmd_DirectColors = 0x40;

constexpr uint8_t TerminalMode_Off = 0x00;
constexpr uint8_t TerminalMode_Static = 0x01;
constexpr uint8_t TerminalMode_Breathing = 0x02;
constexpr uint8_t TerminalMode_ColorCycle = 0x04;
constexpr uint8_t TerminalMode_Direct = 0xFF;

constexpr int TerminalChannel_Logo = 4;
constexpr uint8_t TerminalDirect_LastFlag = 0x80;

// The setting "LogoEffect".
enum LogoEffectKind : int32_t {
    LogoEffect_Static = 0,
    LogoEffect_Breathing = 1,
    LogoEffect_ColorCycle = 2,
    LogoEffect_Off = 3,
};

constexpr int IrelTerminal_LogoColorCount = 12;
// Class-library colours 0x00BBGGRR, indexed by the setting "LogoColor"; the
// logo page draws the same table.
extern const uint32_t IrelTerminal_LogoPalette[IrelTerminal_LogoColorCount];
// The logo page's swatches: each colour dimmed (a disabled swatch) and the
// outline of the selected one; set by hand, not computed from the palette.
extern const uint32_t IrelTerminal_LogoPaletteDim[IrelTerminal_LogoColorCount];
extern const uint32_t IrelTerminal_LogoPaletteBorder[IrelTerminal_LogoColorCount];

// Called once per finished report of a sequence; true when it was written.
struct TerminalReportSink {
    bool (*Send)(void* context, const uint8_t* report);
    void* Context;
};

// Zeroes the report and fills a mode command; the colour is sent only by the
// modes that show one.
void TerminalReport_BuildMode(
    uint8_t* report, int channel, uint8_t mode, uint8_t red, uint8_t green, uint8_t blue);

// The logo packet for a LogoEffect and LogoColor; false (report untouched)
// for an effect outside 0..3 or, for the coloured effects, a colour outside
// the palette.
bool TerminalReport_BuildLogo(uint8_t* report, int32_t effect, int32_t color);

// A run of count colours for LEDs start, start + 1, ... of one header, as
// ceil(count / 20) direct-colour reports (one for count 0), the last one
// flagged. The report buffer is cleared once, so a short last report still
// carries the tail of the one before it, as the terminal expects. Every
// report is sent even after a failed one; the result is false when any send
// failed.
bool TerminalReport_SendColors(uint8_t* report, int channel, int start, const LedColor* colors, int count,
    bool reversed, const TerminalReportSink& sink);
