/*
 * Stores a terminal's settings in INI files and reads them back. The on/off switch "IsStart" lives
 * in the main INI file; everything else lives in the terminal's named section of the terminal INI
 * file. The integer fields go through one table of member pointers, so reading and writing use the
 * same keys in the same order. Each header's keys carry its 1-based number, and its LED map is
 * stored as hex text. Reads fetch the whole section once and then correct out-of-range values.
 * Writes collect name/key/value triples and store them in one call, returning a system error code.
 */
#include "irelterminalini.h"

#include "appsetupiniutil.h"
#include "bcinifileutila.h"
#include "monitorarrangementutil.h"
#include "terminalreportutil.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// Gives 0xFF for any non-hex character, so the caller's nibble arithmetic turns a bad digit into
// set bits.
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

// Both bounds are inclusive; a value outside them is replaced whole, not clamped.
int32_t InRangeOr(int32_t value, int32_t low, int32_t high, int32_t fallback)
{
    return value >= low && value <= high ? value : fallback;
}

// The system error of a write that did not store, so the caller can tell the
// user why; 0 for one that did.
DWORD WriteError(bool written)
{
    if (written)
        return 0;
    const DWORD error = GetLastError();
    // A failed write can leave the last error at 0, so ERROR_WRITE_FAULT keeps the result non-zero
    // and the caller still sees the failure.
    return error ? error : ERROR_WRITE_FAULT;
}

} // namespace

// Byte k fills characters 2k and 2k+1, high nibble first; for example a byte 0x0F becomes "0F".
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
    // The exact length check comes before the loop, so the loop never reads past the terminator. A
    // null text is refused the same way.
    if (!text || std::strlen(text) != IrelTerminal_LedMapTextLength)
        return false;
    for (int k = 0; k < IrelTerminal_LedMapBytes; ++k) {
        const unsigned high = HexDigit(text[2 * k]);
        const unsigned low = HexDigit(text[2 * k + 1]);
        // With "3A", high 3 and low 10 give 0x3A. With "G1", 0xFF0 | 1 is masked down to 0xF1.
        header.LedMap[k] = static_cast<uint8_t>(((high << 4) | low) & 0xFFu);
    }
    return true;
}

void IrelTerminal_CorrectSettings(TerminalSettings& settings)
{
    // Fallbacks come from freshly built defaults, not from the caller's struct.
    TerminalSettings defaults;
    IrelTerminal_SettingsInit(defaults);
    const int32_t lastHeader = IrelTerminal_HeaderCount - 1;
    settings.LogoEffect = InRangeOr(settings.LogoEffect, 0, LogoEffect_Off, defaults.LogoEffect);
    settings.LogoColor
        = InRangeOr(settings.LogoColor, 0, IrelTerminal_LogoColorCount - 1, defaults.LogoColor);
    settings.Monitor = InRangeOr(settings.Monitor, 0, MonitorArrangement_Monitors123, defaults.Monitor);
    // The strip fields index Headers, so each must lie in 0..3.
    settings.StripLeft = InRangeOr(settings.StripLeft, 0, lastHeader, defaults.StripLeft);
    settings.StripTop = InRangeOr(settings.StripTop, 0, lastHeader, defaults.StripTop);
    settings.StripRight = InRangeOr(settings.StripRight, 0, lastHeader, defaults.StripRight);
    settings.StripBottom = InRangeOr(settings.StripBottom, 0, lastHeader, defaults.StripBottom);
    for (HeaderSettings& header : settings.Headers)
        header.LedCount = std::clamp<int32_t>(header.LedCount, 0, IrelTerminal_MaxLedCount);
}

namespace {

// Pairs a key name with the field it fills, so the read and write loops share one list; a new
// integer field needs one entry here.
struct IntegerKey {
    const char* Key;
    int32_t TerminalSettings::*Field;
};

// In the order of the file's keys.
const IntegerKey IntegerKeys[] = {
    { "LogoEffect", &TerminalSettings::LogoEffect },
    { "LogoColor", &TerminalSettings::LogoColor },
    { "Monitor", &TerminalSettings::Monitor },
    { "StripLeft", &TerminalSettings::StripLeft },
    { "StripTop", &TerminalSettings::StripTop },
    { "StripRight", &TerminalSettings::StripRight },
    { "StripBottom", &TerminalSettings::StripBottom },
};

// Thirty characters: never taken as a map, so a missing key keeps the map.
const char MissingMap[] = "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFF";

// HeaderKey("LedMap", 2) gives "LedMap2".
std::string HeaderKey(const char* stem, int i)
{
    return stem + std::to_string(i);
}

} // namespace

void IrelTerminal_ReadIsStartFile(const char* file, TerminalSettings& settings, const char* name)
{
    // When the key is absent, the switch reads as off.
    settings.IsStart = BcIniFile_ReadBool(file, name, "IsStart", false);
}

DWORD IrelTerminal_WriteIsStartFile(const char* file, const TerminalSettings& settings, const char* name)
{
    return WriteError(BcIniFile_WriteBool(file, name, "IsStart", settings.IsStart));
}

void IrelTerminal_ReadIsStart(TerminalSettings& settings, const char* name)
{
    IrelTerminal_ReadIsStartFile(AppSetupIni_GetMainIniPath().c_str(), settings, name);
}

DWORD IrelTerminal_WriteIsStart(const TerminalSettings& settings, const char* name)
{
    return IrelTerminal_WriteIsStartFile(AppSetupIni_GetMainIniPath().c_str(), settings, name);
}

namespace {

// Works on a section already read, so no file access happens per key. When the map key is missing
// or has the wrong length, the header keeps the map it already held, because MissingMap never
// passes as a map.
void ReadHeaderKeys(const TIniPairs& keys, HeaderSettings& header, int i)
{
    header.LedCount = BcIniFile_SectionInteger(keys, HeaderKey("LedCount", i), 15);
    header.Reverse = BcIniFile_SectionBool(keys, HeaderKey("LedReverse", i), false);
    const std::string map = BcIniFile_SectionString(keys, HeaderKey("LedMap", i), MissingMap);
    IrelTerminal_LedMapFromText(header, map.c_str());
}

} // namespace

void IrelTerminal_ReadHeader(const char* file, HeaderSettings& header, int i, const char* name)
{
    // No range correction happens here, unlike the whole-settings read.
    ReadHeaderKeys(BcIniFile_ReadSection(file, name), header, i);
}

void IrelTerminal_AddHeaderValues(
    std::vector<TIniValue>& values, const HeaderSettings& header, int i, const char* name)
{
    // The buffer holds 24 hex characters plus the terminator.
    char map[IrelTerminal_LedMapTextLength + 1];
    IrelTerminal_LedMapToText(header, map);
    values.push_back({ name, HeaderKey("LedCount", i), std::to_string(header.LedCount) });
    // Written as "TRUE" or "FALSE".
    values.push_back({ name, HeaderKey("LedReverse", i), header.Reverse ? "TRUE" : "FALSE" });
    values.push_back({ name, HeaderKey("LedMap", i), map });
}

DWORD IrelTerminal_WriteHeader(const char* file, const HeaderSettings& header, int i, const char* name)
{
    std::vector<TIniValue> values;
    // This one header's three values still go to the file in a single pass.
    IrelTerminal_AddHeaderValues(values, header, i, name);
    return IrelTerminal_WriteValuesFile(file, values);
}

// One read of the file for all the keys: Terminal.ini holds a section for
// every terminal ever plugged in and may grow large.
void IrelTerminal_ReadSettingsFile(const char* file, TerminalSettings& settings, const char* name)
{
    TerminalSettings defaults;
    IrelTerminal_SettingsInit(defaults);
    // A section without "StripTop" leaves that field at its default of 1.
    const TIniPairs keys = BcIniFile_ReadSection(file, name);
    for (const IntegerKey& key : IntegerKeys)
        settings.*key.Field = BcIniFile_SectionInteger(keys, key.Key, defaults.*key.Field);
    // Keys are 1-based and the array is 0-based: i = 1 fills Headers[0] from "LedCount1",
    // "LedReverse1" and "LedMap1".
    for (int i = 1; i <= IrelTerminal_HeaderCount; ++i)
        ReadHeaderKeys(keys, settings.Headers[i - 1], i);
    // Runs after every key is read, so a value from the file that lies outside its range falls
    // back before anyone indexes with it.
    IrelTerminal_CorrectSettings(settings);
}

void IrelTerminal_AddSettingsValues(
    std::vector<TIniValue>& values, const TerminalSettings& settings, const char* name)
{
    // Same key order as the reader; integers are written in decimal.
    for (const IntegerKey& key : IntegerKeys)
        values.push_back({ name, key.Key, std::to_string(settings.*key.Field) });
    for (int i = 1; i <= IrelTerminal_HeaderCount; ++i)
        IrelTerminal_AddHeaderValues(values, settings.Headers[i - 1], i, name);
}

DWORD IrelTerminal_WriteValuesFile(const char* file, const std::vector<TIniValue>& values)
{
    return WriteError(BcIniFile_WriteValues(file, values));
}

DWORD IrelTerminal_WriteSettingsFile(const char* file, const TerminalSettings& settings, const char* name)
{
    std::vector<TIniValue> values;
    // All seven integer keys and the twelve header keys go into the file in one pass.
    IrelTerminal_AddSettingsValues(values, settings, name);
    return IrelTerminal_WriteValuesFile(file, values);
}

void IrelTerminal_ReadSettings(TerminalSettings& settings, const char* name)
{
    IrelTerminal_ReadSettingsFile(AppSetupIni_GetTerminalIniPath().c_str(), settings, name);
}

DWORD IrelTerminal_WriteSettings(const TerminalSettings& settings, const char* name)
{
    return IrelTerminal_WriteSettingsFile(AppSetupIni_GetTerminalIniPath().c_str(), settings, name);
}
