#pragma once

#include "shapecontrol.h"
#include "wincontrol.h"

// A frame around the owner's client area that keeps framing it when the owner
// is resized; null when it cannot be made.
TShape* BcComponent_CreateFrameShape(TWinControl* owner, int penWidth, TColor penColor);
// A horizontal line one pixel high; null when it cannot be made.
TShape* BcComponent_CreateLineShape(TWinControl* owner, int top, int left, int width, TColor color);
