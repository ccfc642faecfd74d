#pragma once

#include "tclcustombutton.h"

#include "colors.h"
#include "shapecontrol.h"

// A text button: its look is the caption's colour per state. Parts, lowest
// first: caption, face.
class TclCaptionButton : public TclCustomButton {
public:
    explicit TclCaptionButton(TComponent* owner)
        : TclCustomButton(owner)
    {
    }

    bool CreateParts() override;
    void SetParent(TWinControl* parent) override;
    void SetupParts() override;
    void BringPartsToFront() override;
    void SetAnchors(TAnchors anchors) override;
    void SetVisible(bool visible) override;
    void SetTop(int top) override;
    void SetLeft(int left) override;
    void SetHeight(int height) override;
    void SetWidth(int width) override;
    bool ShowNormal() override;
    bool ShowDisabled() override;
    bool ShowHover() override;
    void SetFontCharset(BYTE charset) override;
    // Font names stay UTF-16 from the language tables on.
    void SetFontName(const std::wstring& name) override;
    // Negative: the character height in pixels.
    void SetFontHeight(int height) override;
    void SetFontStyle(TFontStyles style) override;
    void SetCaption(const std::wstring& text) override;

    TLabel* Caption = nullptr;
    TColor NormalColor = clBlack;
    TColor DisabledColor = clGray;
    TColor HoverColor = clPurple;

private:
    bool ShowCaptionColor(TColor color);
};

// A caption button with a filled rectangle behind the caption, its fill and
// outline coloured per state. Parts, lowest first: box, caption, face.
class TclBoxCaptionButton : public TclCaptionButton {
public:
    explicit TclBoxCaptionButton(TComponent* owner)
        : TclCaptionButton(owner)
    {
    }

    bool CreateParts() override;
    void SetParent(TWinControl* parent) override;
    void SetupParts() override;
    void BringPartsToFront() override;
    void SetAnchors(TAnchors anchors) override;
    void SetVisible(bool visible) override;
    void SetTop(int top) override;
    void SetLeft(int left) override;
    void SetHeight(int height) override;
    void SetWidth(int width) override;
    bool ShowNormal() override;
    bool ShowDisabled() override;
    bool ShowHover() override;

    TShape* Box = nullptr;
    TColor NormalPenColor = clWhite;
    TColor DisabledPenColor = clWhite;
    TColor HoverPenColor = clWhite;
    TColor NormalBrushColor = clWhite;
    TColor DisabledBrushColor = clWhite;
    TColor HoverBrushColor = clWhite;
    // Applied by SetupParts, that is at SetParent with a parent.
    int PenWidth = 1;

private:
    bool ShowBoxColors(bool shown, TColor brush, TColor pen);
};
