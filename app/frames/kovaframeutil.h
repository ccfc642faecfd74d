#pragma once

class TImage;
class TLabel;
class TWinControl;
class TclCustomFrame;

// Background and title of the main window's pop-up frames.
constexpr int KovaFrame_KeyColor = 0x010101;

// The frame takes the picture's size; its pixels of the key colour are see-through.
TImage* KovaFrame_SetBackground(TclCustomFrame* frame, int pngId);
TLabel* KovaFrame_NewTitleLabel(TWinControl* parent);
TLabel* KovaFrame_AddTitle(TclCustomFrame* frame);
