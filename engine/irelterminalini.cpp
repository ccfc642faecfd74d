#include "irelterminalini.h"

#include "monitorarrangementutil.h"
#include "terminalreportutil.h"

#include <algorithm>
#include <cstring>

namespace {

unsigned HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return static_cast<unsigned>(c - '0');
    if (c >= 'A' && c <= 'F')
        return static_cast<unsigned>(c - 'A' + 10);
    if (c >= 'a' && c <= 'f')
        return static_cast<unsigned>(c - 'a' + 10);
    return 0xFFu;
}

int32_t InRangeOr(int32_t value, int32_t low, int32_t high, int32_t fallback)
{
    return value >= low && value <= high ? value : fallback;
}

} // namespace

void IrelTerminal_LedMapToText(const HeaderSettings& header, char (&text)[IrelTerminal_LedMapTextLength + 1])
{
    static const char digits[] = "0123456789ABCDEF";
    for (int k = 0; k < IrelTerminal_LedMapBytes; ++k) {
        text[2 * k] = digits[header.LedMap[k] >> 4];
        text[2 * k + 1] = digits[header.LedMap[k] & 0x0F];
    }
    text[IrelTerminal_LedMapTextLength] = '\0';
}

bool IrelTerminal_LedMapFromText(HeaderSettings& header, const char* text)
{
    if (!text || std::strlen(text) != IrelTerminal_LedMapTextLength)
        return false;
    for (int k = 0; k < IrelTerminal_LedMapBytes; ++k) {
        const unsigned high = HexDigit(text[2 * k]);
        const unsigned low = HexDigit(text[2 * k + 1]);
        header.LedMap[k] = static_cast<uint8_t>(((high << 4) | low) & 0xFFu);
    }
    return true;
}

void IrelTerminal_CorrectSettings(TerminalSettings& settings)
{
    TerminalSettings defaults;
    IrelTerminal_SettingsInit(defaults);
    const int32_t lastHeader = IrelTerminal_HeaderCount - 1;
    settings.LogoEffect = InRangeOr(settings.LogoEffect, 0, LogoEffect_Off, defaults.LogoEffect);
    settings.LogoColor = InRangeOr(settings.LogoColor, 0, IrelTerminal_LogoColorCount - 1, defaults.LogoColor);
    settings.Monitor = InRangeOr(settings.Monitor, 0, MonitorArrangement_Monitors123, defaults.Monitor);
    settings.StripLeft = InRangeOr(settings.StripLeft, 0, lastHeader, defaults.StripLeft);
    settings.StripTop = InRangeOr(settings.StripTop, 0, lastHeader, defaults.StripTop);
    settings.StripRight = InRangeOr(settings.StripRight, 0, lastHeader, defaults.StripRight);
    settings.StripBottom = InRangeOr(settings.StripBottom, 0, lastHeader, defaults.StripBottom);
    for (HeaderSettings& header : settings.Headers)
        header.LedCount = std::clamp<int32_t>(header.LedCount, 0, IrelTerminal_MaxLedCount);
}
