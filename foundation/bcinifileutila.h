#pragma once

#include "inifiles.h"

#include <cstdint>
#include <string>
#include <vector>

// One value of an ini file per call. Reads give the default when the file,
// section or key is missing; a write that finds the value already stored
// leaves the file untouched, and after a real write the file is opened to
// the local Users group.
std::string BcIniFile_ReadString(const std::string& path, const std::string& section, const std::string& key,
    const std::string& defaultValue);
// True exactly for "TRUE" in any letter case.
bool BcIniFile_ReadBool(
    const std::string& path, const std::string& section, const std::string& key, bool defaultValue);
int32_t BcIniFile_ReadInteger(
    const std::string& path, const std::string& section, const std::string& key, int32_t defaultValue);
// True when the file holds the value afterwards. Refuses a linked target.
bool BcIniFile_WriteString(
    const std::string& path, const std::string& section, const std::string& key, const std::string& value);
bool BcIniFile_WriteBool(
    const std::string& path, const std::string& section, const std::string& key, bool value);
bool BcIniFile_WriteInteger(
    const std::string& path, const std::string& section, const std::string& key, int32_t value);
// Several values of the file in one pass (TIniFile::WriteValues): true when
// it holds them all afterwards; the reason stays the last error otherwise.
bool BcIniFile_WriteValues(const std::string& path, const std::vector<TIniValue>& values);
// One section from one read of the file, for a caller that reads many of its
// keys: a large file is parsed once, not once a key. Empty when the file or
// section is missing.
TIniPairs BcIniFile_ReadSection(const std::string& path, const std::string& section);
// Keys of such a section, with the defaults and rules of the reads above.
std::string BcIniFile_SectionString(
    const TIniPairs& pairs, const std::string& key, const std::string& defaultValue);
bool BcIniFile_SectionBool(const TIniPairs& pairs, const std::string& key, bool defaultValue);
int32_t BcIniFile_SectionInteger(const TIniPairs& pairs, const std::string& key, int32_t defaultValue);
// Upper case by the system's ANSI rules.
std::string BcIniFile_UpperCase(const std::string& text);
