#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

// The system's text of an error number (with a module: that module's
// message table first); empty when there is none.
std::wstring SysUtil_GetSystemErrorText(HMODULE module, DWORD languageId, DWORD error);
// In the language, else US English (1033), else the system default
// language; language 0 asks for the user's default. *charset (when given)
// is the character set of the language that gave the text.
std::wstring SysUtil_GetSystemErrorTextLang(DWORD languageId, DWORD error, uint8_t* charset);
