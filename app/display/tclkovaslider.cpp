/*
 * Draws a horizontal slider from image parts it creates itself: a track, a fill panel whose width
 * follows the thumb, an overlay shown while disabled, a thumb picture and a transparent label over
 * the thumb that takes the mouse. CreateParts must run before SetParent, because setting a
 * non-null parent lays out the parts only when all of them exist. Position changes come from
 * SetPosition, which places the thumb through a cached Scale, or from dragging, which turns the
 * thumb's x back into Position; both raise OnChange.
 */
#include "tclkovaslider.h"

#include "bcimageutil.h"
#include "colors.h"
#include "kovasliderutil.h"

#include <new>

namespace {

constexpr int kTrackImage = 21530;
constexpr int kFillImage = 21532;
constexpr int kOverlayImage = 21401;
constexpr int kThumbNormal = 21533;
constexpr int kThumbHover = 21534;
constexpr int kThumbDisabled = 21535;
constexpr int kThumbDragged = 21536;
constexpr int kBarWidth = 202;
constexpr int kBarHeight = 8;
constexpr int kBarTop = 2;
constexpr int kThumbWidth = 5;
constexpr int kThumbHeight = 12;

// Gives a bar image the full bar size at the given top and stretches its picture to fit.
void SetupBar(TImage* image, int top)
{
    image->SetAlign(alNone);
    image->SetAutoSize(false);
    image->SetStretch(true);
    image->SetBounds(0, top, kBarWidth, kBarHeight);
}

// Detaches the part from its parent before deleting it and then nulls the pointer, so a null part
// is skipped.
template <typename T> void FreePart(T*& part)
{
    if (!part)
        return;
    part->SetParent(nullptr);
    delete part;
    part = nullptr;
}

} // namespace

TclKovaSlider::TclKovaSlider(TComponent* owner)
    : TWinControl(owner)
{
    SetColor(clWhite);
}

// The parts are made with no owner, so the slider frees them here; the fill image and overlay go
// before the fill panel that parents them.
TclKovaSlider::~TclKovaSlider()
{
    FreePart(Track);
    FreePart(DisabledOverlay);
    FreePart(FillImage);
    FreePart(FillPanel);
    FreePart(Thumb);
    FreePart(ThumbHit);
}

// If one part fails, the parts made before it stay, and the destructor frees them.
bool TclKovaSlider::CreateParts()
{
    Track = new (std::nothrow) TImage(nullptr);
    if (!Track)
        return false;
    FillPanel = new (std::nothrow) TWinControl(nullptr);
    if (!FillPanel)
        return false;
    FillImage = new (std::nothrow) TImage(nullptr);
    if (!FillImage)
        return false;
    DisabledOverlay = new (std::nothrow) TImage(nullptr);
    if (!DisabledOverlay)
        return false;
    // Stays hidden until UpdateLook finds the slider disabled.
    DisabledOverlay->SetVisible(false);
    Thumb = new (std::nothrow) TImage(nullptr);
    if (!Thumb)
        return false;
    ThumbHit = new (std::nothrow) TLabel(nullptr);
    return ThumbHit != nullptr;
}

void TclKovaSlider::SetParent(TWinControl* parent)
{
    TWinControl::SetParent(parent);
    if (parent)
        SetupParts();
}

void TclKovaSlider::SetupParts()
{
    if (!Track || !FillPanel || !FillImage || !DisabledOverlay || !Thumb || !ThumbHit)
        return;
    SetDoubleBuffered(true);
    SetCtl3D(false);
    SetBevelInner(bvNone);
    SetBevelOuter(bvNone);
    SetBorderWidth(0);

    BcImage_LoadPngResource(Track, kTrackImage);
    SetupBar(Track, kBarTop);
    Track->SetParent(this);

    FillPanel->SetBounds(0, kBarTop, kBarWidth, kBarHeight);
    FillPanel->SetParent(this);
    BcImage_LoadPngResource(FillImage, kFillImage);
    SetupBar(FillImage, 0);
    FillImage->SetParent(FillPanel);
    BcImage_LoadPngResource(DisabledOverlay, kOverlayImage);
    SetupBar(DisabledOverlay, 0);
    DisabledOverlay->SetParent(FillPanel);

    Thumb->SetAlign(alNone);
    Thumb->SetAutoSize(false);
    Thumb->SetStretch(true);
    Thumb->SetBounds(0, 0, kThumbWidth, kThumbHeight);
    Thumb->SetParent(this);

    ThumbHit->SetAlign(alNone);
    ThumbHit->SetAutoSize(false);
    ThumbHit->SetTransparent(true);
    ThumbHit->SetCaption(L"");
    ThumbHit->OnMouseEnter = MakeEvent<&TclKovaSlider::ThumbEnter>(this);
    ThumbHit->OnMouseLeave = MakeEvent<&TclKovaSlider::ThumbLeave>(this);
    ThumbHit->OnMouseDown = MakeEvent<&TclKovaSlider::ThumbDown>(this);
    ThumbHit->OnMouseMove = MakeEvent<&TclKovaSlider::ThumbMove>(this);
    ThumbHit->OnMouseUp = MakeEvent<&TclKovaSlider::ThumbUp>(this);
    ThumbHit->SetCursor(crHandPoint);
    // The hit label covers exactly the thumb, so the thumb's mouse events come through this label.
    ThumbHit->SetBounds(Thumb->GetLeft(), Thumb->GetTop(), Thumb->GetWidth(), Thumb->GetHeight());
    ThumbHit->SetParent(this);
    UpdateLook();
}

void TclKovaSlider::SetVisible(bool visible)
{
    TWinControl::SetVisible(visible);
    if (visible)
        UpdateLook();
}

void TclKovaSlider::SetEnabled(bool enabled)
{
    TWinControl::SetEnabled(enabled);
    UpdateLook();
}

// A new width changes the usable track, so the cached scale is dropped and the next placement or
// drag rebuilds it.
void TclKovaSlider::SetBounds(int left, int top, int width, int height)
{
    const bool widthChanged = width != GetWidth();
    TWinControl::SetBounds(left, top, width, height);
    if (widthChanged)
        Scale = 0.0f;
}

int32_t TclKovaSlider::GetPosition() const
{
    return KovaSlider_Limit(Position, Min, Max);
}

// OnChange fires only when the limited value differs from the stored one, so repeated calls with
// the same value do nothing.
void TclKovaSlider::SetPosition(int32_t value)
{
    value = KovaSlider_Limit(value, Min, Max);
    if (value == Position)
        return;
    Position = value;
    PlaceThumb();
    OnChange(this);
}

// The distance the thumb's left edge can travel: a 202-wide slider with the 5-pixel thumb gives
// 197.
int32_t TclKovaSlider::Usable() const
{
    return GetWidth() - (Thumb ? Thumb->GetWidth() : kThumbWidth);
}

// Zero marks the scale as not yet computed for the current width.
void TclKovaSlider::EnsureScale()
{
    if (Scale == 0.0f)
        Scale = KovaSlider_Scale(Min, Max, Usable());
}

void TclKovaSlider::PlaceThumb()
{
    EnsureScale();
    MoveThumbTo(KovaSlider_ThumbX(Position, Min, Max, Scale, Usable()));
}

// The fill panel's width equals the thumb's left edge, so the fill covers the track up to the
// thumb.
void TclKovaSlider::MoveThumbTo(int32_t x)
{
    if (FillPanel)
        FillPanel->SetWidth(x);
    if (Thumb)
        Thumb->SetLeft(x);
    if (ThumbHit)
        ThumbHit->SetLeft(x);
}

void TclKovaSlider::UpdateLook()
{
    if (DisabledOverlay)
        DisabledOverlay->SetVisible(!GetEnabled());
    if (!Thumb)
        return;
    // Disabled wins over dragging, and dragging wins over hover.
    int id = kThumbNormal;
    if (!GetEnabled())
        id = kThumbDisabled;
    else if (Dragging)
        id = kThumbDragged;
    else if (Hover)
        id = kThumbHover;
    BcImage_LoadPngResource(Thumb, id);
}

void TclKovaSlider::ThumbEnter(TObject*)
{
    Hover = true;
    UpdateLook();
}

void TclKovaSlider::ThumbLeave(TObject*)
{
    Hover = false;
    UpdateLook();
}

void TclKovaSlider::ThumbDown(TObject*, TMouseButton, TShiftState shift, int, int)
{
    // Only a left-button press starts a drag; the look is updated before OnStartDrag is raised.
    if (!(shift & ssLeft))
        return;
    Dragging = true;
    UpdateLook();
    OnStartDrag(this);
}

void TclKovaSlider::ThumbMove(TObject*, TShiftState shift, int x, int)
{
    if (!Dragging || !(shift & ssLeft) || !ThumbHit)
        return;
    // A drag before any placement has no scale yet.
    EnsureScale();
    // x is relative to the hit label, so adding its left gives the slider coordinate: a label at
    // 40 and a mouse 3 pixels inside it give 43. The right limit is the slider width less the
    // label width.
    const KovaSliderDrag drag
        = KovaSlider_DragTo(ThumbHit->GetLeft() + x, GetWidth() - ThumbHit->GetWidth(), Min, Max, Scale);
    MoveThumbTo(drag.X);
    Position = drag.Position;
    OnChange(this);
}

void TclKovaSlider::ThumbUp(TObject*, TMouseButton, TShiftState shift, int, int)
{
    // A release counts only when a drag is running and the left button is no longer reported held.
    if ((shift & ssLeft) || !Dragging)
        return;
    Dragging = false;
    UpdateLook();
}
