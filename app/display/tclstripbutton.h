#pragma once

#include "imagebuttons.h"

// A strip button of the Display page: an image caption button naming the
// header of one screen edge, with a mark at its right end that opens a
// drop-down (the header list, which the page shows on OnDropDown).
class TclStripButton : public TclImageCaptionButton {
public:
    explicit TclStripButton(TComponent* owner);

    void SetParent(TWinControl* parent) override;
    void SetVisible(bool visible) override;
    void SetTop(int top) override;
    void SetLeft(int left) override;
    void BringPartsToFront() override;
    void SetupParts() override;
    bool ShowNormal() override;
    bool ShowDisabled() override;
    bool ShowHover() override;
    void Click() override;
    bool CreateParts() override;
    bool ShowPressed() override;
    virtual void ToggleDropDown();

    void SetHighlighted(bool highlighted);
    // Reads the real cursor: a click counts as on the mark by where the
    // mouse stands now, not by the press that led to it.
    bool IsArrowHit() const;
    void OpenDropDown();
    void CloseDropDown();

    TImage* Mark = nullptr;
    int Header = 0;
    bool Highlighted = false;
    bool DropDownOpen = false;
    TNotifyEvent OnDropDown;
    // The mark picture shown; -1 before the first look.
    int CurrentMarkId = -1;

private:
    void ShowMark(int id);
};

// The mark's place and size inside the button, and where the mark's hit area starts.
constexpr int StripButton_MarkLeft = 86;
constexpr int StripButton_MarkTop = 7;
constexpr int StripButton_MarkWidth = 5;
constexpr int StripButton_MarkHeight = 15;
constexpr int StripButton_ArrowX = 80;
constexpr int StripButton_CaptionLeft = 8;

constexpr int StripButton_MarkNormal = 21553;
constexpr int StripButton_MarkHover = 21554;
constexpr int StripButton_MarkDisabled = 21555;
constexpr int StripButton_MarkOpen = 21556;
