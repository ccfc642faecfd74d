/*
 * Builds the program's message tables from a module's resources, picks the table that is shown,
 * then maps the current table's language code to a charset and a UI font family.
 * MsgLangCreate_LoadTablesFrom must run first, because the other functions read the current table
 * it sets in the shared list.
 */
#include "msglangcreateutil.h"

#include "syslangutil.h"
#include "winmsglistutil.h"

bool MsgLangCreate_LoadTablesFrom(HMODULE module, const char* systemCode)
{
    if (!WinMsgList_CreateList())
        return false;
    // Zeroed, so a null or shorter code still ends in NUL; at most three letters are copied.
    LangCode system = {};
    for (int i = 0; i < 3 && systemCode && systemCode[i]; ++i)
        system.Letters[i] = systemCode[i];
    size_t count = 0;
    const LangInfo* languages = SysUtil_Languages(&count);
    for (size_t i = 0; i < count; ++i) {
        if (languages[i].ResourceId == 0)
            continue;
        clMsgObject* table = WinMsgList_LoadTableFrom(module, languages[i].ResourceId, languages[i].Code);
        // Only the first listed language becomes the fallback, and only when its table loaded.
        if (table && i == 0)
            WinMsgList_SetFallback(table);
    }
    if (!WinMsgList_Fallback())
        WinMsgList_SetFallback(static_cast<clMsgObject*>(WinMsgList_Tables()->First()));
    WinMsgList_SelectByCode(system.Letters);
    if (!WinMsgList_Current())
        WinMsgList_SetCurrent(WinMsgList_Fallback());
    return true;
}

bool MsgLangCreate_LoadTables()
{
    return MsgLangCreate_LoadTablesFrom(GetModuleHandleA(nullptr), SysUtil_GetSystemLangCode()->Letters);
}

uint8_t MsgLangCreate_GetCharset()
{
    const LangCode* code = WinMsgList_GetCurrentCode();
    return code ? SysUtil_CharsetFromLangCode(code->Letters) : DEFAULT_CHARSET;
}

const wchar_t* MsgLangCreate_GetFontName(const char* code)
{
    if (!code)
        return L"Arial";
    // Three language ids get their own family; every other id, like a null code, gets Arial.
    switch (SysUtil_LangIdFromCode(code)) {
    case 1028:
        return L"\u5FAE\u8EDF\u6B63\u9ED1\u9AD4"; // Microsoft JhengHei in Traditional Chinese
    case 1041:
        return L"MS UI Gothic";
    case 2052:
        return L"NSimSun";
    default:
        return L"Arial";
    }
}

const wchar_t* MsgLangCreate_GetCurrentFontName()
{
    const LangCode* code = WinMsgList_GetCurrentCode();
    return MsgLangCreate_GetFontName(code ? code->Letters : nullptr);
}
