#pragma once

#include "controls.h"

#include <cstdint>

// An invisible strip that moves its parent window while the left mouse
// button drags it (the title area of a borderless window).
class TclFormMove : public TControl {
public:
    explicit TclFormMove(TComponent* owner);

    bool Dragging = false;
    int32_t StartX = 0;
    int32_t StartY = 0;
    // After a drag, with the moved parent as sender.
    TNotifyEvent OnMoved;

private:
    void DragDown(TObject* sender, TMouseButton button, TShiftState shift, int x, int y);
    void DragMove(TObject* sender, TShiftState shift, int x, int y);
    void DragUp(TObject* sender, TMouseButton button, TShiftState shift, int x, int y);
    void MoveParentBy(int x, int y);
};
