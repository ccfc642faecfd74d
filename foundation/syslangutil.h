#pragma once

#include "msgobject.h"

#include <cstddef>
#include <cstdint>

// One language the system knows: its table resource id (0 for none), the
// Windows language identifier and the GDI character set.
struct LangInfo {
    const char* Code;
    uint16_t ResourceId;
    uint16_t LangId;
    uint8_t Charset;
};

// The 31 languages with a table, in load order, then the two without.
const LangInfo* SysUtil_Languages(size_t* count);

// The system language, asked once and kept.
const LangCode* SysUtil_GetSystemLangCode();
uint16_t SysUtil_GetSystemLcid();
// Maps the system's abbreviated language name of a language identifier.
const LangCode* SysUtil_LangCodeFromLcid(uint16_t langId);
// The same from an abbreviation such as "DEU" or "ENU"; ENG for anything unknown.
const LangCode* SysUtil_LangCodeFromAbbreviation(const char* abbreviation);
// Letter case ignored; 2057 for a code no table lists.
uint16_t SysUtil_LangIdFromCode(const char* code);
uint8_t SysUtil_CharsetFromLangId(uint16_t langId);
uint8_t SysUtil_CharsetFromLangCode(const char* code);
