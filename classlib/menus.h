#pragma once

#include "components.h"
#include "controls.h"
#include "events.h"

#include <windows.h>

#include <string>
#include <vector>

enum TMenuAutoFlag : uint8_t { maAutomatic, maManual };

// One entry of a pop-up menu; the caption "-" makes a separator.
class TMenuItem : public TComponent {
public:
    explicit TMenuItem(TComponent* owner)
        : TComponent(owner)
    {
    }
    ~TMenuItem() override;

    const std::wstring& GetCaption() const { return FCaption; }
    void SetCaption(const std::wstring& caption) { FCaption = caption; }
    bool IsSeparator() const { return FCaption == L"-"; }
    bool GetEnabled() const { return FEnabled; }
    void SetEnabled(bool enabled) { FEnabled = enabled; }

    void Add(TMenuItem* item);
    void Remove(TMenuItem* item);
    int Count() const { return static_cast<int>(FItems.size()); }
    TMenuItem* GetItem(int index) const { return FItems[static_cast<size_t>(index)]; }
    virtual void Click() { OnClick(this); }

    TNotifyEvent OnClick;

private:
    std::wstring FCaption;
    bool FEnabled = true;
    TMenuItem* FParentItem = nullptr;
    std::vector<TMenuItem*> FItems;
};

// A pop-up menu shown on request. Call SetForegroundWindow on one of the
// program's windows before Popup, or the menu stays open when the user clicks
// elsewhere.
class TPopupMenu : public TComponent {
public:
    explicit TPopupMenu(TComponent* owner);

    TMenuItem* GetItems() { return &FItems; }
    TMenuAutoFlag GetAutoHotkeys() const { return FAutoHotkeys; }
    void SetAutoHotkeys(TMenuAutoFlag flag) { FAutoHotkeys = flag; }
    bool GetAutoPopup() const { return FAutoPopup; }
    void SetAutoPopup(bool autoPopup) { FAutoPopup = autoPopup; }
    TBiDiMode GetBiDiMode() const { return FBiDiMode; }
    void SetBiDiMode(TBiDiMode mode) { FBiDiMode = mode; }
    bool GetParentBiDiMode() const { return FParentBiDiMode; }
    void SetParentBiDiMode(bool parent) { FParentBiDiMode = parent; }

    // Shows the menu at a screen point and runs the chosen item's click;
    // returns when the menu has closed.
    void Popup(int x, int y);
    // The captions as shown, with the automatic hot keys marked by '&'.
    std::vector<std::wstring> DisplayCaptions() const;

private:
    TMenuItem FItems;
    TMenuAutoFlag FAutoHotkeys = maAutomatic;
    bool FAutoPopup = true;
    TBiDiMode FBiDiMode = bdLeftToRight;
    bool FParentBiDiMode = true;
};
