#pragma once

#include "colors.h"
#include "imagecontrol.h"
#include "shapecontrol.h"
#include "wincontrol.h"

#include <cstdint>

// Shapes and images of the setup programs' wizard and message box; each is
// null when it cannot be made.

// A rectangle parented to the owner, pen and brush in the colour.
TShape* BcComponent_CreateRectShape(
    TWinControl* owner, int top, int left, int height, int width, TColor color);
// A band across the client width at y, anchored left, top and right, behind the rest.
TShape* Form_CreateTopBand(TWinControl* control, int y, int height, TColor color);
// A band along the bottom of the client area, anchored left, right and bottom, behind the rest.
TShape* Form_CreateBottomBand(TWinControl* control, int height, TColor color);
// A visible, auto-sized, transparent image with the art of that id and kind
// (kBcImagePng, else a bitmap); empty when the art does not load.
TImage* BcImage_CreateResourceImageKind(TWinControl* owner, int id, uint8_t kind);
