#pragma once

// Client side of the service event bridge: binds IrelRimoCom.dll at run time,
// receives the lighting service's texts and keeps IrelCom_Linked, the flag that
// says the service has the terminal. Main thread only.

#include "irelrimocomids.h"

#include <string>
#include <string_view>

#include <windows.h>

// How the library is reached; the Win32 loader unless a test installs its own.
struct IrelComLibraryOps {
    HMODULE (*Load)(const char* path);
    FARPROC (*Find)(HMODULE module, const char* name);
    void (*Free)(HMODULE module);
};

// Null restores the Win32 loader. Only while nothing is loaded.
void IrelCom_SetLibraryOps(const IrelComLibraryOps* ops);

struct IrelComCountdown {
    bool Running;
    int Count;
};

constexpr int IrelCom_ReleaseTicks = 30; // 100 ms ticks: the terminal is given back after 3 s

extern bool IrelCom_Linked;
extern IrelComCountdown IrelCom_Release;

std::string IrelCom_GetDllPath();
bool IrelCom_Load();
void IrelCom_BindSetCallback();
void IrelCom_SetCallback(ComCallback callback);
bool IrelCom_Start();
void IrelCom_Stop();
void IrelCom_Unload();
bool IrelCom_IsLoaded();

void IRELCOM_CALL IrelCom_OnServiceText(int kind, const wchar_t* text);
// The private copy of the last text received, or null.
const wchar_t* IrelCom_LastText();

void IrelCom_Tick();
void IrelCom_SetLinked(bool value);

// A found tag or element content, relative to the window searched.
struct IrelComSpan {
    int Start;
    int Length;
};

// Every search stays inside its window.
int IrelCom_FindChar(std::wstring_view window, wchar_t c);
// Start is the tag's "<", Length the distance from it to the tag's ">".
bool IrelCom_FindTag(std::wstring_view window, std::wstring_view prefix, IrelComSpan& tag);
// closingPrefix is "/" and the element's name; the span is the content between the tags.
bool IrelCom_FindElementContent(
    std::wstring_view window, std::wstring_view closingPrefix, IrelComSpan& content);
// 1: the terminal is in a lighting group, 0: it is not, -1: the text does not say.
int IrelCom_ParseGroupDocument(std::wstring_view text);
int IrelCom_ParseTerminalDocument(std::wstring_view text);
