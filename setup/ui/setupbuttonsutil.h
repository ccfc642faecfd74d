#pragma once

#include "edits.h"
#include "forms.h"
#include "imagecontrol.h"
#include "labelcontrol.h"
#include "shapecontrol.h"
#include "tclcaptionbutton.h"

#include <cstdint>
#include <string>

// The frame around the wizard's pages; every control belongs to the form.
struct SetupFrame {
    TForm* Form;
    TShape* TopBar;
    int32_t BandHeight; // of the drag strip; 0: the whole client height
    TLabel* VersionLabel;
    TLabel* TitleLabel;
    int32_t TitleLeft;
    int32_t TitleWidth;
    TImage* Picture;
    TclBoxCaptionButton* LeftButton;
    TclBoxCaptionButton* MiddleButton;
    TclBoxCaptionButton* RightButton;
};

constexpr int kSetupTitleLeft = 80;
// Room kept right of the title.
constexpr int kSetupTitleRightGap = 8;
constexpr int kSetupButtonGap = 10;

struct SetupButtonLefts {
    int Left;
    int Middle;
    int Right;
};
// The left button at the left edge, the right and the middle one at the right.
SetupButtonLefts SetupButtons_ButtonLefts(int clientWidth, int middleWidth, int rightWidth);
int SetupButtons_TitleWidth(int clientWidth, int titleLeft);

void SetupButtons_InitFrame(SetupFrame* frame);
// Top bar, picture, title, version label, drag strip and the three buttons;
// false at the first control that cannot be made.
bool SetupButtons_Create(SetupFrame* frame);
bool SetupButtons_CreateTitle(SetupFrame* frame);
void SetupButtons_SetTitle(SetupFrame* frame, const std::wstring& text);
// Every language is shown left to right; the fonts take its charset and name.
void SetupButtons_ApplyLanguage(SetupFrame* frame, BYTE charset, const std::wstring& fontName);
void SetupButtons_LayoutButtons(SetupFrame* frame, int width);
void SetupButtons_Layout(SetupFrame* frame);
// A read-only memo across the owner's client width less 16, anchored on all sides.
TMemo* SetupButtons_CreateMemo(TWinControl* owner);
