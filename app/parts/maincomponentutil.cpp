/*
 * Builds the main window's standard controls on an owner: a hidden auto-sized picture, a box
 * caption button, a title bar with a logo, and an image button made from four PNG ids in a row. It
 * also hooks the message dialog to this program's form. Each control maker sets the look first,
 * then makes the control's parts, then sets the parent. It returns null when allocation or part
 * creation fails.
 */
#include "maincomponentutil.h"

#include "imagecontrol.h"
#include "mainmsgdialogutil.h"
#include "shapecontrol.h"
#include "tclcaptionbutton.h"
#include "winmsgdialogfun.h"

#include <new>

namespace {

constexpr int BoxButtonWidth = 100;
constexpr int BoxButtonHeight = 32;
constexpr TColor BoxFill = 0xE6E6E6;
constexpr TColor BoxOutline = clBlack;
constexpr TColor BoxCaption = clBlack;

constexpr TColor TitleBarColor = 0x4D4D4D;
constexpr int TitleBarLeft = 1;
constexpr int TitleBarTop = 1;
constexpr int TitleBarHeight = 30;
constexpr int TitleBarMinWidth = 101;
constexpr int TitleLogoPicture = 21300;
constexpr int TitleLogoLeft = 16;
constexpr int TitleLogoTop = 5;
constexpr int TitleLogoWidth = 85;
constexpr int TitleLogoHeight = 16;

} // namespace

TImage* MainComponent_NewHiddenImage(TWinControl* owner, int pngId)
{
    TImage* image = BcImage_CreateResourceImage(owner, pngId);
    if (!image)
        return nullptr;
    // AutoSize lets the image take its picture's own size, and the image stays hidden until the
    // caller shows it.
    image->SetAutoSize(true);
    image->Hide();
    return image;
}

bool MainComponent_CreateMsgDialog()
{
    // The form unit must be registered before WinMsgDialog_Create builds the dialog from it.
    WinMsgDialog_SetForm(MainMsgDialog_FormUnit());
    return WinMsgDialog_Create();
}

TclBoxCaptionButton* MainComponent_NewBoxButton(TWinControl* owner)
{
    auto* button = new (std::nothrow) TclBoxCaptionButton(owner);
    if (!button)
        return nullptr;
    button->PenWidth = 1;
    // Normal, disabled and hover share one fill, one outline and one caption colour, so the box
    // button looks the same in every state.
    button->NormalBrushColor = button->DisabledBrushColor = button->HoverBrushColor = BoxFill;
    button->NormalPenColor = button->DisabledPenColor = button->HoverPenColor = BoxOutline;
    button->NormalColor = button->DisabledColor = button->HoverColor = BoxCaption;
    // The colours are set before the parts are made, and a failed part build frees the half-made
    // button.
    if (!button->CreateParts()) {
        delete button;
        return nullptr;
    }
    button->SetParent(owner);
    button->SetEnabled(true);
    button->SetWidth(BoxButtonWidth);
    button->SetHeight(BoxButtonHeight);
    return button;
}

TShape* MainComponent_NewDialogTitleBar(TWinControl* owner)
{
    TShape* bar = new (std::nothrow) TShape(owner);
    if (!bar)
        return nullptr;
    bar->SetParent(owner);
    bar->SetBrushColor(TitleBarColor);
    bar->SetPenColor(TitleBarColor);
    // The left and top of 1 and the client width minus 2 leave a one-pixel margin on each side.
    // For example, a 400-pixel client gives a 398-pixel bar from x=1 to x=399, and the right
    // anchor keeps that margin when the owner is resized.
    bar->SetBounds(TitleBarLeft, TitleBarTop, owner->GetClientWidth() - 2, TitleBarHeight);
    bar->SetAnchors(akLeft | akTop | akRight);
    bar->Constraints.SetMinWidth(TitleBarMinWidth);
    // The logo is made on the owner, not on the bar, at a fixed place inside the bar's 30-pixel
    // height.
    TImage* logo = BcImage_CreateResourceImage(owner, TitleLogoPicture);
    if (!logo)
        return nullptr;
    logo->SetAutoSize(false);
    logo->SetBounds(TitleLogoLeft, TitleLogoTop, TitleLogoWidth, TitleLogoHeight);
    return bar;
}

TclImageButton* MainComponent_NewImageButton(TWinControl* owner, int firstPng)
{
    // The prepare step is empty, so only the four pictures and stretching are set.
    return MainComponent_NewPngButton<TclImageButton>(owner, firstPng, [](TclImageButton*) {});
}
