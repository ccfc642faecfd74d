/*
 * Tests for the text helpers. SysUtil_FormatTextW and SysUtil_FormatTextW2 fill placeholders from
 * FormatArg values in order and cut at kFormatTextMaxChars. SysUtil_FormatVersion splits a packed
 * number into dotted decimal fields. The NumUtil digit functions map a character to its value or
 * -1.
 */
#include "strutil.h"

#include <gtest/gtest.h>

namespace {

TEST(FormatText, FillsPlaceholdersByTheirArguments)
{
    struct Case {
        const wchar_t* format;
        FormatArg first;
        FormatArg second;
        const wchar_t* expected;
    };
    const Case cases[] = {
        { L"%s does not support %s.", L"RIMO", L"Windows 7 (x64)",
            L"RIMO does not support Windows 7 (x64)." },
        { L"Terminal%i", 3, 0, L"Terminal3" },
        { L"Header%i", -12, 0, L"Header-12" },
        { L"100%% of %s", L"red", 0, L"100% of red" },
        // A translation with the wrong letter still shows its argument.
        { L"Show %i", L"RIMO", 0, L"Show RIMO" },
        { L"Terminal %s", 7, 0, L"Terminal 7" },
        // Too many placeholders, unknown ones and a lone percent stay visible.
        { L"%s %s %s", L"a", L"b", L"a b %s" },
        { L"%d%x %", L"a", L"b", L"%d%x %" },
        { L"%", L"a", L"b", L"%" },
        { L"no placeholder", L"a", L"b", L"no placeholder" },
        { L"", L"a", L"b", L"" },
        { L"%s|%s", static_cast<const wchar_t*>(nullptr), L"x", L"|x" },
    };
    // Each argument fills the next %s or %i whatever its letter, so text and numbers swap freely.
    // A third %s has no argument and stays visible, %% gives one percent sign, and a null text
    // argument prints nothing.
    for (const Case& c : cases)
        EXPECT_EQ(SysUtil_FormatTextW2(c.format, c.first, c.second), c.expected) << "format " << c.format;
    EXPECT_EQ(SysUtil_FormatTextW(L"Quit %s", L"RIMO"), L"Quit RIMO");
    EXPECT_EQ(SysUtil_FormatTextW(nullptr, L"RIMO"), L"");
}

TEST(FormatText, CutsAtTheLimit)
{
    std::wstring longText(3000, L'x');
    // A 3000-character format is cut to exactly kFormatTextMaxChars, and so is a short format
    // filled with a long argument.
    EXPECT_EQ(SysUtil_FormatTextW(longText.c_str(), 1).size(), kFormatTextMaxChars);
    std::wstring cut = SysUtil_FormatTextW(L"ab%s", longText.c_str());
    ASSERT_EQ(cut.size(), kFormatTextMaxChars);
    EXPECT_EQ(cut.substr(0, 3), L"abx");
    std::wstring nearlyFull(kFormatTextMaxChars - 1, L'y');
    // Only one character is left before the limit, so 12345 is cut to its first digit, "1".
    EXPECT_EQ(SysUtil_FormatTextW((nearlyFull + L"%i").c_str(), 12345), nearlyFull + L"1");
}

TEST(FormatVersion, GivesTwoDigitMinorAndPatch)
{
    // The last two decimal digits give the patch and the two before them the minor, each
    // zero-padded; the rest is the major. So 10201 gives 1.02.01 and 123456 gives 12.34.56.
    EXPECT_EQ(SysUtil_FormatVersion(10201), "1.02.01");
    EXPECT_EQ(SysUtil_FormatVersion(100), "0.01.00");
    EXPECT_EQ(SysUtil_FormatVersion(0), "0.00.00");
    EXPECT_EQ(SysUtil_FormatVersion(123456), "12.34.56");
}

TEST(DigitValue, MapsHexAndDecimalDigits)
{
    struct Case {
        char ch;
        int hex;
        int dec;
    };
    for (const Case& c : { Case { '0', 0, 0 }, Case { '9', 9, 9 }, Case { 'a', 10, -1 }, Case { 'F', 15, -1 },
             Case { 'f', 15, -1 }, Case { 'g', -1, -1 }, Case { 'G', -1, -1 }, Case { ' ', -1, -1 },
             Case { '/', -1, -1 }, Case { ':', -1, -1 }, Case { '@', -1, -1 } }) {
        // Hex accepts letters of both cases, and decimal accepts no letters. The characters just
        // outside the digit and letter ranges ('/', ':', '@', 'G', 'g') give -1.
        EXPECT_EQ(NumUtil_HexDigitValue(c.ch), c.hex) << c.ch;
        EXPECT_EQ(NumUtil_DecDigitValue(c.ch), c.dec) << c.ch;
    }
}

} // namespace
