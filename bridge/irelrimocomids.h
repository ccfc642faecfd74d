#pragma once

// The lighting service's ids and the bridge's callback contract, shared by the
// bridge library, its client and the service stand-in. The stand-in's IDL
// includes this file too, so the ids are written once, as bare uuid tokens
// (no token of them may be the name of a macro), kept from the formatter, which
// would space their dashes.
// clang-format off
#define IRELCOM_UUID_SERVICE 4d7a90c2-31f5-4b8e-9a06-c58e1f2b7d31
#define IRELCOM_UUID_MEDIATOR 4d7a90c3-31f5-4b8e-9a06-c58e1f2b7d31
#define IRELCOM_UUID_MEDIATOR_EVENTS 4d7a90c4-31f5-4b8e-9a06-c58e1f2b7d31
// clang-format on

#ifndef __WIDL__

#include <windows.h>

#define IRELCOM_TEXT2(x) #x
#define IRELCOM_TEXT(x) IRELCOM_TEXT2(x)

namespace irelcom_detail {

constexpr unsigned HexDigit(char c)
{
    return c >= '0' && c <= '9' ? unsigned(c - '0')
        : c >= 'a' && c <= 'f'  ? unsigned(c - 'a' + 10)
        : c >= 'A' && c <= 'F'  ? unsigned(c - 'A' + 10)
                                : throw "not a hex digit"; // stops the compile
}

constexpr unsigned long Hex(const char* s, int first, int count)
{
    unsigned long value = 0;
    for (int i = first; i < first + count; ++i)
        value = value * 16 + HexDigit(s[i]);
    return value;
}

constexpr unsigned char Byte(const char* s, int first)
{
    return static_cast<unsigned char>(Hex(s, first, 2));
}

// "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx"
constexpr GUID GuidFromText(const char (&s)[37])
{
    return GUID { Hex(s, 0, 8), static_cast<unsigned short>(Hex(s, 9, 4)),
        static_cast<unsigned short>(Hex(s, 14, 4)),
        { Byte(s, 19), Byte(s, 21), Byte(s, 24), Byte(s, 26), Byte(s, 28), Byte(s, 30), Byte(s, 32),
            Byte(s, 34) } };
}

} // namespace irelcom_detail

inline constexpr GUID CLSID_IrelServiceMediator
    = irelcom_detail::GuidFromText(IRELCOM_TEXT(IRELCOM_UUID_SERVICE));
inline constexpr GUID IID_IrelServiceMediator
    = irelcom_detail::GuidFromText(IRELCOM_TEXT(IRELCOM_UUID_MEDIATOR));
inline constexpr GUID DIID_IrelServiceMediatorEvents
    = irelcom_detail::GuidFromText(IRELCOM_TEXT(IRELCOM_UUID_MEDIATOR_EVENTS));

// Both the export and the callback are __stdcall; the i686 export is linked
// with its decoration stripped so that it is found by its plain name.
#define IRELCOM_CALL __stdcall

constexpr int ComText_Group = 0; // answer to the first query: the group document
constexpr int ComText_Terminal = 1; // an event's text: the terminal document

// The text belongs to the library or to COM and is valid only during the call.
typedef void(IRELCOM_CALL* ComCallback)(int kind, const wchar_t* text);
typedef void(IRELCOM_CALL* ComSetCallbackProc)(ComCallback callback);

constexpr char IrelCom_ExportName[] = "ComSetCallback";
constexpr char IrelCom_DllName[] = "IrelRimoCom.dll";

#endif // __WIDL__
