/*
 * Holds one program-wide set of message tables in a single file-local record: the list, the
 * fallback table and the current table. WinMsgList_CreateList must come first, retiring any
 * earlier list; LoadTableFrom then appends tables read from a module's "BINRES" resources, and
 * SetFallback, SetCurrent or SelectByCode choose among them. GetText asks the current table and,
 * failing that, the fallback. FreeAll deletes the live list and every retired one, after which no
 * text handed out stays valid.
 */
#include "winmsglistutil.h"

#include "syslangutil.h"
#include "syslibutil.h"
#include "sysresutil.h"

#include <new>
#include <vector>

namespace {

// Fallback and Current point at members of Tables, so all three are reset together whenever the
// list is replaced or freed.
struct LanguageSet {
    clQuonObjectList* Tables = nullptr;
    clMsgObject* Fallback = nullptr;
    clMsgObject* Current = nullptr;
};

LanguageSet gSet;
// Sets replaced by a reload: texts handed out from them stay valid, so they
// are freed only with the whole set. Reloads are rare and small.
std::vector<clQuonObjectList*> gRetired;

const void* LoadBinResFrom(HMODULE module, uint16_t id, DWORD* size)
{
    DWORD error = 0;
    return SysUtil_LoadResource(module, "BINRES", MAKEINTRESOURCEA(id), size, &error);
}

const wchar_t* TextOf(clMsgObject* table, int32_t id)
{
    // A null table gives null, so GetText works before a current or fallback table is chosen.
    return table ? table->GetText(id) : nullptr;
}

// Exact comparison of at most three letters, stopping at the terminator.
bool SameCode(const LangCode& tableCode, const char* code)
{
    // For the table "ENG" and the code "E": 'E' matches, then 'N' meets the terminator and the
    // result is false. After three matching letters the result is true, so "ENGLISH" also matches
    // ENG.
    for (int i = 0; i < 3; ++i) {
        if (tableCode.Letters[i] != code[i])
            return false;
        if (code[i] == 0)
            return true;
    }
    return true;
}

} // namespace

clMsgObject* WinMsgList_LoadTableFrom(HMODULE module, uint16_t resourceId, const char* code)
{
    // A zero id is rejected, and so is a call made before CreateList, since there is no list to
    // append to.
    if (resourceId == 0 || !gSet.Tables)
        return nullptr;
    DWORD size = 0;
    const auto* text = static_cast<const wchar_t*>(LoadBinResFrom(module, resourceId, &size));
    // The size is in bytes; the text must begin with the mark 0xFEFF, and a size of 2 or less
    // leaves nothing after it.
    if (!text || size <= 2 || text[0] != 0xFEFF)
        return nullptr;
    auto* table = new (std::nothrow) clMsgObject;
    if (!table)
        return nullptr;
    // Hands over the text after the mark and the byte count minus the mark's two bytes; a table
    // that fails to load is deleted, not appended.
    if (!table->LoadText(text + 1, size - 2)) {
        delete table;
        return nullptr;
    }
    gSet.Tables->Append(table);
    table->Owner = gSet.Tables;
    // Copies at most three letters and stops at a terminator; with a null code the table keeps
    // whatever code its constructor gave it.
    for (int i = 0; i < 3 && code && code[i]; ++i)
        table->Code.Letters[i] = code[i];
    return table;
}

clMsgObject* WinMsgList_LoadTable(uint16_t resourceId, const char* code)
{
    return WinMsgList_LoadTableFrom(GetModuleHandleA(nullptr), resourceId, code);
}

const wchar_t* WinMsgList_GetText(int32_t id)
{
    if (!gSet.Tables)
        return nullptr;
    if (const wchar_t* text = TextOf(gSet.Current, id))
        return text;
    return TextOf(gSet.Fallback, id);
}

const LangCode* WinMsgList_GetCurrentCode()
{
    if (!gSet.Tables)
        return nullptr;
    // With no current table chosen, the fallback's code is reported as current.
    clMsgObject* table = gSet.Current ? gSet.Current : gSet.Fallback;
    return table ? &table->Code : nullptr;
}

void WinMsgList_SetCurrent(clMsgObject* table)
{
    gSet.Current = table;
}

bool WinMsgList_SelectByCode(const char* code)
{
    // On failure, including a null code, the current table is left as it was.
    if (!gSet.Tables || !code)
        return false;
    for (clQuonObject* member = gSet.Tables->First(); member; member = member->Next) {
        auto* table = static_cast<clMsgObject*>(member);
        if (SameCode(table->Code, code)) {
            gSet.Current = table;
            return true;
        }
    }
    return false;
}

std::wstring WinMsgList_GetNativeName(const char* code)
{
    // 512 characters are offered to a zeroed buffer of 513, so the last one always stays a
    // terminator.
    wchar_t name[513] = {};
    LCID locale = MAKELCID(SysUtil_LangIdFromCode(code), SORT_DEFAULT);
    if (SysUtil_GetLocaleInfoW(locale, LOCALE_SNATIVELANGNAME, name, 512) <= 0)
        return {};
    return name;
}

clQuonObjectList* WinMsgList_Tables()
{
    return gSet.Tables;
}

clMsgObject* WinMsgList_Fallback()
{
    return gSet.Fallback;
}

clMsgObject* WinMsgList_Current()
{
    return gSet.Current;
}

bool WinMsgList_CreateList()
{
    // The old list is kept, not deleted, so texts already handed out from it stay valid; the
    // record is then reset so that no pointer still refers into it.
    if (gSet.Tables)
        gRetired.push_back(gSet.Tables);
    gSet = LanguageSet {};
    gSet.Tables = new (std::nothrow) clQuonObjectList;
    return gSet.Tables != nullptr;
}

void WinMsgList_SetFallback(clMsgObject* table)
{
    gSet.Fallback = table;
}

void WinMsgList_FreeAll()
{
    // Deletes the live list and then each retired one.
    delete gSet.Tables;
    gSet = LanguageSet {};
    for (clQuonObjectList* tables : gRetired)
        delete tables;
    gRetired.clear();
}
