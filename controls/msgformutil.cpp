/*
 * Builds a borderless, stay-on-top message form from a program's own title bar and buttons, then
 * fills it and lays it out for one message. MsgForm_Create makes the parts in a fixed order and
 * stops at the first failure. MsgForm_SetText runs the whole sequence: font, text, icon, captions,
 * then MsgForm_Layout and MsgForm_PlaceButtons. The arithmetic lives in the MsgDialogLayout
 * functions. LayoutPartsOf feeds them a fresh copy of the parts' current sizes on each call, so
 * every step reads the sizes the steps before it have set.
 */
#include "msgformutil.h"

#include "application.h"
#include "bccomponentutil.h"
#include "bcimageutil.h"
#include "formmoveutil.h"
#include "formutil.h"
#include "msgdialoglayoututil.h"
#include "msglangcreateutil.h"

#include <new>

namespace {

TForm* NewMsgForm()
{
    TApplication* application = Application;
    // The application is the owner, so a failed create leaves no form to free here; nothrow gives
    // null instead of an exception.
    auto* form = new (std::nothrow) TForm(application);
    if (!form)
        return nullptr;
    form->SetParentBiDiMode(false);
    form->SetVisible(false);
    form->SetFormStyle(fsStayOnTop);
    form->SetDoubleBuffered(true);
    form->SetBorderStyle(bsNone);
    form->SetCaption(application->GetTitle());
    form->GetFont()->SetHeight(kMsgFormFontHeight);
    form->SetColor(kMsgFormColor);
    return form;
}

TclBoxCaptionButton* NewButton(const MsgFormMakers& makers, TForm* form, const TNotifyEvent& onClick)
{
    // The maker may return null; the click handler is attached only to a button that exists, and
    // null is passed on to the caller.
    TclBoxCaptionButton* button = makers.NewButton(form);
    if (button)
        button->SetOnClick(onClick);
    return button;
}

MsgDialogParts LayoutPartsOf(const MsgForm& parts)
{
    // Reads every part, so it needs a complete form; the second button's width is copied even when
    // it is hidden.
    return { parts.TitleBar->Constraints.GetMinWidth(), parts.Icon->GetTop(), parts.Icon->GetWidth(),
        parts.Icon->GetHeight(), parts.Text->GetWidth(), parts.Text->GetHeight(), parts.OkButton->GetWidth(),
        parts.OkButton->GetHeight(), parts.SecondButton->GetWidth(), parts.SecondButton->GetVisible() };
}

} // namespace

bool MsgForm_Create(MsgForm* parts, const MsgFormMakers& makers, tclMsgDialog* dialog)
{
    *parts = MsgForm();
    TForm* form = NewMsgForm();
    if (!form)
        return false;
    parts->Form = form;
    parts->TitleBar = makers.NewTitleBar(form);
    if (!parts->TitleBar)
        return false;
    if (!BcComponent_CreateFrameShape(form, 1, clBlack))
        return false;
    FormMove_Create(form, form->GetClientWidth(), parts->TitleBar->GetHeight());

    auto* icon = new (std::nothrow) TImage(form);
    if (!icon)
        return false;
    icon->SetParent(form);
    icon->SetTransparent(true);
    icon->SetAutoSize(true);
    // For example, a 30-pixel title bar puts the icon's top at 54.
    icon->SetTop(parts->TitleBar->GetHeight() + kMsgFormIconGap);
    parts->Icon = icon;

    auto* text = new (std::nothrow) TLabel(form);
    if (!text)
        return false;
    text->SetParent(form);
    // The label takes the form's font colour.
    text->GetFont()->SetColor(form->GetFont()->GetColor());
    text->SetTransparent(true);
    parts->Text = text;

    parts->OkButton = NewButton(makers, form, dialog->OkClickEvent());
    if (!parts->OkButton)
        return false;
    parts->SecondButton = NewButton(makers, form, dialog->CancelClickEvent());
    // The second button is the last part made, so success means every part exists.
    return parts->SecondButton != nullptr;
}

bool MsgForm_IsComplete(const MsgForm& parts)
{
    // Create fills the parts in order and returns at the first failure, so a non-null second
    // button implies all earlier parts are there.
    return parts.SecondButton != nullptr;
}

void MsgForm_ApplyLanguageFont(MsgForm& parts)
{
    BYTE charset = MsgLangCreate_GetCharset();
    const wchar_t* name = MsgLangCreate_GetCurrentFontName();
    // A null font name becomes empty; the form then keeps its own name, while the buttons and the
    // text still receive the empty one.
    std::wstring fontName = name ? name : L"";
    TFont* font = parts.Form->GetFont();
    font->SetCharset(charset);
    if (!fontName.empty())
        font->SetName(fontName);
    parts.Form->SetBiDiMode(bdLeftToRight);
    // Both buttons must exist.
    for (TclBoxCaptionButton* button : { parts.OkButton, parts.SecondButton }) {
        button->SetFontCharset(charset);
        button->SetFontName(fontName);
    }
    TFont* textFont = parts.Text->GetFont();
    textFont->SetCharset(charset);
    textFont->SetName(fontName);
    // Unwrapped and auto-sized, the label sizes itself to the caption set after this, with each
    // line at its natural width.
    parts.Text->SetWordWrap(false);
    parts.Text->SetAutoSize(true);
    parts.Text->SetBounds(
        parts.Text->GetLeft(), parts.Text->GetTop(), kMsgFormTextMeasureWidth, kMsgFormTextMeasureHeight);
}

// Measured unwrapped first, so wrapping only keeps the lines the text has.
void MsgForm_WrapText(MsgForm& parts)
{
    int width = parts.Text->GetWidth();
    // Auto size goes off before wrapping turns on, so the label stays at the measured width.
    parts.Text->SetAutoSize(false);
    parts.Text->SetWordWrap(true);
    parts.Text->SetWidth(width);
}

int MsgForm_ComputeWidth(const MsgForm& parts)
{
    return MsgDialogLayout_ComputeWidth(LayoutPartsOf(parts));
}

int MsgForm_PlaceText(MsgForm& parts)
{
    int textTop = 0;
    // The text's top comes back through textTop, and the buttons' top is returned.
    int buttonsTop = MsgDialogLayout_PlaceText(LayoutPartsOf(parts), &textTop);
    parts.Text->SetTop(textTop);
    return buttonsTop;
}

void MsgForm_Layout(MsgForm& parts)
{
    // The width is set first, because MsgForm_PlaceButtons later reads it back from the form.
    parts.Form->SetClientWidth(MsgForm_ComputeWidth(parts));
    int buttonsTop = MsgForm_PlaceText(parts);
    parts.OkButton->SetTop(buttonsTop);
    parts.SecondButton->SetTop(buttonsTop);
    // Only the first button's height counts; for example, buttons at 120 with a 30-pixel button
    // give a client height of 166.
    parts.Form->SetClientHeight(buttonsTop + parts.OkButton->GetHeight() + kMsgDialogBelowButtons);
}

void MsgForm_PlaceButtons(MsgForm& parts)
{
    // Must run after MsgForm_Layout, which set the client width read below.
    MsgDialogParts layout = LayoutPartsOf(parts);
    parts.Icon->SetLeft(kMsgDialogIconLeft);
    parts.Text->SetLeft(MsgDialogLayout_TextLeft(layout));
    int secondLeft = 0;
    parts.OkButton->SetLeft(MsgDialogLayout_PlaceButtons(layout, parts.Form->GetClientWidth(), &secondLeft));
    // A hidden second button keeps its previous left.
    if (layout.SecondButtonVisible)
        parts.SecondButton->SetLeft(secondLeft);
}

bool MsgForm_LoadIcon(MsgForm& parts, int bitmapId)
{
    // The icon was made auto-sized, so it takes the bitmap's size, which the layout reads
    // afterwards.
    return BcImage_LoadImageResource(parts.Icon, bitmapId, kBcImageBitmap);
}

void MsgForm_SetText(MsgForm& parts, const wchar_t* text, int iconId, const wchar_t* firstCaption,
    const wchar_t* secondCaption)
{
    // The order matters: the language font comes before the caption so the measurement uses it,
    // wrapping comes after the caption, and the icon and the button visibility are set before the
    // layout reads them.
    MsgForm_ApplyLanguageFont(parts);
    parts.Text->SetCaption(text ? text : L"");
    MsgForm_WrapText(parts);
    MsgForm_LoadIcon(parts, iconId);
    parts.OkButton->SetVisible(true);
    parts.OkButton->SetCaption(firstCaption ? firstCaption : L"");
    // Without a second caption the button is hidden and its old caption is left as it was.
    parts.SecondButton->SetVisible(secondCaption != nullptr);
    if (secondCaption)
        parts.SecondButton->SetCaption(secondCaption);
    MsgForm_Layout(parts);
    MsgForm_PlaceButtons(parts);
}

void MsgForm_Center(MsgForm& parts)
{
    Form_CenterOnMainForm(parts.Form);
}

void MsgForm_ShowModal(MsgForm& parts)
{
    // The form is centred again at every show.
    MsgForm_Center(parts);
    parts.Form->ShowModal();
}

void MsgForm_Close(MsgForm& parts)
{
    parts.Form->Close();
}

bool MsgForm_IsClosing(const MsgForm& parts)
{
    // True while the modal loop is still running but a modal result has already been set.
    return parts.Form->IsModal() && parts.Form->GetModalResult() != mrNone;
}
