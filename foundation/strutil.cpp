/*
 * Helpers for table texts: a placeholder filler that writes into a capped wide string, escape
 * detection and expansion, conversion from the ANSI code page, version and digit formatting, and
 * zeroed allocation.
 */
#include "strutil.h"

#include <cstdio>
#include <cstdlib>

#include <windows.h>

namespace {

class CappedText {
public:
    explicit CappedText(size_t cap)
        : Cap(cap)
    {
    }

    void Put(wchar_t ch)
    {
        // Characters beyond the cap are dropped silently, so a long result is cut short, never
        // grown.
        if (Out.size() < Cap)
            Out.push_back(ch);
    }
    void Put(const wchar_t* text)
    {
        for (; *text; ++text)
            Put(*text);
    }
    void Put(const FormatArg& arg)
    {
        if (!arg.IsNumber) {
            Put(arg.Text);
            return;
        }
        Put(std::to_wstring(arg.Number).c_str());
    }

    std::wstring Out;

private:
    size_t Cap;
};

std::wstring FormatText(const wchar_t* format, const FormatArg* args, size_t argCount)
{
    CappedText text(kFormatTextMaxChars);
    if (!format)
        return text.Out;
    size_t next = 0;
    for (const wchar_t* p = format; *p; ++p) {
        if (*p != L'%') {
            text.Put(*p);
            continue;
        }
        wchar_t kind = p[1];
        if (kind == L'%') {
            text.Put(L'%');
            ++p;
        } else if ((kind == L's' || kind == L'i') && next < argCount) {
            text.Put(args[next++]);
            ++p;
        } else {
            // A lone or trailing percent sign is written as is, and the character after it, if
            // any, is copied on the next pass.
            text.Put(L'%');
        }
    }
    return text.Out;
}

} // namespace

std::wstring SysUtil_FormatTextW(const wchar_t* format, FormatArg arg)
{
    return FormatText(format, &arg, 1);
}

std::wstring SysUtil_FormatTextW2(const wchar_t* format, FormatArg arg1, FormatArg arg2)
{
    const FormatArg args[] = { arg1, arg2 };
    return FormatText(format, args, 2);
}

std::wstring SysUtil_FormatTextW3(const wchar_t* format, FormatArg arg1, FormatArg arg2, FormatArg arg3)
{
    const FormatArg args[] = { arg1, arg2, arg3 };
    return FormatText(format, args, 3);
}

std::wstring StrUtil_AnsiToWide(const std::string& text)
{
    if (text.empty())
        return {};
    int length = static_cast<int>(text.size());
    // The first call only measures; the second converts into a string of exactly that length.
    int chars = MultiByteToWideChar(CP_ACP, 0, text.data(), length, nullptr, 0);
    if (chars <= 0)
        return {};
    std::wstring wide(static_cast<size_t>(chars), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), length, &wide[0], chars);
    return wide;
}

std::string StrUtil_FormatVersionA(int version)
{
    char text[48];
    std::snprintf(
        text, sizeof(text), "%i.%02i.%02i", version / 10000, (version % 10000) / 100, version % 100);
    return text;
}

std::string SysUtil_FormatVersion(int version)
{
    return StrUtil_FormatVersionA(version);
}

int NumUtil_DecDigitValue(int ch)
{
    return ch >= '0' && ch <= '9' ? ch - '0' : -1;
}

int NumUtil_HexDigitValue(int ch)
{
    if (ch >= 'a' && ch <= 'f')
        return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
    return NumUtil_DecDigitValue(ch);
}

void* SysUtil_AllocZeroed(size_t bytes)
{
    // A zero request asks for one byte, so it is never a zero-size allocation.
    return std::calloc(bytes ? bytes : 1, 1);
}

void SysUtil_FreeMem(void* block)
{
    std::free(block);
}

bool StrUtil_HasEscapesW(const wchar_t* text)
{
    for (const wchar_t* p = text; *p; ++p) {
        if (*p != L'\\' && *p != L'%')
            continue;
        // A doubled sign is skipped as a pair, so a text whose backslashes and percent signs all
        // come doubled gives false.
        if (p[1] != *p)
            return true;
        ++p;
    }
    return false;
}

void StrUtil_ExpandEscapesW(wchar_t* out, const wchar_t* text)
{
    for (const wchar_t* p = text; *p; ++p) {
        // Only backslash-n and backslash-r are replaced; any other backslash, and every percent
        // sign, is copied unchanged.
        if (*p == L'\\' && (p[1] == L'n' || p[1] == L'r')) {
            *out++ = p[1] == L'n' ? L'\n' : L'\r';
            ++p;
            continue;
        }
        *out++ = *p;
    }
    *out = 0;
}
