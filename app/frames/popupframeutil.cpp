#include "popupframeutil.h"

#include "forms.h"
#include "imagebuttons.h"
#include "labelcontrol.h"
#include "mainwindowcalls.h"
#include "tclcustomframe.h"
#include "winmsglistutil.h"

#include "bcimageutil.h"

#include <new>

namespace {

constexpr int WideButtonNormal = 21474;
constexpr int WideButtonHover = 21475;
constexpr int WideButtonDisabled = 21476;
constexpr int WideButtonPressed = 21477;
constexpr TColor WideCaptionNormal = 0xCECECE;
constexpr TColor WideCaptionDisabled = 0x303030;
constexpr TColor WideCaptionHover = 0xFFFFFF;
constexpr TColor WideCaptionPressed = 0xCECECE;
constexpr int WideCaptionFontHeight = -13;
constexpr int WideButtonWidth = 130;
constexpr int WideButtonHeight = 30;

const wchar_t* MessageText(int32_t id)
{
    const wchar_t* text = WinMsgList_GetText(id);
    return text ? text : L"";
}

} // namespace

PopupFrameOrigin PopupFrame_CenteredOrigin(int windowWidth, int windowHeight, int frameWidth, int frameHeight)
{
    // C++ division truncates toward zero, as the frames' placement asks.
    return {(windowWidth - frameWidth) / 2, (windowHeight - frameHeight) / 2};
}

void PopupFrame_CenterOnForm(TclCustomFrame* frame, const TForm* form)
{
    if (!frame || !form)
        return;
    PopupFrameOrigin origin = PopupFrame_CenteredOrigin(form->GetClientWidth(), form->GetClientHeight(),
                                                        frame->GetWidth(), frame->GetHeight());
    frame->SetLeft(origin.Left);
    frame->SetTop(origin.Top);
}

TclImageCaptionButton* PopupFrame_NewWideButton(TWinControl* owner)
{
    auto* button = new (std::nothrow) TclImageCaptionButton(owner);
    if (!button)
        return nullptr;
    button->ImageKind = kBcImagePng;
    button->NormalImageId = WideButtonNormal;
    button->HoverImageId = WideButtonHover;
    button->DisabledImageId = WideButtonDisabled;
    button->PressedImageId = WideButtonPressed;
    button->Stretch = true;
    button->FillCaption = true;
    button->NormalColor = WideCaptionNormal;
    button->DisabledColor = WideCaptionDisabled;
    button->HoverColor = WideCaptionHover;
    button->PressedColor = WideCaptionPressed;
    button->ActiveCursor = crDefault;
    if (!button->CreateParts()) {
        delete button;
        return nullptr;
    }
    button->SetParent(owner);
    button->SetFontHeight(WideCaptionFontHeight);
    button->SetEnabled(true);
    button->SetWidth(WideButtonWidth);
    button->SetHeight(WideButtonHeight);
    return button;
}

void PopupFrame_SetLabelText(TLabel* label, const TForm* form, int32_t messageId)
{
    if (!label || !form)
        return;
    label->GetFont()->SetCharset(form->GetFont()->GetCharset());
    label->GetFont()->SetName(form->GetFont()->GetName());
    label->SetText(MessageText(messageId));
}

void PopupFrame_SetButtonText(TclCustomButton* button, const TForm* form, int32_t messageId)
{
    if (!button || !form)
        return;
    button->SetFontCharset(form->GetFont()->GetCharset());
    button->SetFontName(form->GetFont()->GetName());
    button->SetCaption(MessageText(messageId));
}

void PopupFrame_LockPages()
{
    if (clCustomPageList* pages = MainUi_Pages())
        pages->Lock();
}

void PopupFrame_UnlockPages()
{
    if (clCustomPageList* pages = MainUi_Pages())
        pages->Unlock();
}
