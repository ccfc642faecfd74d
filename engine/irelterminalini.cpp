#include "irelterminalini.h"

#include <cstring>

namespace {

unsigned HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return static_cast<unsigned>(c - '0');
    if (c >= 'A' && c <= 'F')
        return static_cast<unsigned>(c - 'A' + 10);
    if (c >= 'a' && c <= 'f')
        return static_cast<unsigned>(c - 'a' + 10);
    return 0xFFu;
}

} // namespace

void IrelTerminal_LedMapToText(const HeaderSettings& header, char (&text)[IrelTerminal_LedMapTextLength + 1])
{
    static const char digits[] = "0123456789ABCDEF";
    for (int k = 0; k < IrelTerminal_LedMapBytes; ++k) {
        text[2 * k] = digits[header.LedMap[k] >> 4];
        text[2 * k + 1] = digits[header.LedMap[k] & 0x0F];
    }
    text[IrelTerminal_LedMapTextLength] = '\0';
}

bool IrelTerminal_LedMapFromText(HeaderSettings& header, const char* text)
{
    if (!text || std::strlen(text) != IrelTerminal_LedMapTextLength)
        return false;
    for (int k = 0; k < IrelTerminal_LedMapBytes; ++k) {
        const unsigned high = HexDigit(text[2 * k]);
        const unsigned low = HexDigit(text[2 * k + 1]);
        header.LedMap[k] = static_cast<uint8_t>(((high << 4) | low) & 0xFFu);
    }
    return true;
}
