#pragma once

#include "wincontrol.h"

#include <string>
#include <vector>

// A drop-down list on the system COMBOBOX control (no typing). OnChange
// reports the user's picks only; setting ItemIndex raises nothing.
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
    };
    std::vector<Item> FItems;
    int FItemIndex = -1;
};
