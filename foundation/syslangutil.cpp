/*
 * Maps between language codes, Windows language identifiers, the system's abbreviations and GDI
 * character sets using fixed tables. Each lookup is a linear scan where the first match wins, and
 * letters are compared case-blind by SameLettersNoCase. Unknown input falls back: null or an
 * unknown abbreviation gives ENG, an unknown code gives kOtherLangId, and an unknown identifier
 * gives DEFAULT_CHARSET. The system identifier and code are read once into function-local statics.
 */
#include "syslangutil.h"

#include <windows.h>

#include <cctype>

namespace {

// Scanned top down, so a code or language identifier listed twice would always resolve to its
// first row.
const LangInfo kLanguages[] = {
    { "ENG", 21000, 1033, 1 },
    { "CHT", 21001, 1028, 136 },
    { "CHS", 21002, 2052, 134 },
    { "JPN", 21003, 1041, 128 },
    { "KOR", 21004, 1042, 129 },
    { "ITA", 21008, 1040, 1 },
    { "FRA", 21005, 1036, 1 },
    { "DEU", 21006, 1031, 1 },
    { "ESN", 21007, 3082, 1 },
    { "PTG", 21009, 2070, 1 },
    { "LVI", 21017, 1062, 186 },
    { "ETI", 21018, 1061, 186 },
    { "HUN", 21019, 1038, 1 },
    { "CSY", 21020, 1029, 238 },
    { "LTH", 21021, 1063, 186 },
    { "HRV", 21022, 1050, 238 },
    { "SRB", 21023, 3098, 238 },
    { "SLV", 21024, 1060, 238 },
    { "ROM", 21025, 1048, 238 },
    { "PLK", 21011, 1045, 238 },
    { "NLD", 21014, 1043, 1 },
    { "DAN", 21016, 1030, 1 },
    { "SKY", 21026, 1051, 238 },
    { "RUS", 21013, 1049, 204 },
    { "BGR", 21027, 1026, 238 },
    { "TRK", 21010, 1055, 162 },
    { "THA", 21012, 1054, 222 },
    { "ARA", 21015, 1025, 178 },
    { "UKR", 21028, 1058, 238 },
    { "ELL", 21029, 1032, 161 },
    { "SVE", 21030, 1053, 1 },
    { "HEB", 0, 1037, 177 },
    { "VIT", 0, 1066, 163 },
};

// Returned by SysUtil_LangIdFromCode for a null or unlisted code.
constexpr uint16_t kOtherLangId = 2057;

struct Abbreviation {
    const char* Letters; // two letters compare two, three compare three
    LangCode Code;
};

// Scanned in order with prefix comparison, so the first entry whose letters begin the text wins.
// DE matches DEU and any other text starting with DE, and several spellings, such as HRB and HRV,
// give one code.
const Abbreviation kAbbreviations[] = {
    { "AR", { "ARA" } },
    { "BGR", { "BGR" } },
    { "CHT", { "CHT" } },
    { "CHS", { "CHS" } },
    { "CSY", { "CSY" } },
    { "DAN", { "DAN" } },
    { "DE", { "DEU" } },
    { "ELL", { "ELL" } },
    { "ENG", { "ENG" } },
    { "ES", { "ESN" } },
    { "ETI", { "ETI" } },
    { "FR", { "FRA" } },
    { "HEB", { "HEB" } },
    { "HRB", { "HRV" } },
    { "HRV", { "HRV" } },
    { "HUN", { "HUN" } },
    { "ITA", { "ITA" } },
    { "ITS", { "ITA" } },
    { "JPN", { "JPN" } },
    { "KOR", { "KOR" } },
    { "LTH", { "LTH" } },
    { "LVI", { "LVI" } },
    { "NLB", { "NLD" } },
    { "NLD", { "NLD" } },
    { "PLK", { "PLK" } },
    { "PTB", { "PTG" } },
    { "PTG", { "PTG" } },
    { "RUS", { "RUS" } },
    { "ROM", { "ROM" } },
    { "SKY", { "SKY" } },
    { "SLV", { "SLV" } },
    { "SRB", { "SRB" } },
    { "SRL", { "SRB" } },
    { "SRN", { "SRB" } },
    { "SRS", { "SRB" } },
    { "SVE", { "SVE" } },
    { "SVF", { "SVE" } },
    { "THA", { "THA" } },
    { "TRK", { "TRK" } },
    { "UKR", { "UKR" } },
    { "VIT", { "VIT" } },
    { "ZHH", { "CHT" } },
    { "ZHI", { "CHS" } },
    { "ZHM", { "CHT" } },
};

const LangCode kEnglish = { "ENG" };

// Compares only as many characters as letters holds. A shorter text fails when its NUL meets a
// letter; a longer one matches on its prefix. deu against DEU gives true. letters must already be
// upper case.
bool SameLettersNoCase(const char* text, const char* letters)
{
    for (; *letters; ++text, ++letters)
        if (std::toupper(static_cast<unsigned char>(*text)) != *letters)
            return false;
    return true;
}

} // namespace

const LangInfo* SysUtil_Languages(size_t* count)
{
    *count = sizeof(kLanguages) / sizeof(kLanguages[0]);
    return kLanguages;
}

const LangCode* SysUtil_LangCodeFromAbbreviation(const char* abbreviation)
{
    if (!abbreviation)
        return &kEnglish;
    // The result points into a static table and stays valid for the program's life.
    for (const Abbreviation& entry : kAbbreviations)
        if (SameLettersNoCase(abbreviation, entry.Letters))
            return &entry.Code;
    return &kEnglish;
}

const LangCode* SysUtil_LangCodeFromLcid(uint16_t langId)
{
    char abbreviation[4] = {};
    // On failure the buffer stays empty and maps to English.
    GetLocaleInfoA(
        MAKELCID(langId, SORT_DEFAULT), LOCALE_SABBREVLANGNAME, abbreviation, sizeof(abbreviation));
    // Terminates the text whatever the call left, so the comparison never reads past the buffer.
    abbreviation[3] = 0;
    return SysUtil_LangCodeFromAbbreviation(abbreviation);
}

uint16_t SysUtil_GetSystemLcid()
{
    // The low word of the LCID is the language identifier. Because it is read only once, later
    // changes to the system locale are not seen.
    static const uint16_t lcid = static_cast<uint16_t>(GetSystemDefaultLCID() & 0xFFFF);
    return lcid;
}

const LangCode* SysUtil_GetSystemLangCode()
{
    // Copied into its own static, so the lookup runs once and the pointer stays valid.
    static const LangCode code = *SysUtil_LangCodeFromLcid(SysUtil_GetSystemLcid());
    return &code;
}

uint16_t SysUtil_LangIdFromCode(const char* code)
{
    if (!code)
        return kOtherLangId;
    // Only the first three letters count, so ita and Italian both give 1040.
    for (const LangInfo& language : kLanguages)
        if (SameLettersNoCase(code, language.Code))
            return language.LangId;
    return kOtherLangId;
}

uint8_t SysUtil_CharsetFromLangId(uint16_t langId)
{
    for (const LangInfo& language : kLanguages)
        if (language.LangId == langId)
            return language.Charset;
    return DEFAULT_CHARSET;
}

uint8_t SysUtil_CharsetFromLangCode(const char* code)
{
    // An unknown code becomes kOtherLangId, which no row lists, so it ends at DEFAULT_CHARSET.
    return SysUtil_CharsetFromLangId(SysUtil_LangIdFromCode(code));
}
