/*
 * Holds one language table. LoadText copies the UTF-16 resource text, turns each line end into
 * NUL, counts the non-empty runs and parses each run into an id and a pointer to its text inside
 * that copy. GetText builds on Find's in-order scan and expands escapes into a buffer the table
 * reuses, so an expanded result stays valid only until the next expanding lookup on the same
 * table.
 */
#include "msgobject.h"

#include "strutil.h"

#include <climits>
#include <cstring>
#include <new>

namespace {

bool IsLineEnd(wchar_t ch)
{
    // The 0x1A character is treated as a line end too, so it never shows inside a text.
    return ch == L'\r' || ch == L'\n' || ch == 0x1A;
}

int32_t SeparatorIndex(const wchar_t* line, int32_t length)
{
    for (int32_t i = 0; i < length; ++i)
        if (line[i] == L'\t' || line[i] == L' ')
            return i;
    return length;
}

// Optional sign and decimal digits; an id outside the 32-bit range is no id.
int32_t ParseId(const wchar_t* line, int32_t length)
{
    int32_t i = 0;
    bool negative = false;
    if (i < length && (line[i] == L'-' || line[i] == L'+'))
        negative = line[i++] == L'-';
    // The sign counts in the range check: -2147483648 is an id.
    const int64_t limit = negative ? -int64_t(INT32_MIN) : INT32_MAX;
    int64_t value = 0;
    for (; i < length && line[i] >= L'0' && line[i] <= L'9'; ++i) {
        value = value * 10 + (line[i] - L'0');
        // For "2147483648" the value passes INT32_MAX, and the line gets id 0, as a line without
        // digits does.
        if (value > limit)
            return 0;
    }
    return static_cast<int32_t>(negative ? -value : value);
}

MsgEntry ParseLine(const wchar_t* line, int32_t length)
{
    MsgEntry entry { 0, nullptr, 0 };
    int32_t separator = SeparatorIndex(line, length);
    // A line that starts with a separator, or holds none, gives id 0 and null text; "12\t" gives
    // id 12 and an empty text of length 0.
    if (separator <= 0 || separator >= length)
        return entry;
    entry.Id = ParseId(line, separator);
    entry.Text = line + separator + 1;
    entry.Length = length - separator - 1;
    return entry;
}

} // namespace

clMsgObject::clMsgObject()
    : Code { { 0, 0, 0, 0 } }
{
}

bool clMsgObject::LoadText(const wchar_t* text, uint32_t bytes)
{
    // An odd size would leave half a character before the terminator.
    bytes &= ~1u;
    uint32_t chars = bytes / 2;
    TextCopy.reset(new (std::nothrow) wchar_t[chars + 1]);
    if (!TextCopy)
        return false;
    std::memcpy(TextCopy.get(), text, bytes);
    TextCopy[chars] = 0;
    TextCopyBytes = bytes;
    for (uint32_t i = 0; i < chars; ++i)
        if (IsLineEnd(TextCopy[i]))
            TextCopy[i] = 0;
    int32_t lines = CountLines();
    // At least one element is requested, while Count still records the real number of lines, which
    // may be 0.
    Entries.reset(new (std::nothrow) MsgEntry[lines > 0 ? lines : 1]);
    if (!Entries)
        return false;
    Count = lines;
    ParseLines();
    return true;
}

int32_t clMsgObject::CountLines() const
{
    int32_t lines = 0;
    const wchar_t* end = TextCopy.get() + TextCopyBytes / 2;
    for (const wchar_t* p = TextCopy.get(); p < end;) {
        if (*p == 0) {
            ++p;
            continue;
        }
        ++lines;
        p += std::wcslen(p);
    }
    return lines;
}

void clMsgObject::ParseLines()
{
    int32_t index = 0;
    const wchar_t* end = TextCopy.get() + TextCopyBytes / 2;
    for (const wchar_t* p = TextCopy.get(); p < end && index < Count;) {
        if (*p == 0) {
            ++p;
            continue;
        }
        int32_t length = static_cast<int32_t>(std::wcslen(p));
        // Runs are taken in the same order and by the same rule as CountLines, so index never
        // passes Count.
        Entries[index++] = ParseLine(p, length);
        p += length;
    }
}

const wchar_t* clMsgObject::Find(int32_t id) const
{
    // Id 0 marks unusable lines, so it never matches; when ids repeat, the first line wins.
    if (id == 0)
        return nullptr;
    for (int32_t i = 0; i < Count; ++i)
        if (Entries[i].Id == id)
            return Entries[i].Text;
    return nullptr;
}

const wchar_t* clMsgObject::GetText(int32_t id)
{
    const wchar_t* text = Find(id);
    if (!text || !*text)
        return nullptr;
    if (!StrUtil_HasEscapesW(text))
        return text;
    size_t chars = std::wcslen(text);
    // The buffer gets 2*chars+512 bytes, which is one wide character per input character plus
    // spare room, and expansion never lengthens text. The guard keeps that sum inside int32; on
    // overflow or allocation failure the raw text is returned unexpanded.
    if (chars > (INT_MAX - 512) / 4 || !ReserveExpandBuffer(static_cast<int32_t>(2 * chars + 512)))
        return text;
    StrUtil_ExpandEscapesW(ExpandBuffer.get(), text);
    return ExpandBuffer.get();
}

bool clMsgObject::ReserveExpandBuffer(int32_t bytes)
{
    if (ExpandBytes < bytes) {
        FreeExpandBuffer();
        ExpandBuffer.reset(new (std::nothrow) wchar_t[bytes / 2]);
        if (!ExpandBuffer)
            return false;
        ExpandBytes = bytes;
    }
    std::memset(ExpandBuffer.get(), 0, ExpandBytes);
    return true;
}

void clMsgObject::FreeExpandBuffer()
{
    ExpandBuffer.reset();
    ExpandBytes = 0;
}
