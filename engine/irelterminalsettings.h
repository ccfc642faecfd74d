#pragma once

#include <cstdint>

constexpr int IrelTerminal_HeaderCount = 4;
constexpr int IrelTerminal_LedMapBytes = 12;
constexpr int IrelTerminal_LedMapBits = IrelTerminal_LedMapBytes * 8;
constexpr int IrelTerminal_MaxLedCount = 90;

struct HeaderSettings {
    int32_t LedCount;
    bool Reverse; // LED 0 sits at the far (right or bottom) end of the edge
    uint8_t LedMap[IrelTerminal_LedMapBytes];
};

// Values from outside the program enter only through the settings-file
// reader, which keeps them in range, so users may index with them unchecked.
struct TerminalSettings {
    bool IsStart;
    int32_t LogoEffect; // 0..3
    int32_t LogoColor; // 0..11
    int32_t Monitor; // 0..6
    int32_t StripLeft; // header index 0..3 for each screen edge
    int32_t StripTop;
    int32_t StripRight;
    int32_t StripBottom;
    HeaderSettings Headers[IrelTerminal_HeaderCount];
};

void IrelTerminal_SettingsInit(TerminalSettings& settings);
void IrelTerminal_SettingsDefaults(TerminalSettings& settings);
void IrelTerminal_HeaderDefaults(HeaderSettings& header);

void IrelTerminal_LedMapSetAll(HeaderSettings& header);
void IrelTerminal_LedMapClearAll(HeaderSettings& header);
bool IrelTerminal_LedMapIsAllOn(const HeaderSettings& header);
// LED indexes outside the map change nothing and test false.
void IrelTerminal_LedMapSet(HeaderSettings& header, int led);
void IrelTerminal_LedMapClear(HeaderSettings& header, int led);
bool IrelTerminal_LedMapTest(const HeaderSettings& header, int led);
