/*
 * Keeps one stretched image on the form that dims the main window behind pop-ups.
 * MainPopupMask_Create must succeed first. Until then, Show and Hide do nothing, and Visible and
 * Bounds report false. The message frame takes its own place from these bounds.
 */
#include "mainpopupmaskutil.h"

#include "forms.h"
#include "imagecontrol.h"
#include "maincomponentutil.h"

namespace {

constexpr int MaskPicture = 21401;
constexpr int MaskLeft = 7;
constexpr int MaskTop = 55;
constexpr int MaskWidth = 905;
constexpr int MaskHeight = 682;

// The one mask every function here uses; it stays null when the image cannot be made.
TImage* Mask = nullptr;

} // namespace

bool MainPopupMask_Create(TForm* form)
{
    Mask = MainComponent_NewHiddenImage(form, MaskPicture);
    if (!Mask)
        return false;
    Mask->SetAutoSize(false);
    Mask->SetStretch(true);
    Mask->SetBounds(MaskLeft, MaskTop, MaskWidth, MaskHeight);
    return true;
}

void MainPopupMask_Show()
{
    if (!Mask)
        return;
    Mask->Show();
    Mask->BringToFront();
}

void MainPopupMask_Hide()
{
    if (Mask)
        Mask->Hide();
}

bool MainPopupMask_Visible()
{
    return Mask && Mask->GetVisible();
}

bool MainPopupMask_Bounds(RECT& bounds)
{
    if (!Mask)
        return false;
    // Left, top, width and height become a RECT's edges. With the constants as created this gives
    // {7, 55, 912, 737}, since 7 + 905 = 912 and 55 + 682 = 737.
    bounds = { Mask->GetLeft(), Mask->GetTop(), Mask->GetLeft() + Mask->GetWidth(),
        Mask->GetTop() + Mask->GetHeight() };
    return true;
}
