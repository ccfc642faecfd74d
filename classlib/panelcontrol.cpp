#include "panelcontrol.h"

namespace {

constexpr TColor clBtnHighlight = clSystemColor | COLOR_BTNHIGHLIGHT;
constexpr TColor clBtnShadow = clSystemColor | COLOR_BTNSHADOW;

} // namespace

TPanel::TPanel(TComponent* owner)
    : TCustomControl(owner)
{
    SetColor(clBtnFace);
    // The library's default size for a new panel.
    SetBounds(0, 0, 185, 41);
}

// One ring per step of `width`: top and left edges in one colour, bottom and
// right in the other (which also takes the two far corners); `rect` shrinks.
void TPanel::Frame(RECT& rect, TColor topLeft, TColor bottomRight, int width)
{
    TCanvas* canvas = GetCanvas();
    for (; width > 0 && rect.right > rect.left && rect.bottom > rect.top; --width) {
        const RECT edges[] = {
            { rect.left, rect.top, rect.right - 1, rect.top + 1 },
            { rect.left, rect.top, rect.left + 1, rect.bottom - 1 },
            { rect.right - 1, rect.top, rect.right, rect.bottom },
            { rect.left, rect.bottom - 1, rect.right, rect.bottom },
        };
        for (int i = 0; i < 4; ++i) {
            canvas->Brush.Color = i < 2 ? topLeft : bottomRight;
            canvas->FillRect(edges[i]);
        }
        InflateRect(&rect, -1, -1);
    }
}

void TPanel::Bevel(RECT& rect, TBevelCut cut)
{
    if (cut == bvNone)
        return;
    const bool raised = cut == bvRaised;
    if (cut == bvSpace)
        Frame(rect, GetColor(), GetColor(), 1);
    else
        Frame(rect, raised ? clBtnHighlight : clBtnShadow, raised ? clBtnShadow : clBtnHighlight, 1);
}

void TPanel::Paint()
{
    GetCanvas()->Brush.Style = bsSolid;
    RECT rect = { 0, 0, GetClientWidth(), GetClientHeight() };
    Bevel(rect, GetBevelOuter());
    Frame(rect, GetColor(), GetColor(), GetBorderWidth());
    Bevel(rect, GetBevelInner());
}
