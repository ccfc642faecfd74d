#pragma once

#include "wincontrol.h"

// A drag strip across the top of the owner that moves it; a failure is silent.
void FormMove_Create(TWinControl* owner, int width, int height);
