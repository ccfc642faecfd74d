/*
 * Moves the parent window by dragging with the left button: a press inside the strip records the
 * grab point, each move while held shifts the parent by the mouse's offset from that point, and
 * the release makes one final shift, ends the drag and passes the parent to OnMoved.
 */
#include "tclformmove.h"

#include "wincontrol.h"

TclFormMove::TclFormMove(TComponent* owner)
    : TControl(owner)
{
    SetAnchors(akLeft | akTop | akRight);
    OnMouseDown = MakeEvent<&TclFormMove::DragDown>(this);
    OnMouseMove = MakeEvent<&TclFormMove::DragMove>(this);
    OnMouseUp = MakeEvent<&TclFormMove::DragUp>(this);
    SetCursor(crSizeAll);
}

void TclFormMove::DragDown(TObject*, TMouseButton, TShiftState shift, int x, int y)
{
    if (!(shift & ssLeft))
        return;
    Dragging = true;
    StartX = x;
    StartY = y;
}

void TclFormMove::DragMove(TObject*, TShiftState shift, int x, int y)
{
    if (Dragging && (shift & ssLeft))
        MoveParentBy(x, y);
}

void TclFormMove::DragUp(TObject*, TMouseButton, TShiftState shift, int x, int y)
{
    // A release that still shows ssLeft, or that comes with no drag under way, is ignored.
    if (!Dragging || (shift & ssLeft))
        return;
    Dragging = false;
    MoveParentBy(x, y);
    if (GetParent())
        OnMoved(GetParent());
}

// The strip moves with its parent, so the point under the mouse comes back
// to where the drag began.
void TclFormMove::MoveParentBy(int x, int y)
{
    TWinControl* parent = GetParent();
    if (!parent)
        return;
    parent->SetTop(parent->GetTop() + (y - StartY));
    parent->SetLeft(parent->GetLeft() + (x - StartX));
}
