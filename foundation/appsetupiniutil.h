#pragma once

#include <cstdint>
#include <string>

// The shared settings folder (common application data, then QUON\RIMO) and
// the application's general settings. Paths are empty when the common
// application-data folder is unknown; reads then give their defaults and
// writes fail.
std::string AppSetupIni_GetQuonFolder();
std::string AppSetupIni_GetProductFolder(const std::string& product);
// Creates the settings folder and opens it (not the maker folder) to the local
// Users group; results are ignored, the start-up goes on whatever happens.
void AppSetupIni_CreateFolders();
std::string AppSetupIni_GetMainIniPath();
std::string AppSetupIni_GetTerminalIniPath();

std::string AppSetupIni_ReadLang();
// Saves the current language's code; does nothing without a table.
void AppSetupIni_WriteLang();
// Per cent, kept within 10 to 100: the file is writable by every user.
int32_t AppSetupIni_ReadBrightness();
bool AppSetupIni_WriteBrightness(int32_t value);

// The same on a main settings file of the caller's choice.
std::string AppSetupIni_ReadLangFile(const std::string& mainIni);
void AppSetupIni_WriteLangFile(const std::string& mainIni);
int32_t AppSetupIni_ReadBrightnessFile(const std::string& mainIni);
bool AppSetupIni_WriteBrightnessFile(const std::string& mainIni, int32_t value);

constexpr int32_t kBrightnessMin = 10;
constexpr int32_t kBrightnessMax = 100;
