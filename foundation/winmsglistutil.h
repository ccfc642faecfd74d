#pragma once

#include "msgobject.h"

#include <windows.h>

#include <cstdint>
#include <string>

// The program-wide language set: every loaded table, the fallback table and
// the current one. User-interface thread only.

// Loads the "BINRES" table resource of the program's own module and appends
// it to the list; null when missing, too short, unmarked or out of memory.
clMsgObject* WinMsgList_LoadTable(uint16_t resourceId, const char* code);
clMsgObject* WinMsgList_LoadTableFrom(HMODULE module, uint16_t resourceId, const char* code);

// Current table first, then the fallback; null when neither has a non-empty text.
const wchar_t* WinMsgList_GetText(int32_t id);
const LangCode* WinMsgList_GetCurrentCode();
void WinMsgList_SetCurrent(clMsgObject* table);
// The first table whose code equals the given code exactly (letter case counts).
bool WinMsgList_SelectByCode(const char* code);
// The language's own name from the system; empty when it has none.
std::wstring WinMsgList_GetNativeName(const char* code);

clQuonObjectList* WinMsgList_Tables();
clMsgObject* WinMsgList_Fallback();
clMsgObject* WinMsgList_Current();

// Set-up of the language set (its builder lives in msglangcreateutil). A
// set made again keeps the texts of the earlier one valid until FreeAll.
bool WinMsgList_CreateList();
void WinMsgList_SetFallback(clMsgObject* table);
// Frees the whole set: the program ends, or a test starts afresh.
void WinMsgList_FreeAll();
