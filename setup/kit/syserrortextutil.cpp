/*
 * Fetches system error text through SysUtil_FormatMessageW and, for a chosen language, reports the
 * charset of the language the text actually came in.
 */
#include "syserrortextutil.h"

#include "setuplibutil.h"
#include "syslangutil.h"

namespace {

constexpr DWORD kUsEnglish = 1033;

} // namespace

std::wstring SysUtil_GetSystemErrorText(HMODULE module, DWORD languageId, DWORD error)
{
    // With ALLOCATE_BUFFER the system allocates the text and stores its address through the buffer
    // argument, hence &buffer cast; LocalFree releases it even when length is 0.
    DWORD flags = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ALLOCATE_BUFFER;
    if (module)
        flags |= FORMAT_MESSAGE_FROM_HMODULE;
    wchar_t* buffer = nullptr;
    DWORD length = SysUtil_FormatMessageW(
        flags, module, error, languageId, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text;
    if (length > 0 && buffer)
        text.assign(buffer, length);
    if (buffer)
        LocalFree(buffer);
    return text;
}

std::wstring SysUtil_GetSystemErrorTextLang(DWORD languageId, DWORD error, uint8_t* charset)
{
    uint16_t systemLanguage = SysUtil_GetSystemLcid();
    // Language 0 takes the user default language for the text, but the charset from the system
    // language.
    if (languageId == 0) {
        if (charset)
            *charset = SysUtil_CharsetFromLangId(systemLanguage);
        return SysUtil_GetSystemErrorText(nullptr, LANG_USER_DEFAULT, error);
    }
    // Tried in order: requested, US English, system language; the first non-empty text wins. When
    // none has text, the result is empty and *charset is left unchanged.
    const DWORD order[] = { languageId, kUsEnglish, systemLanguage };
    for (DWORD language : order) {
        std::wstring text = SysUtil_GetSystemErrorText(nullptr, language, error);
        if (text.empty())
            continue;
        if (charset)
            *charset = SysUtil_CharsetFromLangId(static_cast<uint16_t>(language));
        return text;
    }
    return {};
}
