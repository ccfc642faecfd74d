/*
 * Runs the pop-up that asks which half of a header's LED strip lit red, and stores the answer as
 * that header's Reverse flag. One file-wide FrameVerifyParts record holds the frame, its controls,
 * the orientation and the header under check. Create builds the hidden frame and its controls, and
 * ResetParts or FrameDestroyed clear the record. Opening locks the pages, preselects an option
 * from the stored Reverse, re-texts the controls for the orientation and lights the red pattern on
 * the terminals. Confirm writes the choice, hides the frame, unlocks the pages and sends the white
 * pattern.
 */
#include "frameverifydirectionutil.h"

#include "kovaframeutil.h"
#include "popupframeutil.h"
#include "tclframeverifydirection.h"

#include "bcimageutil.h"
#include "checkbuttons.h"
#include "forms.h"
#include "irelterminallist.h"
#include "labelcontrol.h"
#include "ledstripcontroller.h"

#include <new>

namespace {

constexpr int BackgroundPicture = 21402;

constexpr int PromptLeft = 28;
constexpr int PromptTop = 42;
constexpr wchar_t PromptFontName[] = L"Arial";
constexpr TColor PromptColor = 0xA0A0A0;
constexpr int PromptFontHeight = -13;

constexpr int OkLeft = 203;
constexpr int OkTop = 201;

constexpr int OptionLeft = 37;
constexpr int FirstOptionTop = 77;
constexpr int SecondOptionTop = 117;
constexpr CheckLookIds OptionChecked = { 21500, 21502, 21501 };
constexpr CheckLookIds OptionUnchecked = { 21503, 21505, 21504 };
constexpr CheckLookIds OptionThird = { 21500, 21502, -1 };
constexpr TColor OptionCaptionNormal = 0xCECECE;
constexpr TColor OptionCaptionDisabled = 0x303030;
constexpr TColor OptionCaptionHover = 0xFFFFFF;
constexpr int OptionGap = 16;
constexpr int OptionFontHeight = -13;

constexpr int32_t TitleText = 20061;
constexpr int32_t PromptText = 20062;
constexpr int32_t OkText = 20004;
constexpr int32_t TopHalfText = 20063;
constexpr int32_t BottomHalfText = 20064;
constexpr int32_t RightHalfText = 20065;
constexpr int32_t LeftHalfText = 20066;

constexpr int NoHeader = -1;

// Zero-initialised, so every pointer is null until Create fills it; the functions below test these
// pointers rather than assume the frame exists.
FrameVerifyParts Parts = {};

// The header's place among the terminals' records; false for a record that
// belongs to none of them.
bool FindHeader(const HeaderSettings* header, clLedStripController*& terminal, int& index)
{
    for (clLedStripController* t = IrelTerminal_First(); t; t = IrelTerminal_Next(t)) {
        for (int i = 0; i < IrelTerminal_HeaderCount; ++i) {
            if (&t->Settings.Headers[i] == header) {
                terminal = t;
                index = i;
                return true;
            }
        }
    }
    return false;
}

// The same address test as FindHeader, limited to one terminal, so a removal can be matched
// without walking the terminal list.
bool HoldsHeader(const clLedStripController* terminal, const HeaderSettings* header)
{
    for (const HeaderSettings& h : terminal->Settings.Headers)
        if (&h == header)
            return true;
    return false;
}

using PatternAll = void (*)(const clLedStripController*, int);

// A header that belongs to no terminal leaves every header dark.
void ShowOnTerminals(const HeaderSettings* header, PatternAll pattern)
{
    // Starts from nullptr and NoHeader, so pattern gets (nullptr, -1) both for a null header and
    // for one no terminal holds; a found header passes its terminal and its index in that
    // terminal's array.
    clLedStripController* terminal = nullptr;
    int index = NoHeader;
    if (!header || !FindHeader(header, terminal, index))
        terminal = nullptr;
    pattern(terminal, terminal ? index : NoHeader);
}

// Does nothing before Create has made the frame or while a check is open, so a second open takes
// no second page lock and cannot swap the header under check. IsVertical is stored before
// UpdateTexts, which picks the option captions from it, and the preselection happens before Show,
// so the frame is never shown with the previous header's choice.
void Open(HeaderSettings* header, bool vertical)
{
    if (!Parts.Frame || FrameVerifyDirection_IsOpen())
        return;
    PopupFrame_LockPages();
    Parts.HeaderInTest = header;
    Parts.IsVertical = vertical;
    FrameVerifyDirection_PreselectFromReverse(header);
    FrameVerifyDirection_UpdateTexts();
    Parts.Frame->Show();
    Parts.Frame->BringToFront();
    ShowOnTerminals(header, IrelTerminal_ShowHeaderHalfRedAll);
}

// False when the second option was never made, so Confirm then stores Reverse as false.
bool SecondChecked()
{
    return Parts.SecondOption && Parts.SecondOption->IsChecked();
}

// Builds one option with the shared look, then sets its vertical place and click handler; the left
// edge comes from the builder. Null when the option cannot be made.
TclCaptionCheckButton* AddOption(int top, const TNotifyEvent& onClick)
{
    TclCaptionCheckButton* option = FrameVerifyDirection_NewOptionButton(Parts.Frame);
    if (!option)
        return nullptr;
    option->SetTop(top);
    option->SetOnClick(onClick);
    return option;
}

} // namespace

// Clears the record first, so a failed build leaves no pointers from an earlier frame. Form and
// Frame are stored before CreateControls because it reads Parts.Frame and the OK button binds its
// click to it; on a failed control the frame stays in the record uncentred.
bool FrameVerifyDirection_Create(TForm* form)
{
    FrameVerifyDirection_ResetParts();
    auto* frame = PopupFrame_NewHidden<TclFrameVerifyDirection>(form);
    if (!frame)
        return false;
    Parts.Form = form;
    Parts.Frame = frame;
    if (!FrameVerifyDirection_CreateControls())
        return false;
    PopupFrame_CenterOnForm(frame, form);
    return true;
}

const FrameVerifyParts& FrameVerifyDirection_Parts()
{
    return Parts;
}

void FrameVerifyDirection_ResetParts()
{
    Parts = FrameVerifyParts {};
}

// Only the frame this record points to clears it; destroying any other frame leaves the record
// alone.
void FrameVerifyDirection_FrameDestroyed(const TclFrameVerifyDirection* frame)
{
    if (Parts.Frame == frame)
        FrameVerifyDirection_ResetParts();
}

// Auto-sized and transparent, so its width follows the translated text and the background picture
// shows behind it.
TLabel* FrameVerifyDirection_NewPromptLabel(TWinControl* parent)
{
    TLabel* label = new (std::nothrow) TLabel(parent);
    if (!label)
        return nullptr;
    label->SetParent(parent);
    label->GetFont()->SetName(PromptFontName);
    label->GetFont()->SetCharset(DEFAULT_CHARSET);
    label->GetFont()->SetColor(PromptColor);
    label->GetFont()->SetHeight(PromptFontHeight);
    label->SetTransparent(true);
    label->SetAutoSize(true);
    label->SetLeft(PromptLeft);
    label->SetTop(PromptTop);
    return label;
}

TclImageCaptionButton* FrameVerifyDirection_NewOkButton(TWinControl* owner)
{
    TclImageCaptionButton* button = PopupFrame_NewWideButton(owner);
    if (!button)
        return nullptr;
    button->SetTop(OkTop);
    button->SetLeft(OkLeft);
    // Binds to Parts.Frame rather than to owner, so Parts.Frame must already be set when this
    // runs, as Create arranges.
    button->SetOnClick(MakeEvent<&TclFrameVerifyDirection::OnOkClick>(Parts.Frame));
    return button;
}

TclCaptionCheckButton* FrameVerifyDirection_NewOptionButton(TWinControl* owner)
{
    // All look fields are set before CreateParts; when CreateParts fails the button is deleted
    // before SetParent is reached.
    auto* option = new (std::nothrow) TclCaptionCheckButton(owner);
    if (!option)
        return nullptr;
    option->ImageKind = kBcImagePng;
    option->CheckedIds = OptionChecked;
    option->UncheckedIds = OptionUnchecked;
    option->ThirdIds = OptionThird;
    option->NormalColor = OptionCaptionNormal;
    option->DisabledColor = OptionCaptionDisabled;
    option->HoverColor = OptionCaptionHover;
    option->Gap = OptionGap;
    if (!option->CreateParts()) {
        delete option;
        return nullptr;
    }
    option->SetParent(owner);
    option->SetVisible(true);
    option->SetFontHeight(OptionFontHeight);
    option->SetLeft(OptionLeft);
    return option;
}

// Steps run in order and stop at the first failure, returning false with the controls made so far
// left on the frame. The background goes first because KovaFrame_SetBackground sizes the frame to
// its picture.
bool FrameVerifyDirection_CreateControls()
{
    TclFrameVerifyDirection* frame = Parts.Frame;
    if (!frame || !KovaFrame_SetBackground(frame, BackgroundPicture))
        return false;
    Parts.Title = KovaFrame_AddTitle(frame);
    if (!Parts.Title)
        return false;
    Parts.Prompt = FrameVerifyDirection_NewPromptLabel(frame);
    if (!Parts.Prompt)
        return false;
    Parts.OkButton = FrameVerifyDirection_NewOkButton(frame);
    if (!Parts.OkButton)
        return false;
    Parts.FirstOption
        = AddOption(FirstOptionTop, MakeEvent<&TclFrameVerifyDirection::OnFirstOptionClick>(frame));
    if (!Parts.FirstOption)
        return false;
    Parts.SecondOption
        = AddOption(SecondOptionTop, MakeEvent<&TclFrameVerifyDirection::OnSecondOptionClick>(frame));
    return Parts.SecondOption != nullptr;
}

// Title, prompt and OK captions are fixed; the options depend on IsVertical: vertical gives top
// then bottom half, otherwise left then right half.
void FrameVerifyDirection_UpdateTexts()
{
    if (!Parts.Frame)
        return;
    PopupFrame_SetLabelText(Parts.Title, Parts.Form, TitleText);
    PopupFrame_SetLabelText(Parts.Prompt, Parts.Form, PromptText);
    PopupFrame_SetButtonText(Parts.OkButton, Parts.Form, OkText);
    PopupFrame_SetButtonText(Parts.FirstOption, Parts.Form, Parts.IsVertical ? TopHalfText : LeftHalfText);
    PopupFrame_SetButtonText(
        Parts.SecondOption, Parts.Form, Parts.IsVertical ? BottomHalfText : RightHalfText);
}

void FrameVerifyDirection_RefreshTexts()
{
    if (Parts.Frame && Parts.Frame->GetVisible())
        FrameVerifyDirection_UpdateTexts();
}

// Both options are set each time, so the two check buttons act as one either-or choice; a missing
// option is skipped.
void FrameVerifyDirection_CheckFirst()
{
    if (Parts.FirstOption)
        Parts.FirstOption->SetChecked(true);
    if (Parts.SecondOption)
        Parts.SecondOption->SetChecked(false);
}

void FrameVerifyDirection_CheckSecond()
{
    if (Parts.FirstOption)
        Parts.FirstOption->SetChecked(false);
    if (Parts.SecondOption)
        Parts.SecondOption->SetChecked(true);
}

// A null header, or one with Reverse false, selects the first option, the same mapping Confirm
// uses when it stores the second option's state as Reverse.
void FrameVerifyDirection_PreselectFromReverse(const HeaderSettings* header)
{
    if (header && header->Reverse)
        FrameVerifyDirection_CheckSecond();
    else
        FrameVerifyDirection_CheckFirst();
}

void FrameVerifyDirection_OpenHorizontal(HeaderSettings* header)
{
    Open(header, false);
}

void FrameVerifyDirection_OpenVertical(HeaderSettings* header)
{
    Open(header, true);
}

// Visibility is the open state: Open shows the frame and Confirm hides it.
bool FrameVerifyDirection_IsOpen()
{
    return Parts.Frame && Parts.Frame->GetVisible();
}

// Resends the red pattern Open sent, for the header still held in HeaderInTest.
bool FrameVerifyDirection_ShowPatternAgain()
{
    if (!FrameVerifyDirection_IsOpen())
        return false;
    ShowOnTerminals(Parts.HeaderInTest, IrelTerminal_ShowHeaderHalfRedAll);
    return true;
}

// HeaderInTest is cleared before anything else, so the record drops the header even when the frame
// is already hidden and the function returns early. Example: with the second option checked,
// header->Reverse becomes true, then the frame hides, the pages unlock and that header gets the
// white pattern.
void FrameVerifyDirection_Confirm()
{
    HeaderSettings* header = Parts.HeaderInTest;
    Parts.HeaderInTest = nullptr;
    if (header)
        header->Reverse = SecondChecked();
    // Only the check's own lock goes: another pop-up's stays.
    if (!FrameVerifyDirection_IsOpen())
        return;
    Parts.Frame->Hide();
    PopupFrame_UnlockPages();
    // With a null header, as after a terminal removal, this sends the pattern with nullptr and
    // NoHeader.
    ShowOnTerminals(header, IrelTerminal_ShowHeaderWhiteAll);
}

void FrameVerifyDirection_OnTerminalRemoved(const clLedStripController* terminal)
{
    // Removal of a terminal that does not hold the header under check is ignored.
    if (!terminal || !Parts.HeaderInTest || !HoldsHeader(terminal, Parts.HeaderInTest))
        return;
    // Cleared first so Confirm finds no header: nothing is written into the leaving terminal's
    // record, yet the frame still hides and the pages unlock.
    Parts.HeaderInTest = nullptr;
    FrameVerifyDirection_Confirm();
}

void FrameVerifyDirection_OkClicked()
{
    FrameVerifyDirection_Confirm();
}
void FrameVerifyDirection_FirstClicked()
{
    FrameVerifyDirection_CheckFirst();
}
void FrameVerifyDirection_SecondClicked()
{
    FrameVerifyDirection_CheckSecond();
}
