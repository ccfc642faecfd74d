#pragma once

#include "listbox.h"

#include <array>
#include <memory>

class ComboOutsideClickHook;

// The kit's drop-down: a background picture, the text of the chosen row and a
// transparent hit label over both, opening its own list above (by default) or
// below itself. Its parts and its list belong to its owner.
class TclComboBox : public TControl {
public:
    explicit TclComboBox(TComponent* owner);
    ~TclComboBox() override;

    virtual void SetupParts();
    void SetParent(TWinControl* parent) override;
    virtual int GetTop() const;
    virtual void SetTop(int top);
    virtual int GetLeft() const;
    virtual void SetLeft(int left);
    virtual int GetHeight() const;
    virtual void SetHeight(int height);
    virtual int GetWidth() const;
    virtual void SetWidth(int width);
    virtual bool GetVisible() const;
    void SetVisible(bool visible) override;
    virtual bool GetEnabled() const;
    void SetEnabled(bool enabled) override;
    virtual bool CreateParts();

    void UpdateBackground();
    void UpdateText();
    void CloseUp();
    void HitMouseEnter(TObject* sender);
    void HitMouseLeave(TObject* sender);
    void HitClick(TObject* sender);
    void ListChange(TObject* sender);

    TImage* Image = nullptr;
    TLabel* HitLabel = nullptr;
    TLabel* TextLabel = nullptr;
    bool Hover = false;
    bool Dropped = false;
    TclListBox* ListBox = nullptr;
    bool DropUp = true;
    int NormalImageId = -1;
    int HoverImageId = -1;
    int DroppedImageId = -1;
    int DisabledImageId = -1;
    int TextIndent = 0;
    TColor TextColor = 0;
    int MaxDropRows = 3;
    TNotifyEvent OnChange;

protected:
    // The parts belong to the box's owner, which may free them first.
    void Notification(TComponent* component, TOperation operation) override;

private:
    void TrackPart(TControl* part);
    bool PartsMade() const { return Image && HitLabel && TextLabel && ListBox; }
    void Open();
    // The parts that lie over the box, background first.
    std::array<TControl*, 3> Parts() const { return { Image, TextLabel, HitLabel }; }

    std::unique_ptr<ComboOutsideClickHook> FOutsideClick;
};
