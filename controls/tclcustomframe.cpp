/*
 * A window-based frame that forwards geometry and visibility to TWinControl and can make one
 * colour see-through. The two setters store a new value and reapply only when it changes.
 * HandleCreated reapplies when the option is on, because the layered style and colour key live on
 * the window handle, which may be made later. ApplyTransparentColor switches the layered extended
 * style and sets the colour key.
 */
#include "tclcustomframe.h"

#include "syslibutil.h"

void TclCustomFrame::SetParent(TWinControl* parent)
{
    TWinControl::SetParent(parent);
}
bool TclCustomFrame::GetVisible() const
{
    return TWinControl::GetVisible();
}
void TclCustomFrame::SetVisible(bool visible)
{
    TWinControl::SetVisible(visible);
}
int TclCustomFrame::GetTop() const
{
    return TWinControl::GetTop();
}
void TclCustomFrame::SetTop(int top)
{
    TWinControl::SetTop(top);
}
int TclCustomFrame::GetLeft() const
{
    return TWinControl::GetLeft();
}
void TclCustomFrame::SetLeft(int left)
{
    TWinControl::SetLeft(left);
}
int TclCustomFrame::GetHeight() const
{
    return TWinControl::GetHeight();
}
void TclCustomFrame::SetHeight(int height)
{
    TWinControl::SetHeight(height);
}
int TclCustomFrame::GetWidth() const
{
    return TWinControl::GetWidth();
}
void TclCustomFrame::SetWidth(int width)
{
    TWinControl::SetWidth(width);
}

void TclCustomFrame::SetTransparentColor(bool on)
{
    // An unchanged value causes no window calls.
    if (on == TransparentColor)
        return;
    TransparentColor = on;
    ApplyTransparentColor();
}

void TclCustomFrame::SetTransparentColorValue(TColor color)
{
    if (color == TransparentColorValue)
        return;
    TransparentColorValue = color;
    ApplyTransparentColor();
}

void TclCustomFrame::HandleCreated()
{
    TWinControl::HandleCreated();
    if (TransparentColor)
        ApplyTransparentColor();
}

void TclCustomFrame::ApplyTransparentColor()
{
    HWND window = GetHandle();
    // Without a window handle nothing is applied; HandleCreated applies it once the handle exists.
    if (!window)
        return;
    LONG_PTR exStyle = GetWindowLongPtrW(window, GWL_EXSTYLE);
    if (!TransparentColor) {
        // Turning the option off removes only the layered bit and keeps the other extended styles.
        SetWindowLongPtrW(window, GWL_EXSTYLE, exStyle & ~static_cast<LONG_PTR>(WS_EX_LAYERED));
        return;
    }
    SetWindowLongPtrW(window, GWL_EXSTYLE, exStyle | WS_EX_LAYERED);
    // ColorToRGB turns a system colour into a plain RGB value; with LWA_COLORKEY only the key is
    // used, and pixels of that colour become transparent.
    SysUtil_SetLayeredWindowAttributes(window, ColorToRGB(TransparentColorValue), 0, LWA_COLORKEY);
}
