#pragma once

#include <cstddef>
#include <string>

// One argument of SysUtil_FormatTextW: a UTF-16 text or a number. Each
// argument is written in its own form whatever the placeholder says, so a
// translated text with a wrong placeholder still gives readable output.
struct FormatArg {
    FormatArg(const wchar_t* text)
        : Text(text ? text : L"")
    {
    }
    FormatArg(int number)
        : Number(number)
        , IsNumber(true)
    {
    }

    const wchar_t* Text = L"";
    int Number = 0;
    bool IsNumber = false;
};

constexpr size_t kFormatTextMaxChars = 1024;

// Fills "%s" and "%i" of a table text in order and turns "%%" into "%";
// any other percent sign, and a placeholder without argument, stays as it is.
// At most kFormatTextMaxChars characters.
std::wstring SysUtil_FormatTextW(const wchar_t* format, FormatArg arg);
std::wstring SysUtil_FormatTextW2(const wchar_t* format, FormatArg arg1, FormatArg arg2);
std::wstring SysUtil_FormatTextW3(const wchar_t* format, FormatArg arg1, FormatArg arg2, FormatArg arg3);

// A text of the system code page as UTF-16; empty when it cannot be converted.
std::wstring StrUtil_AnsiToWide(const std::string& text);

// "major.minor.patch" of a number mmmmnnpp: 10201 gives "1.02.01".
std::string StrUtil_FormatVersionA(int version);
std::string SysUtil_FormatVersion(int version);

int NumUtil_HexDigitValue(int ch);
int NumUtil_DecDigitValue(int ch);

void* SysUtil_AllocZeroed(size_t bytes);
void SysUtil_FreeMem(void* block);

// Language-table escapes: "\n" and "\r" stand for line breaks. True when the
// text holds a backslash or percent sign that is not doubled.
bool StrUtil_HasEscapesW(const wchar_t* text);
// Writes the text with "\n" and "\r" turned into LF and CR; the output is
// never longer than the input.
void StrUtil_ExpandEscapesW(wchar_t* out, const wchar_t* text);
