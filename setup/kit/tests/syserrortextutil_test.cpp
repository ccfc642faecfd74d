/*
 * Checks that the system error text lookup gives a language its own message when one exists and
 * otherwise falls back to US English. It also checks that the reported character set belongs to
 * the language whose text was actually used. Japanese is the case with a character set of its own,
 * so it is the case that tells the languages apart.
 */
#include "syserrortextutil.h"
#include "syslangutil.h"

#include <gtest/gtest.h>

namespace {

constexpr DWORD kGerman = 1031;
constexpr DWORD kJapanese = 1041;
// Wine carries no system messages in Afrikaans (measured: 1815).
constexpr DWORD kAfrikaans = 1078;
constexpr DWORD kNoSuchError = 0x2FFFFFF0;

TEST(SystemErrorText, FallsBackToUsEnglishThenTheSystemLanguage)
{
    std::wstring english = SysUtil_GetSystemErrorText(nullptr, 1033, ERROR_FILE_NOT_FOUND);
    ASSERT_FALSE(english.empty());

    struct Case {
        const char* what;
        DWORD language;
        bool sameAsEnglish;
        // The language whose character set comes with the text.
        DWORD charsetOf;
    };
    const Case cases[] = {
        { "English", 1033, true, 1033 },
        { "German, its own text", kGerman, false, kGerman },
        { "Japanese, its own text and character set", kJapanese, false, kJapanese },
        { "no messages in that language", kAfrikaans, true, 1033 },
    };
    ASSERT_EQ(SysUtil_CharsetFromLangId(kJapanese), SHIFTJIS_CHARSET)
        << "the one case that tells the languages apart";
    for (const Case& c : cases) {
        // Preset so the test can see whether the call writes the character set.
        uint8_t charset = 0xEE;
        std::wstring text = SysUtil_GetSystemErrorTextLang(c.language, ERROR_FILE_NOT_FOUND, &charset);
        EXPECT_FALSE(text.empty()) << c.what;
        EXPECT_EQ(text == english, c.sameAsEnglish) << c.what;
        // For Afrikaans the text is English, so the character set must be that of 1033, not that
        // of 1078.
        EXPECT_EQ(charset, SysUtil_CharsetFromLangId(static_cast<uint16_t>(c.charsetOf))) << c.what;
    }
    EXPECT_FALSE(SysUtil_GetSystemErrorTextLang(0, ERROR_FILE_NOT_FOUND, nullptr).empty())
        << "the user's default";
    // An unknown error code gives an empty string.
    EXPECT_EQ(SysUtil_GetSystemErrorTextLang(kGerman, kNoSuchError, nullptr), L"") << "no text anywhere";
    EXPECT_EQ(SysUtil_GetSystemErrorText(nullptr, 1033, kNoSuchError), L"");
}

} // namespace
