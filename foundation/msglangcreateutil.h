#pragma once

#include "msgobject.h"

#include <windows.h>

#include <cstdint>

// Loads every table the program carries, English as the fallback, and makes
// the system language current (else the fallback). False only when the list
// cannot be created.
bool MsgLangCreate_LoadTables();
// The same from a given module and system language code.
bool MsgLangCreate_LoadTablesFrom(HMODULE module, const char* systemCode);

uint8_t MsgLangCreate_GetCharset();
// UTF-16 family names, so they name the font whatever the ANSI code page.
const wchar_t* MsgLangCreate_GetFontName(const char* code);
const wchar_t* MsgLangCreate_GetCurrentFontName();
