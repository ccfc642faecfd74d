#pragma once

#include "controls.h"

// The mask laid over a form while a modal child form is open; null while none
// is registered, and then showing or hiding it does nothing.
extern TControl* ChildFormMask_Control;

void ChildFormMask_SetVisible(bool visible);
