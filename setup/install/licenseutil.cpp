/*
 * Picks the licence text for the current language and returns it as a zero-terminated wide copy of
 * the resource bytes. The language code maps to a resource id, and the English resource is used
 * when that one cannot be loaded.
 */
#include "licenseutil.h"

#include "sysresutil.h"
#include "winmsglistutil.h"

#include <cstring>
#include <new>

namespace {
struct LicenseId {
    char Code[4];
    uint16_t Id;
};

constexpr LicenseId kLicenseIds[] = {
    { "ENG", 21100 },
    { "CHT", 21101 },
    { "CHS", 21102 },
    { "JPN", 21103 },
    { "KOR", 21104 },
    { "FRA", 21105 },
    { "DEU", 21106 },
    { "ESN", 21107 },
    { "ITA", 21108 },
    { "PTG", 21109 },
    { "TRK", 21110 },
    { "PLK", 21111 },
    { "THA", 21112 },
    { "RUS", 21113 },
    { "NLD", 21114 },
    { "ARA", 21115 },
    { "DAN", 21116 },
    { "LVI", 21117 },
    { "ETI", 21118 },
    { "HUN", 21119 },
    { "CSY", 21120 },
    { "LTH", 21121 },
    { "HRV", 21122 },
    { "SRB", 21123 },
    { "SLV", 21124 },
    { "ROM", 21125 },
    { "SKY", 21126 },
    { "BGR", 21127 },
    { "UKR", 21128 },
    { "ELL", 21129 },
    { "SVE", 21130 },
};
} // namespace

uint16_t License_GetTextId(const char* code)
{
    if (!code)
        return kLicenseEnglishId;
    for (const LicenseId& entry : kLicenseIds) {
        // Compares exactly three bytes and is case-sensitive, so "eng" falls through to English;
        // the caller's string must hold at least three readable bytes.
        if (std::memcmp(entry.Code, code, 3) == 0)
            return entry.Id;
    }
    return kLicenseEnglishId;
}

std::unique_ptr<wchar_t[]> License_CopyText(const void* data, uint32_t size)
{
    // Two bytes more than the resource, so the terminator always fits.
    size_t chars = size / sizeof(wchar_t) + 1;
    std::unique_ptr<wchar_t[]> text(new (std::nothrow) wchar_t[chars]);
    if (!text)
        return nullptr;
    std::memset(text.get(), 0, chars * sizeof(wchar_t));
    // With size 7, chars is 4, six bytes are copied and the odd byte is dropped, leaving the
    // zeroed fourth character as terminator.
    std::memcpy(text.get(), data, size & ~1u);
    return text;
}

std::unique_ptr<wchar_t[]> License_LoadText()
{
    const LangCode* code = WinMsgList_GetCurrentCode();
    DWORD size = 0;
    const void* data = SysUtil_LoadBinRes(License_GetTextId(code ? code->Letters : nullptr), &size);
    // A language whose resource is absent still gets the English text.
    if (!data)
        data = SysUtil_LoadBinRes(kLicenseEnglishId, &size);
    if (!data)
        return nullptr;
    return License_CopyText(data, size);
}
