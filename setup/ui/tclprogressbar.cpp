/*
 * Draws a percentage as a rectangle outline with a filled rectangle one pixel inside it and a text
 * caption, built from separate shape and label controls that follow the bar's parent, position,
 * size and visibility. Three free helpers turn a value into a clamped percentage, a fill width and
 * a two-decimal caption, and SetPosition chains them. CreateParts makes the parts, and SetupParts
 * styles them whenever a parent arrives. Every member below checks each part for null, so a bar
 * whose parts were never made still accepts these calls.
 */
#include "tclprogressbar.h"

#include <cmath>
#include <new>

float ProgressBar_ClampPercent(float percent)
{
    // Zero and negatives also give 0: -3 gives 0, and 250 gives 100.
    if (!(percent > 0)) // NaN too
        return 0;
    return percent > 100 ? 100 : percent;
}

int ProgressBar_FillWidth(float percent, int frameWidth)
{
    // A frame 2 pixels wide or less has no inside. Example: 37 % of a 452-wide frame is 37 * 450 /
    // 100 = 166.5, truncated to 166.
    if (percent == 0 || frameWidth <= 2)
        return 0;
    return static_cast<int>(percent * (frameWidth - 2) / 100.0);
}

// Composed from digits: the C runtime's printf family differs between MinGW
// and the platform.
std::wstring ProgressBar_FormatPercent(float percent)
{
    // Rounds half up in hundredths. 12.345f is stored slightly above 12.345, so 1234.50.. + 0.5
    // floors to 1235, giving "12.35". 99.999f gives 10000, which prints as "100.00".
    long hundredths = std::lround(std::floor(static_cast<double>(percent) * 100.0 + 0.5));
    bool negative = hundredths < 0;
    // The sign is written on its own so that the % operations below never see a negative count and
    // never yield negative digits.
    if (negative)
        hundredths = -hundredths;
    std::wstring text = (negative ? L"-" : L"") + std::to_wstring(hundredths / 100) + L".";
    text += static_cast<wchar_t>(L'0' + hundredths % 100 / 10);
    text += static_cast<wchar_t>(L'0' + hundredths % 10);
    return text + L" %";
}

void TclCustomProgressBar::SetParent(TWinControl* parent)
{
    TclCustomControl::SetParent(parent);
    if (!parent)
        return;
    // SetupParts sets the fill width to 0 and empties the caption, so after reparenting the bar
    // shows nothing until the next SetPosition, even though Position keeps its value.
    SetupParts();
    BringPartsToFront();
}

TclStdProgressBar::~TclStdProgressBar()
{
    for (TControl** slot : { reinterpret_cast<TControl**>(&Fill), reinterpret_cast<TControl**>(&Label),
             reinterpret_cast<TControl**>(&Frame) }) {
        TControl* part = *slot;
        if (!part)
            continue;
        // Each part is taken off its parent before it is deleted. Parts left null by a CreateParts
        // that stopped early are skipped.
        part->SetParent(nullptr);
        delete part;
    }
}

bool TclStdProgressBar::CreateParts()
{
    TComponent* owner = PartOwner();
    // The && chain stops at the first AddPart that returns false, so the later parts stay null.
    // All three parts get the same owner.
    return AddPart(Frame, new (std::nothrow) TShape(owner)) && AddPart(Fill, new (std::nothrow) TShape(owner))
        && AddPart(Label, new (std::nothrow) TLabel(owner));
}

void TclStdProgressBar::SetParent(TWinControl* parent)
{
    // The parts move first, so the base's SetupParts and BringPartsToFront act on parts already on
    // the new parent. A null parent detaches the parts, and the base then returns early.
    for (TControl* part :
        { static_cast<TControl*>(Frame), static_cast<TControl*>(Fill), static_cast<TControl*>(Label) })
        if (part)
            part->SetParent(parent);
    TclCustomProgressBar::SetParent(parent);
}

void TclStdProgressBar::SetVisible(bool visible)
{
    TclCustomProgressBar::SetVisible(visible);
    for (TControl* part :
        { static_cast<TControl*>(Frame), static_cast<TControl*>(Fill), static_cast<TControl*>(Label) })
        if (part)
            part->SetVisible(visible);
}

void TclStdProgressBar::SetTop(int top)
{
    TclCustomProgressBar::SetTop(top);
    if (Frame)
        Frame->SetTop(top);
    if (Fill)
        Fill->SetTop(top + 1);
}

void TclStdProgressBar::SetLeft(int left)
{
    TclCustomProgressBar::SetLeft(left);
    if (Frame)
        Frame->SetLeft(left);
    if (Fill)
        Fill->SetLeft(left + 1);
}

void TclStdProgressBar::SetHeight(int height)
{
    TclCustomProgressBar::SetHeight(height);
    if (Frame)
        Frame->SetHeight(height);
    if (Fill)
        Fill->SetHeight(height - 2);
}

void TclStdProgressBar::SetWidth(int width)
{
    TclCustomProgressBar::SetWidth(width);
    // The fill is not rescaled here; it takes the new frame width into account only at the next
    // SetPosition.
    if (Frame)
        Frame->SetWidth(width);
}

void TclStdProgressBar::SetupParts()
{
    if (Frame) {
        Frame->SetShape(stRectangle);
        Frame->SetBrushStyle(bsClear);
        Frame->SetPenWidth(1);
        // The colours are copied into the parts only in this method, so a later change to
        // FrameColor, FillColor or TextColor shows only after SetupParts runs again.
        Frame->SetPenColor(FrameColor);
    }
    if (Fill) {
        Fill->SetShape(stRectangle);
        Fill->SetWidth(0);
        Fill->SetBrushColor(FillColor);
        Fill->SetPenColor(FillColor);
        Fill->SetPenWidth(0);
    }
    if (Label) {
        Label->SetTransparent(true);
        Label->SetAutoSize(true);
        Label->SetAlignment(taCenter);
        Label->SetParentFont(false);
        Label->GetFont()->SetName(L"Arial");
        Label->GetFont()->SetColor(TextColor);
        Label->SetCaption(L"");
    }
}

// Clamped: a caller's value outside 0..100 would draw the fill past the frame.
void TclStdProgressBar::SetPosition(float percent)
{
    float p = ProgressBar_ClampPercent(percent);
    TclCustomProgressBar::SetPosition(p);
    if (Fill && Frame)
        Fill->SetWidth(ProgressBar_FillWidth(p, Frame->GetWidth()));
    if (Label)
        Label->SetCaption(ProgressBar_FormatPercent(p));
}
