#pragma once

#include "imagecontrol.h"
#include "tclcustombutton.h"

// A button that shows each look with its own picture from the program's
// resources: normal, hover, disabled and pressed. A missing look falls back
// to the hover (when hovered) or the normal picture.
class TclImageButton : public TclCustomButton {
public:
    explicit TclImageButton(TComponent* owner);

    bool CreateParts() override;
    void SetParent(TWinControl* parent) override;
    void SetupParts() override;
    void BringPartsToFront() override;
    void SetAnchors(TAnchors anchors) override;
    void SetVisible(bool visible) override;
    void SetTop(int top) override;
    void SetLeft(int left) override;
    // Only with Stretch; otherwise the button keeps its picture's size.
    void SetHeight(int height) override;
    void SetWidth(int width) override;
    void SetEnabled(bool enabled) override;
    // The text becomes the face's tooltip.
    void SetCaption(const std::wstring& text) override;
    void MouseEnter() override;
    void MouseLeave() override;
    bool ShowNormal() override;
    bool ShowDisabled() override;
    bool ShowHover() override;

    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    virtual bool ShowPressed();
    virtual void UpdateImage();

    int CurrentImageId = -1;
    TImage* Image = nullptr;
    bool Pressed = false;
    bool Stretch = true;
    uint8_t ImageKind = 1;
    int NormalImageId = -1;
    int DisabledImageId = -1;
    int HoverImageId = -1;
    int PressedImageId = -1;

protected:
    // Loads only when the id differs from the one shown; -1 keeps the picture.
    void LoadStateImage(int id);
    // A look's picture, when it has one.
    bool ShowLook(int id);
    // A caption takes its look's colour only when the look showed.
    static bool ColourCaption(TLabel* caption, bool shown, TColor color);

private:
    void FaceMouseDown(TObject*, TMouseButton button, TShiftState shift, int x, int y)
    {
        MouseDown(button, shift, x, y);
    }
    void FaceMouseUp(TObject*, TMouseButton button, TShiftState shift, int x, int y)
    {
        MouseUp(button, shift, x, y);
    }
};

// An image button with a caption over its picture (FillCaption: covering the
// button, centred and wrapped) or beside it at the caption offsets.
class TclImageCaptionButton : public TclImageButton {
public:
    explicit TclImageCaptionButton(TComponent* owner);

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
    bool ShowPressed() override;
    void SetFontCharset(BYTE charset) override;
    void SetFontName(const std::wstring& name) override;
    void SetFontHeight(int height) override;
    void SetFontStyle(TFontStyles style) override;
    void SetCaption(const std::wstring& text) override;

    TLabel* Caption = nullptr;
    TColor NormalColor = 0;
    TColor DisabledColor = 0x808080;
    TColor HoverColor = 0xFFFFFF;
    TColor PressedColor = 0x808080;
    int CaptionTop = 0;
    int CaptionLeft = 0;
    bool FillCaption = true;
};
