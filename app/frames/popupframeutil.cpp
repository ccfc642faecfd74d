/*
 * Gathers what the main window's pop-up frames share: centring on the form's client area, building
 * the wide caption button, retitling labels and buttons from the message table in the form's font,
 * and locking the page list while a pop-up is open. The centring and text setters return without
 * effect when the frame, label, button or form is null.
 */
#include "popupframeutil.h"

#include "forms.h"
#include "imagebuttons.h"
#include "labelcontrol.h"
#include "maincomponentutil.h"
#include "mainwindowcalls.h"
#include "tclcustomframe.h"
#include "winmsglistutil.h"

namespace {

constexpr int WideButtonPictures = 21474;
constexpr TColor WideCaptionNormal = 0xCECECE;
constexpr TColor WideCaptionDisabled = 0x303030;
constexpr TColor WideCaptionHover = 0xFFFFFF;
constexpr TColor WideCaptionPressed = 0xCECECE;
constexpr int WideCaptionFontHeight = -13;
constexpr int WideButtonWidth = 130;
constexpr int WideButtonHeight = 30;

// A missing text becomes an empty string, so the caption setters never receive null.
const wchar_t* MessageText(int32_t id)
{
    const wchar_t* text = WinMsgList_GetText(id);
    return text ? text : L"";
}

} // namespace

// For example, a window 905 wide and a frame 301 wide give (905 - 301) / 2 = 302. A frame 910 wide
// gives -5 / 2 = -2, not -3.
PopupFrameOrigin PopupFrame_CenteredOrigin(int windowWidth, int windowHeight, int frameWidth, int frameHeight)
{
    // C++ division truncates toward zero, as the frames' placement asks.
    return { (windowWidth - frameWidth) / 2, (windowHeight - frameHeight) / 2 };
}

void PopupFrame_CenterOnForm(TclCustomFrame* frame, const TForm* form)
{
    if (!frame || !form)
        return;
    // The form's client area is the reference, so the border and title bar do not shift the frame.
    PopupFrameOrigin origin = PopupFrame_CenteredOrigin(
        form->GetClientWidth(), form->GetClientHeight(), frame->GetWidth(), frame->GetHeight());
    frame->SetLeft(origin.Left);
    frame->SetTop(origin.Top);
}

TclImageCaptionButton* PopupFrame_NewWideButton(TWinControl* owner)
{
    // The lambda fills the caption colours for the normal, disabled, hover and pressed states and
    // the default cursor. Font height, enabling and the 130 x 30 size are set afterwards, and only
    // when the button was made.
    auto* button = MainComponent_NewPngButton<TclImageCaptionButton>(
        owner, WideButtonPictures, [](TclImageCaptionButton* b) {
            b->FillCaption = true;
            b->NormalColor = WideCaptionNormal;
            b->DisabledColor = WideCaptionDisabled;
            b->HoverColor = WideCaptionHover;
            b->PressedColor = WideCaptionPressed;
            b->ActiveCursor = crDefault;
        });
    if (!button)
        return nullptr;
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
    // Charset and name are copied before the text, so the new text is drawn in the form's current
    // font.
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
    // Without a page list yet, locking and unlocking do nothing.
    if (clCustomPageList* pages = MainUi_Pages())
        pages->Lock();
}

void PopupFrame_UnlockPages()
{
    if (clCustomPageList* pages = MainUi_Pages())
        pages->Unlock();
}
