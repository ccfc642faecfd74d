/*
 * Makes and styles the setup wizard's controls: the borderless fixed-size form, the frame with its
 * bands, top bar, logo, version label and buttons, a note label for system error texts, step
 * indicators and a single progress bar. SetupComponent_CreateFrame builds on SetupButtons_Create
 * and then places and colours what it made. The progress bar is kept in a file-level pointer so
 * callers need no handle to it. Every access to that pointer goes through LiveProgressBar, which
 * forgets the bar once its form has freed it. Progress updates pump the message loop so the bar
 * repaints during long work.
 */
#include "setupcomponentutil.h"

#include "application.h"
#include "bccomponentutil.h"
#include "bcimageutil.h"
#include "setupshapeutil.h"
#include "strutil.h"
#include "syserrortextutil.h"
#include "winmsgdialogfun.h"
#include "winmsglistutil.h"

#include <new>

namespace {
constexpr int kFormFontHeight = -13;
constexpr TColor kBandColor = 0xF0F0F0;
constexpr int kTopBandHeight = 55;
constexpr int kBottomBandHeight = 45;

constexpr TColor kTopBarColor = 0x0E0E0E;
constexpr int kTopBarMinWidth = 93;
constexpr int kLogoId = 21300;
constexpr RECT kLogoBounds = { 8, 5, 85, 16 }; // left, top, width, height
constexpr int kVersionFontHeight = -12;
constexpr int kProductImageId = 21304;
constexpr int kProductImageSize = 48;
constexpr int kProductImageTop = 34;
constexpr int kStartPictureId = 21303;

constexpr int kSeparatorId = 21305;
constexpr TColor kCurrentBadgeColor = 0x230DC3;
constexpr TColor kNormalNumberColor = 0xB5B5B5;

constexpr int kDialogButtonWidth = 100;
constexpr int kDialogButtonHeight = 24;

constexpr TColor kProgressFillColor = 0xAB5A00;
constexpr RECT kProgressBounds = { 24, 0, 452, 16 }; // left, -, width, height
// The progress label sits this many pixels below the bar's top.
constexpr int kProgressLabelBelow = 20;
constexpr int kProgressFontHeight = 16;

constexpr int kMemoryErrorText = 20011;

// Set only by SetupComponent_CreateProgressBar and read only through LiveProgressBar, because the
// owning form may free the bar on its own.
TclStdProgressBar* g_progressBar = nullptr;

// The bar belongs to its form: once the form has freed it, there is none.
TclStdProgressBar* LiveProgressBar()
{
    if (g_progressBar && !TControl::IsAlive(g_progressBar))
        g_progressBar = nullptr;
    return g_progressBar;
}

// Null when the resource image cannot be made; otherwise the image is stretched into bounds given
// as left, top, width and height.
TImage* StretchedArt(TWinControl* owner, int id, RECT bounds)
{
    TImage* image = BcImage_CreateResourceImageKind(owner, id, kBcImagePng);
    if (!image)
        return nullptr;
    image->SetAutoSize(false);
    image->SetStretch(true);
    image->SetBounds(bounds.left, bounds.top, bounds.right, bounds.bottom);
    return image;
}
} // namespace

// The border goes first: a form keeps its outer size when its border style
// changes, so a client size set before would grow by the border's width.
bool SetupComponent_SetupForm(TForm* form)
{
    form->SetBorderStyle(bsNone);
    form->SetCtl3D(false);
    // A one-pixel black frame shape is drawn in place of the removed border.
    BcComponent_CreateFrameShape(form, 1, clBlack);
    form->SetClientWidth(kSetupFormWidth);
    form->SetClientHeight(kSetupFormHeight);
    form->SetColor(clWhite);
    form->GetFont()->SetColor(clBlack);
    form->GetFont()->SetHeight(kFormFontHeight);
    return true;
}

bool SetupComponent_CreateFrame(SetupFrame* frame, TForm* form)
{
    // Form, TitleLeft and BandHeight are set before SetupButtons_Create, which uses them for the
    // title width and the drag strip.
    frame->Form = form;
    frame->TitleLeft = kSetupTitleLeft;
    frame->BandHeight = kSetupBandHeight;
    // Any failure returns false, with the controls made so far left on the form.
    if (!Form_CreateTopBand(form, kSetupBandHeight, kTopBandHeight, kBandColor)
        || !Form_CreateBottomBand(form, kBottomBandHeight, kBandColor) || !SetupButtons_Create(frame))
        return false;
    // Reached only after SetupButtons_Create succeeded, so every control pointer used below is
    // set.
    frame->TitleLabel->GetFont()->SetColor(clBlack);
    frame->TitleLabel->SetTop(kSetupTitleTop);
    frame->VersionLabel->GetFont()->SetColor(clWhite);
    frame->VersionLabel->GetFont()->SetHeight(kVersionFontHeight);
    frame->VersionLabel->SetTop(kSetupVersionTop);
    for (TclBoxCaptionButton* button : { frame->LeftButton, frame->MiddleButton, frame->RightButton })
        button->SetTop(kSetupButtonsTop);
    return true;
}

TShape* SetupComponent_CreateTopBar(TWinControl* owner)
{
    if (!owner)
        return nullptr;
    // The width is the client width less 2, which leaves a pixel on each side for the form's
    // one-pixel frame.
    TShape* bar = BcComponent_CreateRectShape(
        owner, 1, 1, kSetupBandHeight, owner->GetClientWidth() - 2, kTopBarColor);
    if (!bar)
        return nullptr;
    bar->SetAnchors(akLeft | akTop | akRight);
    // The minimum width keeps the logo area inside the bar: the logo ends at 8 + 85 = 93.
    bar->Constraints.SetMinWidth(kTopBarMinWidth);
    StretchedArt(owner, kLogoId, kLogoBounds); // a logo that cannot be made leaves the bar plain
    return bar;
}

TLabel* SetupComponent_CreateVersionLabel(TWinControl* owner)
{
    auto* label = new (std::nothrow) TLabel(owner);
    if (!label)
        return nullptr;
    label->SetParent(owner);
    label->SetAutoSize(true);
    label->SetTransparent(true);
    label->SetParentFont(false);
    label->GetFont()->SetName(L"Arial");
    label->GetFont()->SetStyle(fsBold);
    // The caption is "Ver " plus the formatted version, widened byte by byte into a wide string.
    std::string version = SysUtil_FormatVersion(kSetupProductVersion);
    std::wstring wide(version.begin(), version.end());
    label->SetCaption(SysUtil_FormatTextW(L"Ver %s", wide.c_str()));
    return label;
}

TLabel* SetupComponent_CreateNoteLabel(TWinControl* owner)
{
    auto* label = new (std::nothrow) TLabel(owner);
    if (!label)
        return nullptr;
    label->SetParent(owner);
    label->SetVisible(false);
    label->SetTransparent(true);
    label->SetWordWrap(true);
    // The label is made hidden; SetupComponent_ShowNote shows it only when it has text.
    label->SetBounds(kSetupNoteLeft, kSetupNoteTop, kSetupNoteWidth, label->GetHeight());
    return label;
}

void SetupComponent_ShowNote(TLabel* note, DWORD error)
{
    if (!note)
        return;
    // In the user's language, as the message box shows a system text.
    std::wstring text = error ? SysUtil_GetSystemErrorTextLang(0, error, nullptr) : std::wstring();
    // The system's texts end with a line break, which would make a second line.
    text.erase(text.find_last_not_of(L" \r\n") + 1);
    // Error 0 gives an empty text, which hides the note. Example: a text ending in ".\r\n" is cut
    // after the dot, and one of only spaces and line breaks becomes empty, since find_last_not_of
    // returns npos and npos + 1 is 0.
    note->SetCaption(text);
    note->SetVisible(!text.empty());
}

// A square 48-pixel image at top 34 and left 0; null when the resource cannot be made.
TImage* SetupComponent_CreateProductImage(TWinControl* owner)
{
    return StretchedArt(
        owner, kProductImageId, { 0, kProductImageTop, kProductImageSize, kProductImageSize });
}

// The picture control comes from SetupButtons_Create; the start picture is loaded into it and it
// is moved to the given left.
void SetupComponent_PlaceStartPicture(SetupFrame* frame, int left)
{
    if (!frame->Picture)
        return;
    BcImage_LoadImageResource(frame->Picture, kStartPictureId, kBcImagePng);
    frame->Picture->SetTop(kSetupStartPictureTop);
    frame->Picture->SetLeft(left);
}

StepIndicators* SetupComponent_CreateStepIndicators(TForm* form, int32_t count)
{
    StepIndicators* record = StepIndicators_Alloc(count);
    if (!record)
        return nullptr;
    *record = { form, count, kSeparatorId, kBcImageBitmap, 12, 10, 23, 23, 1, clBlack, clBlack,
        kCurrentBadgeColor, clBlack, kNormalNumberColor, clWhite };
    if (!StepIndicators_CreateItems(record)) {
        StepIndicators_Free(record); // the controls made so far stay with the form
        return nullptr;
    }
    // The top is set before the layout, which places the items from the given left.
    StepIndicators_SetTop(record, kSetupStepIndicatorsTop);
    StepIndicators_Layout(record, kSetupStepIndicatorsLeft);
    return record;
}

// Nothing is done after the pages are made; always true.
bool SetupComponent_AfterCreatePages()
{
    return true;
}

TclBoxCaptionButton* SetupComponent_CreateDialogButton(TWinControl* owner)
{
    auto* button = new (std::nothrow) TclBoxCaptionButton(owner);
    if (!button)
        return nullptr;
    button->PenWidth = 1;
    // When its parts cannot be made, the button is freed at once, so no half-made button stays on
    // the owner.
    if (!button->CreateParts()) {
        delete button;
        return nullptr;
    }
    // Every state has a white face; only the disabled state shows a grey pen and text.
    button->NormalBrushColor = button->DisabledBrushColor = button->HoverBrushColor = clWhite;
    button->NormalPenColor = button->HoverPenColor = clBlack;
    button->DisabledPenColor = clGray;
    button->NormalColor = button->HoverColor = clBlack;
    button->DisabledColor = clGray;
    button->SetParent(owner);
    button->SetWidth(kDialogButtonWidth);
    button->SetHeight(kDialogButtonHeight);
    button->SetEnabled(true);
    button->BringPartsToFront();
    return button;
}

// Message dialogs get the same buttons as the frame.
TclBoxCaptionButton* SetupComponent_CreateMsgDialogButton(TWinControl* owner)
{
    return SetupComponent_CreateDialogButton(owner);
}

void SetupComponent_WidenButton(TclBoxCaptionButton* button)
{
    button->SetWidth(kSetupWideButtonWidth);
}

bool SetupComponent_CreateProgressBar(TWinControl* owner)
{
    // Only one bar exists at a time: a live bar is kept and true returned, even when another owner
    // is passed.
    if (LiveProgressBar())
        return true;
    auto* bar = new (std::nothrow) TclStdProgressBar(owner);
    if (!bar)
        return false;
    if (!bar->CreateParts()) {
        delete bar;
        return false;
    }
    bar->FrameColor = clBlack;
    bar->FillColor = kProgressFillColor;
    bar->TextColor = clBlack;
    bar->SetParent(owner);
    bar->SetLeft(kProgressBounds.left);
    bar->SetWidth(kProgressBounds.right);
    bar->SetHeight(kProgressBounds.bottom);
    bar->SetVisible(false);
    TLabel* label = bar->Label;
    label->GetFont()->SetHeight(kProgressFontHeight);
    label->SetAutoSize(false);
    label->SetAlignment(taCenter);
    // The label spans the bar's left and width and keeps its current top until
    // SetupComponent_SetProgressBarTop moves it.
    label->SetBounds(kProgressBounds.left, label->GetTop(), kProgressBounds.right, kProgressBounds.bottom);
    // Recorded only once the bar is fully made, so a failed creation leaves no pointer to it.
    g_progressBar = bar;
    return true;
}

TclStdProgressBar* SetupComponent_ProgressBar()
{
    return LiveProgressBar();
}

void SetupComponent_SetProgressBarTop(int y)
{
    TclStdProgressBar* bar = LiveProgressBar();
    if (!bar)
        return;
    // The label follows kProgressLabelBelow pixels lower: a bar top of 300 puts the label at 320.
    bar->SetTop(y);
    if (bar->Label)
        bar->Label->SetTop(y + kProgressLabelBelow);
}

void SetupComponent_ShowProgressBar(bool visible)
{
    if (TclStdProgressBar* bar = LiveProgressBar())
        bar->SetVisible(visible);
}

void SetupComponent_SetProgress(int percent)
{
    TclStdProgressBar* bar = LiveProgressBar();
    if (!bar)
        return;
    // ProcessMessages lets the bar repaint while the caller's work keeps the message loop busy;
    // other pending messages, such as clicks, are handled inside this call too.
    bar->SetPosition(static_cast<float>(percent));
    TApplication* application = Application;
    application->ProcessMessages();
}

std::wstring SetupComponent_FormatProductMessage(int32_t id)
{
    // Empty when the id has no text; otherwise the text is used as a format that receives the
    // product title.
    const wchar_t* format = WinMsgList_GetText(id);
    return format ? SysUtil_FormatTextW(format, kSetupProductTitle) : std::wstring();
}

void SetupComponent_ShowMemoryError()
{
    WinMsgDialog_ShowError(WinMsgList_GetText(kMemoryErrorText));
}
