#pragma once

#include "forms.h"

// Where a box of the given size starts when centred in an area: each half of
// the difference truncated toward zero, so a box wider than the area starts
// left of it.
POINT Form_CenteredOrigin(const RECT& area, int width, int height);

// Clears the caption style of the window and keeps its client size as its size.
void Form_RemoveCaption(TWinControl* form);
// Centres on the primary display's work area, or on the screen when the
// system does not say what the work area is.
void Form_CenterOnWorkArea(TForm* form);
// Centres on the other form, or on the screen when there is none.
void Form_CenterOnForm(TForm* form, TForm* other);
void Form_CenterOnMainForm(TForm* form);
