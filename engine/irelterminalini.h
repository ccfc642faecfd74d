#pragma once

#include "inifiles.h"
#include "irelterminalsettings.h"

#include <windows.h>

#include <vector>

// Text form of an LED map: its 12 bytes, byte 0 first, as upper-case hex.
constexpr int IrelTerminal_LedMapTextLength = IrelTerminal_LedMapBytes * 2;

void IrelTerminal_LedMapToText(const HeaderSettings& header, char (&text)[IrelTerminal_LedMapTextLength + 1]);
// Takes only a text of exactly 24 characters (false otherwise, map unchanged).
// A bad digit counts as all bits set: a bad high digit sets the upper four
// bits of its byte, a bad low digit the whole byte.
bool IrelTerminal_LedMapFromText(HeaderSettings& header, const char* text);

// Values read from Terminal.ini that lie outside their ranges: LedCount is
// clamped to 0..90, every other field goes back to its default.
void IrelTerminal_CorrectSettings(TerminalSettings& settings);

// "IsStart" of the terminal's section in RIMO.ini. The write gives 0, or the
// system error when the value was not stored.
void IrelTerminal_ReadIsStart(TerminalSettings& settings, const char* name);
DWORD IrelTerminal_WriteIsStart(const TerminalSettings& settings, const char* name);

// The terminal's section in Terminal.ini; reading corrects what lies outside
// its range. The forms with a file path serve both and the tests. Writes give
// 0, or the system error when the values were not stored; all the values of
// one write go into the file in one pass, or none.
void IrelTerminal_ReadSettings(TerminalSettings& settings, const char* name);
DWORD IrelTerminal_WriteSettings(const TerminalSettings& settings, const char* name);
void IrelTerminal_ReadSettingsFile(const char* file, TerminalSettings& settings, const char* name);
DWORD IrelTerminal_WriteSettingsFile(const char* file, const TerminalSettings& settings, const char* name);
void IrelTerminal_ReadIsStartFile(const char* file, TerminalSettings& settings, const char* name);
DWORD IrelTerminal_WriteIsStartFile(const char* file, const TerminalSettings& settings, const char* name);

// The values IrelTerminal_WriteSettings writes, added to a list, so the
// sections of several terminals can be written in one pass.
void IrelTerminal_AddSettingsValues(
    std::vector<TIniValue>& values, const TerminalSettings& settings, const char* name);
DWORD IrelTerminal_WriteValuesFile(const char* file, const std::vector<TIniValue>& values);

// "LedCount%i", "LedReverse%i" and "LedMap%i" of header i - 1.
void IrelTerminal_ReadHeader(const char* file, HeaderSettings& header, int i, const char* name);
DWORD IrelTerminal_WriteHeader(const char* file, const HeaderSettings& header, int i, const char* name);
void IrelTerminal_AddHeaderValues(
    std::vector<TIniValue>& values, const HeaderSettings& header, int i, const char* name);
