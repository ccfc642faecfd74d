/*
 * Implements the base control and its size limits. Every bounds change goes through SetBounds,
 * which records anchor rules, lets AdjustSize and the constraints reshape the size, clamps it at
 * zero, and then invalidates the old and new rectangles around ApplyBounds, BoundsChanged and
 * Resize. A process-wide set of live controls lets IsAlive tell whether a pointer still names a
 * control, and a static pointer records the control under the mouse; the destructor clears both.
 * Colour is read through the parent while ParentColor holds, and the font is copied from the
 * parent, with a flag that keeps the copy from clearing ParentFont.
 */
#include "controls.h"

#include "wincontrol.h"

#include <unordered_set>

namespace {

// Never destroyed: the application object frees its forms at exit, after
// function statics made later than it are gone.
std::unordered_set<const TControl*>& LiveControls()
{
    static auto* live = new std::unordered_set<const TControl*>();
    return *live;
}

} // namespace

// With a null instance LoadCursorW returns a shared system cursor, so callers must not destroy the
// handle; crDefault and crArrow both end up at IDC_ARROW.
HCURSOR CursorHandle(TCursor cursor)
{
    LPCWSTR id = IDC_ARROW;
    switch (cursor) {
    case crNone:
        return nullptr;
    case crCross:
        id = IDC_CROSS;
        break;
    case crIBeam:
        id = IDC_IBEAM;
        break;
    case crSizeNS:
        id = IDC_SIZENS;
        break;
    case crSizeWE:
        id = IDC_SIZEWE;
        break;
    case crHourGlass:
        id = IDC_WAIT;
        break;
    case crNo:
        id = IDC_NO;
        break;
    case crHandPoint:
        id = IDC_HAND;
        break;
    case crSizeAll:
        id = IDC_SIZEALL;
        break;
    default:
        break;
    }
    return LoadCursorW(nullptr, id);
}

void TSizeConstraints::SetMinWidth(int value)
{
    FMinWidth = value;
    Changed();
}
void TSizeConstraints::SetMaxWidth(int value)
{
    FMaxWidth = value;
    Changed();
}
void TSizeConstraints::SetMinHeight(int value)
{
    FMinHeight = value;
    Changed();
}
void TSizeConstraints::SetMaxHeight(int value)
{
    FMaxHeight = value;
    Changed();
}

// Re-applies the current bounds so SetBounds runs them through Constrain; if the new limit leaves
// the size as it is, SetBounds returns early and nothing repaints.
void TSizeConstraints::Changed()
{
    FControl->SetBounds(FControl->GetLeft(), FControl->GetTop(), FControl->GetWidth(), FControl->GetHeight());
}

// Maxima are applied before minima, so a minimum above a maximum wins: MinWidth 200, MaxWidth 100
// and width 150 give 100, then 200. A limit of zero or below is ignored.
void TSizeConstraints::Constrain(int& width, int& height) const
{
    if (FMaxWidth > 0 && width > FMaxWidth)
        width = FMaxWidth;
    if (FMinWidth > 0 && width < FMinWidth)
        width = FMinWidth;
    if (FMaxHeight > 0 && height > FMaxHeight)
        height = FMaxHeight;
    if (FMinHeight > 0 && height < FMinHeight)
        height = FMinHeight;
}

// The font's change event points back here, so any later change to the font runs OwnFontChanged.
TControl::TControl(TComponent* owner)
    : TComponent(owner)
    , Constraints(this)
{
    LiveControls().insert(this);
    FFont.OnChange = MakeEvent<&TControl::OwnFontChanged>(this);
}

TControl* TControl::sMouseControl = nullptr;

TControl* MouseControl()
{
    return TControl::sMouseControl;
}

void SetMouseControlRaw(TControl* control)
{
    TControl::sMouseControl = control;
}

// Leaves the live set first, so IsAlive returns false for this pointer from here on, and the mouse
// pointer is cleared so enter and leave never reach a freed control.
TControl::~TControl()
{
    LiveControls().erase(this);
    if (sMouseControl == this)
        sMouseControl = nullptr;
    if (FParent)
        FParent->RemoveControl(this);
}

bool TControl::IsAlive(const TControl* control)
{
    return control && LiveControls().count(control) != 0;
}

// The old area is invalidated before removal, because Invalidate does nothing without a parent.
// The anchor rules are then taken against the new parent's client size, or zero without one.
void TControl::SetParent(TWinControl* parent)
{
    if (parent == FParent)
        return;
    if (FParent) {
        Invalidate();
        FParent->RemoveControl(this);
    }
    if (parent)
        parent->InsertControl(this);
    UpdateAnchorRules(FLeft, FTop, FWidth, FHeight);
    if (FParent) {
        if (FParentFont)
            ParentFontChanged();
        Invalidate();
    }
}

void TControl::StoreBounds(int left, int top, int width, int height)
{
    FLeft = left;
    FTop = top;
    FWidth = width;
    FHeight = height;
}

void TControl::UpdateAnchorRules(int left, int top, int width, int height)
{
    // The right and bottom fields hold width and height, not edges: a 100 by 30 control at (10,
    // 20) is stored as {10, 20, 100, 30}.
    FAnchorBounds = RECT { left, top, width, height };
    FAnchorParentWidth = FParent ? FParent->GetClientWidth() : 0;
    FAnchorParentHeight = FParent ? FParent->GetClientHeight() : 0;
}

void TControl::SetAnchors(TAnchors anchors)
{
    FAnchors = anchors;
    UpdateAnchorRules(FLeft, FTop, FWidth, FHeight);
}

// While FAnchoring is set, the anchor rules keep the bounds set by hand. A negative size becomes
// 0, so SetWidth(-5) without limits gives width 0. The first Invalidate repaints the old
// rectangle, the second the new one.
void TControl::SetBounds(int left, int top, int width, int height)
{
    if (!FAnchoring)
        UpdateAnchorRules(left, top, width, height);
    AdjustSize(width, height);
    Constraints.Constrain(width, height);
    if (width < 0)
        width = 0;
    if (height < 0)
        height = 0;
    if (left == FLeft && top == FTop && width == FWidth && height == FHeight)
        return;
    bool resized = width != FWidth || height != FHeight;
    Invalidate();
    StoreBounds(left, top, width, height);
    ApplyBounds();
    Invalidate();
    BoundsChanged();
    if (resized)
        Resize();
}

void TControl::ApplyBounds() { }

// Adds this control's position and hands the point to the parent; with no parent the point is
// returned offset by this control's own corner.
POINT TControl::ClientToScreen(POINT point) const
{
    POINT result = { point.x + FLeft, point.y + FTop };
    return FParent ? FParent->ClientToScreen(result) : result;
}

POINT TControl::ScreenToClient(POINT point) const
{
    POINT origin = ClientToScreen(POINT { 0, 0 });
    return POINT { point.x - origin.x, point.y - origin.y };
}

// Hiding invalidates while FVisible is still true, since Invalidate skips hidden controls; showing
// is repainted by VisibleChanged after the flag is set.
void TControl::SetVisible(bool visible)
{
    if (visible == FVisible)
        return;
    if (!visible)
        Invalidate();
    FVisible = visible;
    VisibleChanged();
}

void TControl::VisibleChanged()
{
    Invalidate();
}

bool TControl::IsShowing() const
{
    for (const TControl* c = this; c; c = c->FParent) {
        if (!c->FVisible)
            return false;
    }
    return true;
}

void TControl::SetEnabled(bool enabled)
{
    if (enabled == FEnabled)
        return;
    FEnabled = enabled;
    EnabledChanged();
}

// The parent's GetColor applies the same rule, so the colour comes from the nearest ancestor
// without ParentColor, or from the root.
TColor TControl::GetColor() const
{
    if (FParentColor && FParent)
        return FParent->GetColor();
    return FColor;
}

// ParentColor is cleared even when the colour is equal, so setting the parent's own colour still
// detaches it.
void TControl::SetColor(TColor color)
{
    FParentColor = false;
    if (color == FColor)
        return;
    FColor = color;
    Invalidate();
}

void TControl::SetParentColor(bool parentColor)
{
    if (parentColor == FParentColor)
        return;
    FParentColor = parentColor;
    Invalidate();
}

void TControl::SetParentFont(bool parentFont)
{
    FParentFont = parentFont;
    if (parentFont)
        ParentFontChanged();
}

void TControl::ParentFontChanged()
{
    if (!FParentFont || !FParent)
        return;
    // The flag makes the OnChange that Assign fires leave ParentFont set.
    FTakingParentFont = true;
    FFont.Assign(*FParent->GetFont());
    FTakingParentFont = false;
}

void TControl::OwnFontChanged(TObject*)
{
    if (!FTakingParentFont)
        FParentFont = false;
    FontChanged();
}

void TControl::SetText(const std::wstring& text)
{
    if (text == FText)
        return;
    FText = text;
    TextChanged();
}

// Turning it on re-applies the current bounds so AdjustSize sizes the control at once.
void TControl::SetAutoSize(bool autoSize)
{
    if (autoSize == FAutoSize)
        return;
    FAutoSize = autoSize;
    if (autoSize)
        SetBounds(FLeft, FTop, FWidth, FHeight);
}

void TControl::BringToFront()
{
    if (FParent)
        FParent->MoveInZOrder(this, true);
}

void TControl::SendToBack()
{
    if (FParent)
        FParent->MoveInZOrder(this, false);
}

void TControl::Invalidate()
{
    // Marks the bounds in the parent's window without erasing; only this control's own visibility
    // is checked.
    if (!FParent || !FParent->HandleAllocated() || !FVisible)
        return;
    RECT r = BoundsRect();
    InvalidateRect(FParent->GetHandle(), &r, FALSE);
}

void TControl::Update()
{
    if (FParent && FParent->HandleAllocated())
        UpdateWindow(FParent->GetHandle());
}

void TControl::Repaint()
{
    Invalidate();
    Update();
}

void TControl::Click()
{
    OnClick(this);
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    OnMouseDown(this, button, shift, x, y);
}

void TControl::MouseMove(TShiftState shift, int x, int y)
{
    OnMouseMove(this, shift, x, y);
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    OnMouseUp(this, button, shift, x, y);
}

void TControl::MouseEnter()
{
    OnMouseEnter(this);
}

void TControl::MouseLeave()
{
    OnMouseLeave(this);
}

void TGraphicControl::PaintControl(HDC dc)
{
    // The canvas holds the device context only while Paint runs, so no stale handle stays in it
    // afterwards.
    FCanvas.SetHandle(dc);
    Paint();
    FCanvas.SetHandle(nullptr);
}
