#pragma once

#include "wincontrol.h"

// A windowed frame with virtual geometry operations that can show one colour
// of itself as transparent (a colour key on the layered window). Real Windows
// honours a colour key on a child window only for programs whose manifest
// declares Windows 8 or later.
class TclCustomFrame : public TWinControl {
public:
    explicit TclCustomFrame(TComponent* owner)
        : TWinControl(owner)
    {
    }

    void SetParent(TWinControl* parent) override;
    virtual bool GetVisible() const;
    void SetVisible(bool visible) override;
    virtual int GetTop() const;
    virtual void SetTop(int top);
    virtual int GetLeft() const;
    virtual void SetLeft(int left);
    virtual int GetHeight() const;
    virtual void SetHeight(int height);
    virtual int GetWidth() const;
    virtual void SetWidth(int width);
    virtual bool GetTransparentColor() const { return TransparentColor; }
    virtual void SetTransparentColor(bool on);
    virtual TColor GetTransparentColorValue() const { return TransparentColorValue; }
    virtual void SetTransparentColorValue(TColor color);

    TColor TransparentColorValue = 0;
    bool TransparentColor = false;

protected:
    // A window made after the key was switched on takes it at once.
    void HandleCreated() override;
    void ApplyTransparentColor();
};
