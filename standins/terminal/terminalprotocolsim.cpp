/*
 * Replays terminal output reports into a TerminalProtocolState and renders the result. Apply
 * checks the length and report id, then dispatches on the command byte. Mode commands take effect
 * at once on a header or the logo. Direct-colour reports collect into the single pending run,
 * which ShowRun commits only when a report carrying the last flag arrives. A mode command, a
 * continuation that does not fit or a malformed colour report cuts the open run and counts it as
 * broken. Led, Leds and StripLength read the committed state, and Describe, WritePng and
 * OutlinePixels render it as text or pictures through the Picture helper.
 */
#include "terminalprotocolsim.h"

#include "standinpng.h"
#include "terminalreportutil.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr size_t ReportSize = TerminalReport_Size;
constexpr uint8_t ModeOff = TerminalMode_Off;
constexpr uint8_t ModeStatic = TerminalMode_Static;
constexpr uint8_t ModeBreathing = TerminalMode_Breathing;
constexpr uint8_t ModeColorCycle = TerminalMode_ColorCycle;
constexpr uint8_t ModeDirect = TerminalMode_Direct;

// Packs the colour as 0x00RRGGBB, the form all LED colours are stored and drawn in.
uint32_t Rgb(uint8_t r, uint8_t g, uint8_t b)
{
    return (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) | b;
}

} // namespace

const char* TerminalProtocol_ModeName(uint8_t mode)
{
    switch (mode) {
    case ModeOff:
        return "off";
    case ModeStatic:
        return "static";
    case ModeBreathing:
        return "breathing";
    case ModeColorCycle:
        return "colour cycle";
    case ModeDirect:
        return "direct";
    default:
        return "unknown";
    }
}

void TerminalProtocolState::Apply(const uint8_t* bytes, size_t length)
{
    if (!bytes || length != ReportSize || bytes[0] != TerminalReport_Id) {
        ++Unknown;
        return;
    }
    if (bytes[1] == TerminalCmd_SetMode)
        ApplyMode(bytes);
    else if (bytes[1] == TerminalCmd_DirectColors)
        ApplyColors(bytes);
    else
        ++Unknown;
}

void TerminalProtocolState::Reset()
{
    *this = TerminalProtocolState();
}

void TerminalProtocolState::ApplyMode(const uint8_t* report)
{
    // Every mode report cuts an open colour run, even one for the logo or an unknown channel.
    CutRun();
    const int channel = report[2];
    const uint8_t mode = report[4];
    // The logo's channel number equals HeaderCount, so it must be checked before the range test
    // below.
    if (channel == LogoChannel) {
        LogoLed.Set = true;
        LogoLed.Mode = mode;
        LogoLed.Red = report[5];
        LogoLed.Green = report[6];
        LogoLed.Blue = report[7];
        return;
    }
    if (channel >= HeaderCount) {
        ++Unknown;
        return;
    }
    Header& h = Headers[channel];
    h.Mode = mode;
    if (mode != ModeDirect)
        h.Leds.clear(); // the header leaves direct control dark
}

void TerminalProtocolState::ApplyColors(const uint8_t* report)
{
    // Byte 2 carries the channel in its low nibble and the high part of the start index in bits
    // 4–6; byte 3 is the low part. For example, bits 4–6 equal to 1 with byte 3 at 0x05 give start
    // 261.
    const int channel = report[2] & 0x0F;
    const bool last = (report[2] & TerminalDirect_LastFlag) != 0;
    const int start = (((report[2] >> 4) & 7) << 8) | report[3];
    const int count = report[4];
    if (channel >= HeaderCount || count > TerminalReport_MaxLeds) {
        CutRun();
        ++Unknown;
        return;
    }
    // A continuation must be for the same channel and begin exactly where the previous report
    // ended. Otherwise the old run counts as broken, and this report starts a new one.
    if (Pending.Open && (Pending.Channel != channel || Pending.NextStart != start))
        CutRun();
    if (!Pending.Open) {
        Pending.Open = true;
        Pending.Channel = channel;
        Pending.Colors.clear();
    }
    for (int i = 0; i < count; ++i) {
        const uint8_t* rgb = report + 5 + 3 * i;
        // Pairs are kept in arrival order, so when an LED index repeats, the later colour wins in
        // ShowRun.
        Pending.Colors.emplace_back(start + i, Rgb(rgb[0], rgb[1], rgb[2]));
    }
    Pending.NextStart = start + count;
    if (last)
        ShowRun();
}

void TerminalProtocolState::ShowRun()
{
    Header& h = Headers[Pending.Channel];
    Pending.Open = false;
    // The run is closed before this check, so it ends either way. A run for a header outside
    // direct control is discarded and counted as ignored.
    if (h.Mode != ModeDirect) {
        ++Ignored;
        return;
    }
    for (const auto& [led, color] : Pending.Colors) {
        // Leds grows as needed, and any gap is padded with dark entries.
        if (static_cast<size_t>(led) >= h.Leds.size())
            h.Leds.resize(static_cast<size_t>(led) + 1, 0);
        h.Leds[static_cast<size_t>(led)] = color;
    }
    UpdateLength(h);
    ++h.Runs;
}

// Uses the last pair in arrival order. For example, a run from LED 0 ending lit at LED 19 sets
// Length to 20, even if it was 30 before. A lit run from 10 to 24 raises Length to at least 25. A
// run from 0 to 29 whose LEDs 18–29 are dark raises it to at least 18. This runs after Open is
// cleared, but Colors is still intact.
void TerminalProtocolState::UpdateLength(Header& h) const
{
    if (Pending.Colors.empty())
        return;
    const int end = Pending.Colors.back().first + 1;
    if (Pending.Colors.back().second != 0) {
        h.Length = Pending.Colors.front().first == 0 ? end : std::max(h.Length, end);
        return;
    }
    // A dark tail: only the lit part tells.
    for (auto it = Pending.Colors.rbegin(); it != Pending.Colors.rend(); ++it)
        if (it->second != 0) {
            h.Length = std::max(h.Length, it->first + 1);
            return;
        }
}

void TerminalProtocolState::CutRun()
{
    // Only an open run counts as broken; cutting with nothing pending does nothing.
    if (!Pending.Open)
        return;
    Pending.Open = false;
    ++Broken;
}

bool TerminalProtocolState::IsDirect(int header) const
{
    return header >= 0 && header < HeaderCount && Headers[header].Mode == ModeDirect;
}

uint32_t TerminalProtocolState::Led(int header, int led) const
{
    if (header < 0 || header >= HeaderCount || led < 0)
        return 0;
    const std::vector<uint32_t>& leds = Headers[header].Leds;
    return static_cast<size_t>(led) < leds.size() ? leds[static_cast<size_t>(led)] : 0;
}

int TerminalProtocolState::StripLength(int header) const
{
    // A Length of 0 means no committed run has set the length yet. Headers out of range also get
    // the default.
    if (header < 0 || header >= HeaderCount || Headers[header].Length == 0)
        return DefaultStripLength;
    return Headers[header].Length;
}

std::vector<uint32_t> TerminalProtocolState::Leds(int header, int count) const
{
    std::vector<uint32_t> leds;
    // Led returns 0 for indices out of range, so count can exceed what was shown.
    for (int led = 0; led < count; ++led)
        leds.push_back(Led(header, led));
    return leds;
}

std::string TerminalProtocolState::Describe() const
{
    std::string text;
    char line[64];
    for (int h = 0; h < HeaderCount; ++h) {
        const Header& header = Headers[h];
        std::snprintf(line, sizeof line, "header %d: %s, %d runs:", h, TerminalProtocol_ModeName(header.Mode),
            header.Runs);
        text += line;
        for (uint32_t color : header.Leds) {
            // Each shown LED is listed as six hex digits, in index order.
            std::snprintf(line, sizeof line, " %06X", static_cast<unsigned>(color));
            text += line;
        }
        text += '\n';
    }
    if (LogoLed.Set)
        std::snprintf(line, sizeof line, "logo: %s %02X%02X%02X\n", TerminalProtocol_ModeName(LogoLed.Mode),
            LogoLed.Red, LogoLed.Green, LogoLed.Blue);
    else
        std::snprintf(line, sizeof line, "logo: not set\n");
    text += line;
    return text;
}

namespace {

class Picture {
public:
    Picture(int width, int height, uint32_t background)
        : Width(width)
        , Height(height)
        , Pixels(static_cast<size_t>(width * height), background)
    {
    }

    void Fill(int x, int y, int w, int h, uint32_t color)
    {
        // Rectangles are clipped to the picture, so ones that are negative or hang over the edge
        // are drawn only in part.
        for (int row = std::max(y, 0); row < std::min(y + h, Height); ++row)
            for (int col = std::max(x, 0); col < std::min(x + w, Width); ++col)
                Pixels[static_cast<size_t>(row * Width + col)] = color;
    }

    bool Save(const std::string& path) const { return StandinPng_Write(path, Width, Height, Pixels); }
    const std::vector<uint32_t>& Data() const { return Pixels; }

private:
    int Width;
    int Height;
    std::vector<uint32_t> Pixels;
};

constexpr int Cell = 10;
constexpr int Margin = 8;
// The logo square is as tall as the four header rows: 4 × 14 − 4 = 52 pixels.
constexpr int LogoSize = 4 * (Cell + 4) - 4;
constexpr uint32_t Background = 0x101010;
constexpr uint32_t Socket = 0x303030; // an LED that shows nothing
constexpr uint32_t NotDirect = 0x401010; // band under a header outside direct control

} // namespace

bool TerminalProtocolState::WritePng(const std::string& path) const
{
    // Strips are at least 90 cells wide, even when fewer LEDs have been shown.
    size_t longest = 90;
    for (const Header& h : Headers)
        longest = std::max(longest, h.Leds.size());
    const int stripsX = Margin + LogoSize + Margin;
    // With 90 cells, stripsX is 8 + 52 + 8 = 68, so the width is 68 + 900 + 8 = 976 and the height
    // is 8 + 56 − 4 + 8 = 68.
    const int width = stripsX + static_cast<int>(longest) * Cell + Margin;
    const int height = Margin + HeaderCount * (Cell + 4) - 4 + Margin;
    Picture picture(width, height, Background);

    for (int h = 0; h < HeaderCount; ++h) {
        const int y = Margin + h * (Cell + 4);
        if (!IsDirect(h))
            picture.Fill(stripsX - 2, y - 2, static_cast<int>(longest) * Cell + 2, Cell + 4, NotDirect);
        for (size_t led = 0; led < longest; ++led) {
            const uint32_t color = Led(h, static_cast<int>(led));
            // Cells are two pixels narrower than their pitch to leave gaps, and dark LEDs are
            // drawn as empty sockets.
            picture.Fill(stripsX + static_cast<int>(led) * Cell, y, Cell - 2, Cell, color ? color : Socket);
        }
    }

    const uint32_t logo = Rgb(LogoLed.Red, LogoLed.Green, LogoLed.Blue);
    // A logo that was never set is drawn as off; any mode other than the three below is drawn as
    // an empty socket.
    switch (LogoLed.Set ? LogoLed.Mode : ModeOff) {
    case ModeStatic:
        picture.Fill(Margin, Margin, LogoSize, LogoSize, logo);
        break;
    case ModeBreathing: // full colour inside a dimmed ring
        // Shifting right by 2 quarters each channel; the mask drops bits that crossed into the
        // next channel.
        picture.Fill(Margin, Margin, LogoSize, LogoSize, (logo >> 2) & 0x3F3F3F);
        picture.Fill(Margin + 8, Margin + 8, LogoSize - 16, LogoSize - 16, logo);
        break;
    case ModeColorCycle: {
        const uint32_t bands[] = { 0xFF0000, 0xFFFF00, 0x00FF00, 0x00FFFF, 0x0000FF, 0xFF00FF };
        // The band height rounds up: (52 + 5) / 6 = 9, so the sixth band is clipped to 52 − 45 = 7
        // pixels.
        const int band = (LogoSize + 5) / 6;
        for (int k = 0; k < 6; ++k)
            picture.Fill(Margin, Margin + k * band, LogoSize, std::min(band, LogoSize - k * band), bands[k]);
        break;
    }
    default:
        picture.Fill(Margin, Margin, LogoSize, LogoSize, Socket);
        break;
    }
    return picture.Save(path);
}

namespace {

constexpr int OutlineWidth = 640;
constexpr int OutlineHeight = 400;
constexpr int OutlineBand = 14; // depth of the LED band outside the screen
constexpr int OutlineMargin = 6;
constexpr uint32_t OutlineScreen = 0x1C1C1C;
constexpr uint32_t OutlineFrame = 0x5A5A5A;

// Cells of one strip along a run of pixels: LED i takes the i-th slice.
void FillStrip(Picture& picture, const TerminalProtocolState& state, int header, bool horizontal, int x,
    int y, int length)
{
    const int count = state.StripLength(header);
    for (int led = 0; led < count; ++led) {
        // Slice edges use integer division. With length 640 and 15 LEDs, LED 0 spans 0–42 and LED
        // 1 spans 42–85. Each cell is inset one pixel on both sides but stays at least one pixel
        // wide.
        const int from = length * led / count, to = length * (led + 1) / count;
        const uint32_t color = state.Led(header, led);
        const uint32_t fill = color ? color : Socket;
        if (horizontal)
            picture.Fill(x + from + 1, y, std::max(to - from - 2, 1), OutlineBand, fill);
        else
            picture.Fill(x, y + from + 1, OutlineBand, std::max(to - from - 2, 1), fill);
    }
}

} // namespace

bool TerminalProtocolState::WriteOutlinePng(const std::string& path) const
{
    int width = 0, height = 0;
    const std::vector<uint32_t> pixels = OutlinePixels(width, height);
    return StandinPng_Write(path, width, height, pixels);
}

std::vector<uint32_t> TerminalProtocolState::OutlinePixels(int& width, int& height) const
{
    // The screen starts 6 + 14 + 2 = 22 pixels in, so the picture is 684 × 444.
    const int screenX = OutlineMargin + OutlineBand + 2, screenY = OutlineMargin + OutlineBand + 2;
    width = OutlineWidth + 2 * screenX;
    height = OutlineHeight + 2 * screenY;
    Picture picture(width, height, Background);
    picture.Fill(screenX - 1, screenY - 1, OutlineWidth + 2, OutlineHeight + 2, OutlineFrame);
    picture.Fill(screenX, screenY, OutlineWidth, OutlineHeight, OutlineScreen);
    // The top and left bands lie in the margin; the bottom and right bands start two pixels past
    // the screen, beyond its one-pixel frame.
    FillStrip(picture, *this, 1, true, screenX, OutlineMargin, OutlineWidth);
    FillStrip(picture, *this, 3, true, screenX, screenY + OutlineHeight + 2, OutlineWidth);
    FillStrip(picture, *this, 0, false, OutlineMargin, screenY, OutlineHeight);
    FillStrip(picture, *this, 2, false, screenX + OutlineWidth + 2, screenY, OutlineHeight);
    const uint32_t logo
        = LogoLed.Set && LogoLed.Mode != ModeOff ? Rgb(LogoLed.Red, LogoLed.Green, LogoLed.Blue) : Socket;
    picture.Fill(
        width / 2 - LogoSize / 2, height / 2 - LogoSize / 2, LogoSize, LogoSize, logo ? logo : Socket);
    return picture.Data();
}
