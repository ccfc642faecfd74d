/*
 * Makes the main window's three title-bar image buttons, Close, Minimize and Settings, and keeps
 * their pointers in one file-level record. They share one size and top and sit 36 pixels apart:
 * Close at 876, Minimize at 840 and Settings at 804. Each click is bound to a clMainPageList
 * handler on MainPageList as it is when the button is made. Settings also serves as a pressed
 * indicator through its disabled picture.
 */
#include "titlebuttonsutil.h"

#include "clmainpagelist.h"
#include "forms.h"
#include "imagebuttons.h"
#include "maincomponentutil.h"
#include "maintextutil.h"

namespace {

constexpr int TitleWidth = 32;
constexpr int TitleHeight = 18;
constexpr int TitleTop = 6;

constexpr int CloseImage = 21410;
constexpr int CloseLeft = 876;
constexpr int32_t CloseText = 20006;
constexpr int MinimizeImage = 21414;
constexpr int MinimizeLeft = 840;
constexpr int32_t MinimizeText = 20024;
constexpr int SettingsImage = 21418;
constexpr int SettingsLeft = 804;
constexpr int32_t SettingsText = 20022;
constexpr int SettingsDisabledImage = 21420;
constexpr int SettingsPressedImage = 21421;

// All null until the buttons are made, and again after FormMain_ClearTitleButtons, which drops the
// pointers without freeing the buttons.
struct TitleButtons {
    TclImageButton* Close = nullptr;
    TclImageButton* Minimize = nullptr;
    TclImageButton* Settings = nullptr;
};

TitleButtons Buttons;

// Null when the button cannot be made; then no position or handler is set.
TclImageButton* PlaceTitleButton(TForm* form, int image, int left, const TNotifyEvent& onClick)
{
    TclImageButton* button = FormMain_NewTitleButton(form, image);
    if (!button)
        return nullptr;
    button->SetLeft(left);
    button->SetOnClick(onClick);
    return button;
}

} // namespace

TclImageButton* FormMain_NewTitleButton(TWinControl* owner, int firstImage)
{
    TclImageButton* button = MainComponent_NewImageButton(owner, firstImage);
    if (!button)
        return nullptr;
    button->SetEnabled(true);
    button->SetWidth(TitleWidth);
    button->SetHeight(TitleHeight);
    button->SetTop(TitleTop);
    return button;
}

bool FormMain_CreateTitleButtons(TForm* form)
{
    // Creation stops at the first failure, so the later buttons stay null and the result is false.
    Buttons.Close = PlaceTitleButton(
        form, CloseImage, CloseLeft, MakeEvent<&clMainPageList::OnCloseButtonClick>(MainPageList));
    if (!Buttons.Close)
        return false;
    Buttons.Minimize = PlaceTitleButton(
        form, MinimizeImage, MinimizeLeft, MakeEvent<&clMainPageList::OnMinimizeButtonClick>(MainPageList));
    if (!Buttons.Minimize)
        return false;
    Buttons.Settings = PlaceTitleButton(
        form, SettingsImage, SettingsLeft, MakeEvent<&clMainPageList::OnSettingsButtonClick>(MainPageList));
    return Buttons.Settings != nullptr;
}

void FormMain_ClearTitleButtons()
{
    Buttons = TitleButtons();
}

void FormMain_UpdateTitleTexts()
{
    MainText_ApplyCaption(Buttons.Close, CloseText);
    MainText_ApplyCaption(Buttons.Minimize, MinimizeText);
    MainText_ApplyCaption(Buttons.Settings, SettingsText);
}

// Pressed is shown by disabling the button with the pressed picture as its disabled image.
// Released, the ordinary disabled picture comes back and the button is enabled. The picture is set
// before the state changes, so the button already has the right picture when it becomes disabled.
void FormMain_SetSettingsPressed(bool pressed)
{
    if (!Buttons.Settings)
        return;
    Buttons.Settings->DisabledImageId = pressed ? SettingsPressedImage : SettingsDisabledImage;
    Buttons.Settings->SetEnabled(!pressed);
}

TclImageButton* FormMain_CloseButton()
{
    return Buttons.Close;
}
TclImageButton* FormMain_MinimizeButton()
{
    return Buttons.Minimize;
}
TclImageButton* FormMain_SettingsButton()
{
    return Buttons.Settings;
}
