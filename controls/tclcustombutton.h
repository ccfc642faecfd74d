#pragma once

#include "tclcustomcontrol.h"

#include "fonts.h"
#include "labelcontrol.h"

// A button made of parts: a transparent label on top of them all (the face)
// takes the mouse and routes it to the virtual operations below, which draw
// the look of each state. The base class has no look of its own.
class TclCustomButton : public TclCustomControl {
public:
    explicit TclCustomButton(TComponent* owner);

    void SetParent(TWinControl* parent) override;
    void SetAnchors(TAnchors anchors) override;
    void SetVisible(bool visible) override;
    int GetTop() const override;
    void SetTop(int top) override;
    int GetLeft() const override;
    void SetLeft(int left) override;
    int GetHeight() const override;
    void SetHeight(int height) override;
    int GetWidth() const override;
    void SetWidth(int width) override;
    bool GetEnabled() const override;
    void SetEnabled(bool enabled) override;
    TCursor GetCursor() const override;
    void SetCursor(TCursor cursor) override;
    bool GetShowHint() const override;
    void SetShowHint(bool show) override;
    std::wstring GetHint() const override;
    void SetHint(const std::wstring& hint) override;
    TNotifyEvent GetOnClick() const override;
    void SetOnClick(const TNotifyEvent& event) override;
    void BringPartsToFront() override;

    void MouseEnter() override;
    void MouseLeave() override;
    // Prepares the parts once they have a parent; runs again at every later
    // SetParent with a parent. Overrides call their base first.
    virtual void SetupParts();
    virtual void UpdateCursor();
    // Each draws the look of its state: false when the class has none.
    virtual bool ShowNormal() { return false; }
    virtual bool ShowDisabled() { return false; }
    virtual bool ShowHover() { return false; }
    virtual void UpdateState();
    void Click() override;
    // Makes the parts with the button's owner; false when one cannot be made.
    virtual bool CreateParts();
    virtual void SetFontCharset(BYTE /*charset*/) { }
    virtual void SetFontName(const std::wstring& /*name*/) { }
    virtual void SetFontHeight(int /*height*/) { }
    virtual void SetFontStyle(TFontStyles /*style*/) { }
    virtual void SetCaption(const std::wstring& /*text*/) { }

    bool Hover = false;
    TLabel* Face = nullptr;
    TNotifyEvent OnClick;
    TCursor ActiveCursor = crHandPoint;
    // After each hover change of an enabled button.
    TNotifyEvent OnStateChange;

private:
    void FaceEnter(TObject*) { MouseEnter(); }
    void FaceLeave(TObject*) { MouseLeave(); }
    void FaceClick(TObject*) { Click(); }
};
