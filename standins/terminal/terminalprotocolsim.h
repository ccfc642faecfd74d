#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// What the terminal shows after the output reports it has received: per
// header its mode and the colours of its LEDs, and the logo LED's effect and
// colour. Colours of a direct-colour run are shown once its last report has
// arrived, so a run cut by another report never shows half.
class TerminalProtocolState {
public:
    static constexpr int HeaderCount = 4;
    static constexpr int LogoChannel = 4;

    struct Header {
        uint8_t Mode = 0x00; // last mode command; 0xFF is direct control
        std::vector<uint32_t> Leds; // shown 0x00RRGGBB colours by LED index; missing ones are dark
        int Runs = 0; // direct-colour runs shown
        int Length = 0; // LEDs of the strip, 0 until known: see StripLength
    };
    struct Logo {
        bool Set = false;
        uint8_t Mode = 0x00;
        uint8_t Red = 0, Green = 0, Blue = 0;
    };

    // One output report as it reaches the terminal.
    void Apply(const uint8_t* bytes, size_t length);
    void Reset();

    bool IsDirect(int header) const;
    uint32_t Led(int header, int led) const;
    // The first count LEDs of a header, dark where nothing was shown.
    std::vector<uint32_t> Leds(int header, int count) const;
    // The LEDs a header's strip has, as its runs tell: a run from LED 0 whose
    // last LED is lit (a frame) ends the strip there, a lit run beyond it
    // lengthens it; of a run with a dark tail (a strip cleared up to the
    // longest one, as an edit's patterns are) only the lit LEDs lengthen it.
    // DefaultStripLength until a run told.
    int StripLength(int header) const;
    static constexpr int DefaultStripLength = 15;
    const Header& HeaderAt(int header) const { return Headers[header]; }
    const Logo& LogoState() const { return LogoLed; }

    int Unknown = 0; // reports the terminal does not understand
    int Ignored = 0; // colour runs for a header that is not under direct control
    int Broken = 0; // runs cut by another report or continued from the wrong LED

    // One line per header and one for the logo.
    std::string Describe() const;
    // A picture of the four strips and the logo LED.
    bool WritePng(const std::string& path) const;
    // The strips drawn around a screen outline as a terminal with the default
    // edges shows them (left header 0, top 1, right 2, bottom 3), LED 0 at the
    // left or top end, with the logo LED in the middle.
    bool WriteOutlinePng(const std::string& path) const;
    // The same picture's pixels (0x00RRGGBB, rows top-down).
    std::vector<uint32_t> OutlinePixels(int& width, int& height) const;

private:
    struct Run {
        bool Open = false;
        int Channel = 0;
        int NextStart = 0;
        std::vector<std::pair<int, uint32_t>> Colors;
    };

    void ApplyMode(const uint8_t* report);
    void ApplyColors(const uint8_t* report);
    void ShowRun();
    void UpdateLength(Header& h) const;
    void CutRun();

    Header Headers[HeaderCount];
    Logo LogoLed;
    Run Pending;
};

const char* TerminalProtocol_ModeName(uint8_t mode);
