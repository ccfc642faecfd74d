/*
 * Fills the language combo from the loaded message tables and turns the chosen row back into the
 * current table. Each row carries a TLanguageItem that the combo keeps alive in FLanguages; Fill
 * names rows, gives each its own font and picks one charset for the combo box, and Select reads
 * the row's table back through TableAt.
 */
#include "combolanguageutil.h"

#include "msglangcreateutil.h"
#include "syslangutil.h"
#include "winmsglistutil.h"

#include <cstring>
#include <new>

namespace {
constexpr uint8_t kKoreanCharset = HANGUL_CHARSET;

// The combo's charset so far, after one more table's code.
uint8_t NextCharset(uint8_t charset, const char* code)
{
    // A KOR table wins over whatever came before; otherwise the first table whose code yields a
    // charset other than DEFAULT fixes it. For example, codes ENU, KOR, DEU end at HANGUL.
    if (std::strcmp(code, "KOR") == 0)
        return kKoreanCharset;
    if (charset == DEFAULT_CHARSET)
        return SysUtil_CharsetFromLangCode(code);
    return charset;
}

std::wstring LanguageName(clMsgObject* table, int32_t messageId)
{
    // The table's own text only: the fallback would name every language "English".
    if (const wchar_t* own = table->GetText(messageId))
        return own;
    // Used when the table has no text for the id; a row whose name is still empty is skipped by
    // Fill.
    return WinMsgList_GetNativeName(table->Code.Letters);
}
} // namespace

void TLanguageCombo::ClearLanguages()
{
    ClearItems();
    FLanguages.clear();
}

bool TLanguageCombo::AddLanguage(const std::wstring& text, clMsgObject* table)
{
    // Allocation failure gives false instead of throwing; the vector, not the combo row, owns the
    // item, so ClearLanguages must clear both together.
    std::unique_ptr<TLanguageItem> item(new (std::nothrow) TLanguageItem(table));
    if (!item)
        return false;
    AddItem(text, item.get());
    FLanguages.push_back(std::move(item));
    return true;
}

clMsgObject* TLanguageCombo::TableAt(int index) const
{
    if (index < 0 || index >= GetItemCount())
        return nullptr;
    // A row added without a TLanguageItem gives null here rather than a wrong table.
    auto* item = dynamic_cast<TLanguageItem*>(GetItemObject(index));
    return item ? item->Table : nullptr;
}

bool ComboLanguage_Fill(TLanguageCombo* combo, int32_t messageId)
{
    clQuonObjectList* tables = WinMsgList_Tables();
    if (!combo || !tables)
        return false;
    combo->ClearLanguages();
    uint8_t charset = DEFAULT_CHARSET;
    for (clQuonObject* member = tables->First(); member; member = member->Next) {
        auto* table = static_cast<clMsgObject*>(member);
        std::wstring name = LanguageName(table, messageId);
        if (name.empty())
            continue;
        if (!combo->AddLanguage(name, table))
            return false;
        // Each name in its own language's face: one set for all shows some as boxes.
        const char* code = table->Code.Letters;
        combo->SetItemFont(
            combo->GetItemCount() - 1, MsgLangCreate_GetFontName(code), SysUtil_CharsetFromLangCode(code));
        if (table == WinMsgList_Current())
            combo->SetItemIndex(combo->GetItemCount() - 1);
        charset = NextCharset(charset, table->Code.Letters);
    }
    combo->GetFont()->SetCharset(charset);
    // Falls back to the first row when the current table was skipped or is not in the list.
    if (combo->GetItemIndex() < 0 && combo->GetItemCount() > 0)
        combo->SetItemIndex(0);
    return true;
}

bool ComboLanguage_Select(TLanguageCombo* combo)
{
    if (!WinMsgList_Tables() || !combo)
        return false;
    clMsgObject* table = combo->TableAt(combo->GetItemIndex());
    if (!table)
        return false;
    WinMsgList_SetCurrent(table);
    return true;
}
