/*
 * Positions and reshapes forms. Centring computes an origin from an area and the form's size,
 * taking the work area, another form's bounds or the screen as the area. Caption removal clears
 * the style bits and then resizes the form to its client size.
 */
#include "formutil.h"

#include "application.h"
#include "screen.h"

namespace {

RECT ScreenArea()
{
    return RECT { 0, 0, Screen->GetWidth(), Screen->GetHeight() };
}

// Left first, then top.
void CenterIn(TForm* form, const RECT& area)
{
    const POINT origin = Form_CenteredOrigin(area, form->GetWidth(), form->GetHeight());
    form->SetLeft(origin.x);
    form->SetTop(origin.y);
}

} // namespace

POINT Form_CenteredOrigin(const RECT& area, int width, int height)
{
    // Example: an area from 0 to 1920 and width 600 give left 660; width 2000 gives -40.
    return POINT { area.left + (area.right - area.left - width) / 2,
        area.top + (area.bottom - area.top - height) / 2 };
}

void Form_RemoveCaption(TWinControl* form)
{
    if (!form)
        return;
    HWND window = form->GetHandle();
    if (window) {
        const LONG style = GetWindowLongW(window, GWL_STYLE);
        // Only the WS_CAPTION bits are cleared; the other style bits are kept.
        SetWindowLongW(window, GWL_STYLE, style & ~static_cast<LONG>(WS_CAPTION));
    }
    // The client size is read before SetWidth and SetHeight change the form's size.
    const int width = form->GetClientWidth();
    const int height = form->GetClientHeight();
    form->SetWidth(width);
    form->SetHeight(height);
}

void Form_CenterOnWorkArea(TForm* form)
{
    if (!form)
        return;
    RECT workArea;
    // SPI_GETWORKAREA gives the primary display's area outside taskbars; the full screen is used
    // only when the call fails.
    if (SystemParametersInfoW(SPI_GETWORKAREA, 0, &workArea, 0))
        CenterIn(form, workArea);
    else
        CenterIn(form, ScreenArea());
}

void Form_CenterOnForm(TForm* form, TForm* other)
{
    if (!form)
        return;
    if (other)
        CenterIn(form, other->BoundsRect());
    else
        CenterIn(form, ScreenArea());
}

void Form_CenterOnMainForm(TForm* form)
{
    Form_CenterOnForm(form, Application->GetMainForm());
}
