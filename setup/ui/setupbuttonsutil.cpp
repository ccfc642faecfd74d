/*
 * Builds and lays out the frame shared by the setup wizard's pages: a top bar, a picture, a
 * wrapped bold title, a version label, a drag strip and three dialog buttons, all owned by the
 * form. SetupButtons_InitFrame clears a SetupFrame. SetupButtons_Create then fills its control
 * pointers in order and stops at the first failure. The later title, language and layout calls
 * skip controls that are still null. Button positions come from SetupButtons_ButtonLefts, which
 * puts the left button at the gap from the left edge and measures the other two from the right
 * edge.
 */
#include "setupbuttonsutil.h"

#include "application.h"
#include "formmoveutil.h"
#include "setupcomponentutil.h"

#include <new>

namespace {
constexpr int kTitleFontHeight = 20;
constexpr int kMemoMargin = 16;

// Null when the allocation fails; auto size lets the picture take the size of whatever image is
// loaded into it later.
TImage* NewPicture(TForm* form)
{
    auto* picture = new (std::nothrow) TImage(form);
    if (!picture)
        return nullptr;
    picture->SetParent(form);
    picture->SetAutoSize(true);
    picture->SetTransparent(true);
    return picture;
}

// The charset is always applied; an empty name keeps the font's current face.
void ApplyFont(TFont* font, BYTE charset, const std::wstring& name)
{
    font->SetCharset(charset);
    if (!name.empty())
        font->SetName(name);
}
} // namespace

// Example: client width 500, middle and right buttons 100 wide: right = 500 - 100 - 10 = 390,
// middle = 390 - 100 - 10 = 280, left = 10.
SetupButtonLefts SetupButtons_ButtonLefts(int clientWidth, int middleWidth, int rightWidth)
{
    int right = clientWidth - rightWidth - kSetupButtonGap;
    return { kSetupButtonGap, right - middleWidth - kSetupButtonGap, right };
}

// With the default left of 80 and a client width of 500, the title is 500 - 80 - 8 = 412 wide.
int SetupButtons_TitleWidth(int clientWidth, int titleLeft)
{
    return clientWidth - titleLeft - kSetupTitleRightGap;
}

// Value-initialising clears every pointer and BandHeight, so Create and the null checks elsewhere
// see no controls yet.
void SetupButtons_InitFrame(SetupFrame* frame)
{
    *frame = SetupFrame();
    frame->TitleLeft = kSetupTitleLeft;
}

// Requires frame->Form to be set; controls made before a failure stay with the form that owns
// them.
bool SetupButtons_Create(SetupFrame* frame)
{
    TForm* form = frame->Form;
    if (!form)
        return false;
    form->SetDoubleBuffered(true);
    if (!(frame->TopBar = SetupComponent_CreateTopBar(form)))
        return false;
    if (!(frame->Picture = NewPicture(form)))
        return false;
    if (!SetupButtons_CreateTitle(frame))
        return false;
    if (!(frame->VersionLabel = SetupComponent_CreateVersionLabel(form)))
        return false;
    // A BandHeight of 0 makes the whole client height the drag strip.
    int dragHeight = frame->BandHeight ? frame->BandHeight : form->GetClientHeight();
    FormMove_Create(form, form->GetClientWidth(), dragHeight);
    // Short-circuits, so a failed button leaves the buttons after it null.
    return (frame->LeftButton = SetupComponent_CreateDialogButton(form))
        && (frame->RightButton = SetupComponent_CreateDialogButton(form))
        && (frame->MiddleButton = SetupComponent_CreateDialogButton(form));
}

// The title grows downwards only: its width is fixed before auto size.
bool SetupButtons_CreateTitle(SetupFrame* frame)
{
    TForm* form = frame->Form;
    auto* title = new (std::nothrow) TLabel(form);
    if (!title)
        return false;
    title->SetParent(form);
    title->SetTransparent(true);
    title->GetFont()->SetHeight(kTitleFontHeight);
    title->GetFont()->SetStyle(fsBold);
    // TitleLeft must be set before this call (by InitFrame or SetupComponent_CreateFrame), since
    // the width is derived from it.
    frame->TitleWidth = SetupButtons_TitleWidth(form->GetClientWidth(), frame->TitleLeft);
    title->SetAutoSize(false);
    title->SetWidth(frame->TitleWidth);
    // Equal minimum and maximum widths pin the width, so auto size can only change the height when
    // the text wraps.
    title->Constraints.SetMinWidth(frame->TitleWidth);
    title->Constraints.SetMaxWidth(frame->TitleWidth);
    title->SetWordWrap(true);
    title->SetAutoSize(true);
    frame->TitleLabel = title;
    return true;
}

void SetupButtons_SetTitle(SetupFrame* frame, const std::wstring& text)
{
    if (!frame->TitleLabel)
        return;
    frame->TitleLabel->SetCaption(text);
    frame->TitleLabel->SetLeft(frame->TitleLeft);
}

void SetupButtons_ApplyLanguage(SetupFrame* frame, BYTE charset, const std::wstring& fontName)
{
    // Middle-East handling is switched off for the whole process, and the application and form are
    // set left to right, whatever charset the language has.
    SysLocale.MiddleEast = false;
    TApplication* application = Application;
    application->SetBiDiMode(bdLeftToRight);
    if (frame->Form) {
        frame->Form->SetBiDiMode(bdLeftToRight);
        ApplyFont(frame->Form->GetFont(), charset, fontName);
    }
    if (frame->TitleLabel)
        ApplyFont(frame->TitleLabel->GetFont(), charset, fontName);
    // Buttons take the charset and name through their own setters rather than through a TFont;
    // missing buttons are skipped.
    for (TclBoxCaptionButton* button : { frame->LeftButton, frame->MiddleButton, frame->RightButton }) {
        if (!button)
            continue;
        button->SetFontCharset(charset);
        if (!fontName.empty())
            button->SetFontName(fontName);
    }
}

// Does nothing until all three buttons exist. The left button is anchored left and the other two
// right, so those keep their distance from the right edge when the form is resized.
void SetupButtons_LayoutButtons(SetupFrame* frame, int width)
{
    if (!frame->LeftButton || !frame->MiddleButton || !frame->RightButton)
        return;
    SetupButtonLefts lefts
        = SetupButtons_ButtonLefts(width, frame->MiddleButton->GetWidth(), frame->RightButton->GetWidth());
    frame->LeftButton->SetLeft(lefts.Left);
    frame->LeftButton->SetAnchors(akLeft | akBottom);
    frame->RightButton->SetLeft(lefts.Right);
    frame->RightButton->SetAnchors(akRight | akBottom);
    frame->MiddleButton->SetLeft(lefts.Middle);
    frame->MiddleButton->SetAnchors(akRight | akBottom);
}

void SetupButtons_Layout(SetupFrame* frame)
{
    if (frame->Form)
        SetupButtons_LayoutButtons(frame, frame->Form->GetClientWidth());
}

TMemo* SetupButtons_CreateMemo(TWinControl* owner)
{
    if (!owner)
        return nullptr;
    auto* memo = new (std::nothrow) TMemo(owner);
    if (!memo)
        return nullptr;
    memo->SetReadOnly(true);
    memo->SetParent(owner);
    // The 16-pixel margin is taken once from the owner's width at creation; the right anchor then
    // keeps it on resize.
    memo->SetWidth(owner->GetClientWidth() - kMemoMargin);
    memo->SetAnchors(akLeft | akTop | akRight | akBottom);
    return memo;
}
