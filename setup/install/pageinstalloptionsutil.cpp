/*
 * Builds and runs the options page: a path label with the shared path display, and two boxes,
 * checked by default, each with a label to its right. All are created on the wizard form and are
 * shown or hidden together. Show leaves only the left button, wired as Back to the start page.
 * Hide unhooks it and moves the picture to the start page's top. The install reads the choices
 * through PageInstallOptions_DesktopChosen and PageInstallOptions_AutoLaunchChosen.
 */
#include "pageinstalloptionsutil.h"

#include "clinstallpagelist.h"
#include "clpageinstallstart.h"
#include "installcomponentutil.h"
#include "setupcomponentutil.h"

#include <new>

namespace {
constexpr int kPathLabelTop = 221;
constexpr int kDesktopCheckTop = 273;
// Each label sits two pixels below its box (273 and 275, 305 and 307), in the column at 54 beside
// the boxes at 30.
constexpr int kDesktopLabelTop = 275;
constexpr int kAutoLaunchCheckTop = 305;
constexpr int kAutoLaunchLabelTop = 307;
constexpr int kLeftColumn = 30;
constexpr int kOptionLabelLeft = 54;
// A negative height sets the character height in pixels, 13 here, rather than the cell height.
constexpr int kLabelFontHeight = -13;

constexpr int kTitleText = 20030;
constexpr int kBackText = 20021;
constexpr int kPathText = 20035;
constexpr int kDesktopText = 20036;
constexpr int kAutoLaunchText = 20037;

// Blank until the page's texts are applied.
TLabel* NewOptionLabel(TWinControl* owner, int top, int left)
{
    auto* label = new (std::nothrow) TLabel(owner);
    if (!label)
        return nullptr;
    label->SetParent(owner);
    label->SetParentFont(true);
    label->SetTransparent(true);
    label->SetCaption(L" ");
    label->SetAutoSize(true);
    label->GetFont()->SetColor(clBlack);
    label->GetFont()->SetHeight(kLabelFontHeight);
    label->SetLeft(left);
    label->SetTop(top);
    return label;
}

TclCheckBox* NewOptionBox(TWinControl* owner, int top)
{
    TclCheckBox* box = InstallComponent_CreateCheckBox(owner);
    if (!box)
        return nullptr;
    TclCheckBox_SetChecked(box, true);
    box->SetLeft(kLeftColumn);
    box->SetTop(top);
    return box;
}

bool Chosen(TclCheckBox* clPageInstallOptions::*box)
{
    clPageInstallOptions* page = PageInstallOptions();
    // With no page or no box the option counts as chosen, matching the boxes' checked default;
    // only a cleared box gives false.
    return !page || !(page->*box) || TclCheckBox_IsChecked(page->*box);
}

void ShowControls(clPageInstallOptions* page, bool visible)
{
    page->PathLabel->SetVisible(visible);
    InstallComponent_ShowPathDisplay(visible);
    page->DesktopCheckBox->SetVisible(visible);
    page->DesktopLabel->SetVisible(visible);
    page->AutoLaunchCheckBox->SetVisible(visible);
    page->AutoLaunchLabel->SetVisible(visible);
}
} // namespace

bool PageInstallOptions_Create(clPageInstallOptions* page)
{
    SetupFrame* frame = InstallPageList_Frame();
    if (!frame || !frame->Form)
        return false;
    TForm* form = frame->Form;
    // The first control that cannot be made ends Create with false; labels made before it stay
    // with the form that owns them.
    if (!(page->PathLabel = NewOptionLabel(form, kPathLabelTop, kLeftColumn)))
        return false;
    if (!InstallComponent_CreatePathDisplay(form))
        return false;
    if (!(page->DesktopCheckBox = NewOptionBox(form, kDesktopCheckTop)))
        return false;
    if (!(page->DesktopLabel = NewOptionLabel(form, kDesktopLabelTop, kOptionLabelLeft)))
        return false;
    if (!(page->AutoLaunchCheckBox = NewOptionBox(form, kAutoLaunchCheckTop)))
        return false;
    if (!(page->AutoLaunchLabel = NewOptionLabel(form, kAutoLaunchLabelTop, kOptionLabelLeft)))
        return false;
    InstallComponent_SetPathDisplayLeft(kLeftColumn);
    return true;
}

void PageInstallOptions_Show(clPageInstallOptions* page)
{
    SetupFrame* frame = InstallPageList_Frame();
    frame->RightButton->SetVisible(false);
    frame->MiddleButton->SetVisible(false);
    frame->LeftButton->SetVisible(true);
    frame->LeftButton->SetOnClick(TNotifyEvent(&PageInstallOptions_OnBackClick, page));
    ShowControls(page, true);
}

void PageInstallOptions_Hide(clPageInstallOptions* page)
{
    SetupFrame* frame = InstallPageList_Frame();
    // The frame may have no picture; when it has one it goes back to the start page's position.
    if (frame->Picture)
        frame->Picture->SetTop(kSetupStartPictureTop);
    ShowControls(page, false);
    // Cleared so that a later page's left button no longer goes back from here.
    frame->LeftButton->SetOnClick(TNotifyEvent());
}

void PageInstallOptions_UpdateTexts(clPageInstallOptions* page)
{
    SetupFrame* frame = InstallPageList_Frame();
    SetupButtons_SetTitle(frame, InstallPageList_Text(kTitleText));
    InstallPageList_SetButtonText(frame->LeftButton, kBackText);
    page->PathLabel->SetCaption(InstallPageList_Text(kPathText));
    // All three labels take the form's font again each time the texts change.
    for (TLabel* label : { page->PathLabel, page->DesktopLabel, page->AutoLaunchLabel })
        InstallPageList_TakeFormFont(label);
    page->DesktopLabel->SetCaption(InstallPageList_Text(kDesktopText));
    page->AutoLaunchLabel->SetCaption(InstallPageList_Text(kAutoLaunchText));
}

void PageInstallOptions_OnBackClick(void*, TObject*)
{
    // Back always goes to the start page.
    InstallPageList_Switch(PageInstallStart());
}

bool PageInstallOptions_DesktopChosen()
{
    return Chosen(&clPageInstallOptions::DesktopCheckBox);
}

bool PageInstallOptions_AutoLaunchChosen()
{
    return Chosen(&clPageInstallOptions::AutoLaunchCheckBox);
}
