#pragma once

#include "comboboxes.h"
#include "msgobject.h"

#include <cstdint>
#include <memory>
#include <vector>

// A combo row's object: the language table it stands for (not owned).
class TLanguageItem : public TObject {
public:
    explicit TLanguageItem(clMsgObject* table)
        : Table(table)
    {
    }
    clMsgObject* const Table;
};

// The language choice: a drop-down list whose rows carry their tables; the
// combo owns the row objects.
class TLanguageCombo : public TComboBox {
public:
    explicit TLanguageCombo(TComponent* owner)
        : TComboBox(owner)
    {
    }

    void ClearLanguages();
    // False when the row object cannot be made.
    bool AddLanguage(const std::wstring& text, clMsgObject* table);
    // The table of a row; null for a row without one.
    clMsgObject* TableAt(int index) const;

private:
    std::vector<std::unique_ptr<TLanguageItem>> FLanguages;
};

// One row per loaded table in load order, named by the table's own text of
// the id, else by the system's native name; the current table selected (else
// the first row). False without a combo or a table list.
bool ComboLanguage_Fill(TLanguageCombo* combo, int32_t messageId);
// Makes the selected row's table current; false without one.
bool ComboLanguage_Select(TLanguageCombo* combo);
