/*
 * Builds the two bottom buttons of the main window, RESET and SAVE, as image caption buttons that
 * share one look, size and top, and keeps them in two file-level pointers.
 * FormMain_CreateResetSave fills those pointers, and the text update, the SAVE enable and disable
 * calls and the getters all read them. FormMain_ClearResetSave only forgets the pointers and does
 * not free the buttons.
 */
#include "resetsaveutil.h"

#include "forms.h"
#include "imagebuttons.h"
#include "maincomponentutil.h"
#include "maintextutil.h"

namespace {

constexpr int kBottomPictures = 21518;
constexpr TColor kCaptionColor = 0xFFFFFF;
constexpr TColor kCaptionDisabledColor = 0x303030;
constexpr int kBottomWidth = 140;
constexpr int kBottomHeight = 32;
constexpr int kBottomTop = 678;
constexpr int kResetLeft = 597;
constexpr int kSaveLeft = 749;
constexpr int kCaptionFontHeight = -14;
constexpr int32_t kResetText = 20040;
constexpr int32_t kSaveText = 20009;

TclImageCaptionButton* g_reset = nullptr;
TclImageCaptionButton* g_save = nullptr;

} // namespace

TclImageCaptionButton* FormMain_NewBottomButton(TForm* owner)
{
    // The lambda sets the caption colours on the button being made: white in the normal, hover and
    // pressed states, and dark grey when disabled.
    auto* button = MainComponent_NewPngButton<TclImageCaptionButton>(
        owner, kBottomPictures, [](TclImageCaptionButton* b) {
            b->NormalColor = kCaptionColor;
            b->DisabledColor = kCaptionDisabledColor;
            b->HoverColor = kCaptionColor;
            b->PressedColor = kCaptionColor;
        });
    if (!button)
        return nullptr;
    button->SetWidth(kBottomWidth);
    button->SetHeight(kBottomHeight);
    button->SetFontHeight(kCaptionFontHeight);
    button->SetEnabled(true);
    button->SetTop(kBottomTop);
    // Left hidden, so the caller places it before showing it.
    button->SetVisible(false);
    return button;
}

// RESET starts enabled and SAVE disabled until FormMain_EnableSave. Both sit at top 678; SAVE's
// left is 152 pixels past RESET's (749 - 597), which leaves 12 pixels after RESET's 140-pixel
// width.
bool FormMain_CreateResetSave(TForm* form, const TNotifyEvent& onReset, const TNotifyEvent& onSave)
{
    g_reset = FormMain_NewBottomButton(form);
    if (!g_reset)
        return false;
    g_reset->SetLeft(kResetLeft);
    g_reset->SetEnabled(true);
    g_reset->SetVisible(true);
    g_reset->SetOnClick(onReset);

    g_save = FormMain_NewBottomButton(form);
    if (!g_save)
        return false;
    g_save->SetLeft(kSaveLeft);
    g_save->SetEnabled(false);
    g_save->SetVisible(true);
    g_save->SetOnClick(onSave);
    return true;
}

void FormMain_ClearResetSave()
{
    g_reset = nullptr;
    g_save = nullptr;
}

// The pointers are passed as they are, so before creation or after clearing MainText_ApplyCaption
// receives null.
void FormMain_UpdateResetSaveTexts()
{
    MainText_ApplyCaption(g_reset, kResetText);
    MainText_ApplyCaption(g_save, kSaveText);
}

// The guard means nothing happens before creation or after FormMain_ClearResetSave; the same holds
// for FormMain_DisableSave.
void FormMain_EnableSave()
{
    if (g_save)
        g_save->SetEnabled(true);
}

void FormMain_DisableSave()
{
    if (g_save)
        g_save->SetEnabled(false);
}

TclImageCaptionButton* FormMain_ResetButton()
{
    return g_reset;
}
TclImageCaptionButton* FormMain_SaveButton()
{
    return g_save;
}
