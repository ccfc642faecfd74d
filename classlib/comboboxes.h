#pragma once

#include "fonts.h"
#include "wincontrol.h"

#include <memory>
#include <string>
#include <vector>

// A drop-down list on the system COMBOBOX control (no typing). OnChange
// reports the user's picks only; setting ItemIndex raises nothing. The rows
// are drawn here: a row with a face of its own is drawn in it (at the combo
// font's height), so that rows of different scripts each show their glyphs.
class TComboBox : public TWinControl {
public:
    explicit TComboBox(TComponent* owner);

    void ClearItems();
    // Appends a row with the caller's object (not owned); its index.
    int AddItem(const std::wstring& text, TObject* object);
    int GetItemCount() const { return static_cast<int>(FItems.size()); }
    std::wstring GetItemText(int index) const;
    TObject* GetItemObject(int index) const;
    int GetItemIndex() const { return FItemIndex; }
    void SetItemIndex(int index);
    // The face and character set a row is drawn in; false for no such row.
    bool SetItemFont(int index, const std::wstring& name, BYTE charset);
    // The font a row is drawn in: its own face at the combo font's height and
    // style, else the combo's font.
    TFont* GetItemFont(int index);

    TNotifyEvent OnChange;

protected:
    void CreateParams(TCreateParams& params) override;
    void HandleCreated() override;
    void WndProc(TMessage& message) override;
    void FontChanged() override;
    void ApplyBounds() override;
    virtual void Change() { OnChange(this); }

private:
    struct Item {
        std::wstring Text;
        TObject* Object;
        std::unique_ptr<TFont> Font; // null: the combo's
    };
    void DrawItem(const DRAWITEMSTRUCT& draw);
    void MatchItemFonts();
    void UpdateItemHeights();

    std::vector<Item> FItems;
    int FItemIndex = -1;
};
