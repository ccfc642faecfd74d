#pragma once

#include "imagebuttons.h"

// Check states of TclCheckButton.
enum : uint8_t { CheckUnchecked = 0, CheckChecked = 1, CheckThird = 2 };

// Ids of one check state's pictures, in this order.
struct CheckLookIds {
    int Normal;
    int Disabled;
    int Hover;
};

// An image button with a picture per check state and look, toggled by a
// click. The third state shows the checked pictures wherever it has none.
// OnStateChange (the base's event) reports every change of State.
class TclCheckButton : public TclImageButton {
public:
    explicit TclCheckButton(TComponent* owner);

    void SetupParts() override;
    // The size follows the picture.
    void SetHeight(int) override { }
    void SetWidth(int) override { }
    bool ShowNormal() override;
    bool ShowDisabled() override;
    bool ShowHover() override;
    bool ShowPressed() override { return false; }
    void Click() override;
    // Above 2 is ignored; never fires OnClick.
    virtual void SetState(uint8_t state);

    void SetChecked(bool checked) { SetState(checked ? CheckChecked : CheckUnchecked); }
    bool IsChecked() const { return State == CheckChecked || State == CheckThird; }

    uint8_t State = CheckUnchecked;
    CheckLookIds CheckedIds = { -1, -1, -1 };
    CheckLookIds UncheckedIds = { -1, -1, -1 };
    CheckLookIds ThirdIds = { -1, -1, -1 };

protected:
    // The picture of a look (a member of CheckLookIds) in the current state.
    int StateImageId(int CheckLookIds::*look) const;
};

// A check button with a caption at its right, inside the clickable area.
class TclCaptionCheckButton : public TclCheckButton {
public:
    explicit TclCaptionCheckButton(TComponent* owner);

    bool CreateParts() override;
    void SetParent(TWinControl* parent) override;
    void SetupParts() override;
    void BringPartsToFront() override;
    void SetAnchors(TAnchors anchors) override;
    void SetVisible(bool visible) override;
    void SetTop(int top) override;
    void SetLeft(int left) override;
    void SetCaption(const std::wstring& text) override;
    void SetFontCharset(BYTE charset) override;
    void SetFontName(const std::wstring& name) override;
    void SetFontHeight(int height) override;
    void SetFontStyle(TFontStyles style) override;
    bool ShowNormal() override;
    bool ShowDisabled() override;
    bool ShowHover() override;

    // The caption Gap pixels right of the picture.
    void PlaceCaption();
    // The face spans picture and caption.
    void UpdateWidth();

    TLabel* Caption = nullptr;
    TColor NormalColor = 0;
    TColor DisabledColor = 0x808080;
    TColor HoverColor = 0xFFFFFF;
    int Gap = 0;
};
