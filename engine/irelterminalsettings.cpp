/*
 * Builds default terminal settings and handles each header's LED map as a bit array with one bit
 * per LED position. SettingsInit also clears IsStart, while SettingsDefaults leaves it alone. The
 * per-LED functions ignore indexes outside the 96-bit map.
 */
#include "irelterminalsettings.h"

#include "bitarrayutil.h"

#include <cstring>

namespace {

constexpr int DefaultLogoEffect = 2; // colour cycle
constexpr int DefaultLedCount = 15;

bool InMap(int led)
{
    return led >= 0 && led < IrelTerminal_LedMapBits;
}

} // namespace

void IrelTerminal_SettingsInit(TerminalSettings& settings)
{
    settings.IsStart = false;
    IrelTerminal_SettingsDefaults(settings);
}

void IrelTerminal_SettingsDefaults(TerminalSettings& settings)
{
    settings.LogoEffect = DefaultLogoEffect;
    settings.LogoColor = 0;
    settings.Monitor = 0;
    settings.StripLeft = 0;
    settings.StripTop = 1;
    settings.StripRight = 2;
    settings.StripBottom = 3;
    for (HeaderSettings& header : settings.Headers)
        IrelTerminal_HeaderDefaults(header);
}

void IrelTerminal_HeaderDefaults(HeaderSettings& header)
{
    header.LedCount = DefaultLedCount;
    header.Reverse = false;
    // Every bit is set, so by default every LED is in use.
    IrelTerminal_LedMapSetAll(header);
}

void IrelTerminal_LedMapSetAll(HeaderSettings& header)
{
    std::memset(header.LedMap, 0xFF, sizeof header.LedMap);
}

void IrelTerminal_LedMapClearAll(HeaderSettings& header)
{
    std::memset(header.LedMap, 0, sizeof header.LedMap);
}

bool IrelTerminal_LedMapIsAllOn(const HeaderSettings& header)
{
    // Only positions below LedCount count. LedCount 90 checks bits 0..89, LedCount 100 is cut to
    // 96 bits, and a count of zero or less has nothing to check.
    int count = header.LedCount;
    if (count <= 0)
        return true;
    if (count > IrelTerminal_LedMapBits)
        count = IrelTerminal_LedMapBits;
    return BitArray_RangeAllSet(header.LedMap, 0, static_cast<uint64_t>(count));
}

void IrelTerminal_LedMapSet(HeaderSettings& header, int led)
{
    if (InMap(led))
        BitArray_Set(header.LedMap, static_cast<uint64_t>(led));
}

void IrelTerminal_LedMapClear(HeaderSettings& header, int led)
{
    if (InMap(led))
        BitArray_Clear(header.LedMap, static_cast<uint64_t>(led));
}

bool IrelTerminal_LedMapTest(const HeaderSettings& header, int led)
{
    return InMap(led) && BitArray_Test(header.LedMap, static_cast<uint64_t>(led));
}
