/*
 * Manages the Start page: a language label beside the shared language combo, a licence check box,
 * a licence link and the frame's three buttons (Options, Install, Quit). Create builds the
 * controls once on the frame's form. Show attaches the handlers and Hide detaches them, and
 * UpdateTexts sets the captions again and places the combo after a language change. Install stays
 * disabled until the licence box is checked. The link leads to the licence page, Options leads to
 * the options page, and Install leads to the progress page.
 */
#include "pageinstallstartutil.h"

#include "clinstallpagelist.h"
#include "clpageinstalloptions.h"
#include "clpageinstallprogress.h"
#include "clpagelisence.h"
#include "installcomponentutil.h"
#include "setupcomponentutil.h"
#include "setupmsgdialogutil.h"
#include "winmsglistutil.h"

#include <new>

namespace {
constexpr int kLanguageLabelTop = 221;
constexpr int kLicenseCheckTop = 253;
constexpr int kLicenseLinkTop = 255;
constexpr int kLeftColumn = 30;
constexpr int kLinkLeft = 50;
constexpr int kComboGap = 8;
constexpr int kLinkFontHeight = -13;

constexpr int kTitleText = 20032;
constexpr int kOptionsText = 20030;
constexpr int kQuitText = 20020;
constexpr int kLanguageText = 20007;
constexpr int kLicenseLinkText = 20033;
constexpr int kInstallText = 20031;
constexpr int kQuitQuestion = 20038;

TLabel* NewLabel(TWinControl* owner, int top)
{
    // The nothrow allocation yields null instead of throwing, and Create treats a null label as a
    // failed page.
    auto* label = new (std::nothrow) TLabel(owner);
    if (!label)
        return nullptr;
    label->SetParent(owner);
    label->SetTransparent(true);
    label->GetFont()->SetColor(clBlack);
    label->SetTop(top);
    return label;
}

void PlaceCombo(clPageInstallStart* page)
{
    TLabel* label = page->LanguageLabel;
    // The combo follows the label's current width. For example, a label at left 30 with width 70
    // puts the combo at 30 + 70 + 8 = 108, so it must be placed again whenever the caption
    // changes.
    InstallComponent_SetLanguageComboLeft(label->GetLeft() + label->GetWidth() + kComboGap);
}

TNotifyEvent PageEvent(TNotifyEvent::Thunk code, clPageInstallStart* page)
{
    return TNotifyEvent(code, page);
}
} // namespace

bool PageInstallStart_Create(clPageInstallStart* page)
{
    SetupFrame* frame = InstallPageList_Frame();
    // Any failure returns false, and the controls made before it stay in place.
    if (!frame || !frame->Form)
        return false;
    TForm* form = frame->Form;
    if (!InstallComponent_CreateLanguageCombo(form))
        return false;
    if (!(page->LanguageLabel = NewLabel(form, kLanguageLabelTop)))
        return false;
    if (!(page->LicenseCheckBox = InstallComponent_CreateCheckBox(form)))
        return false;
    // The box starts unchecked, so Install stays disabled until the licence is accepted.
    TclCheckBox_SetChecked(page->LicenseCheckBox, false);
    page->LicenseCheckBox->SetTop(kLicenseCheckTop);
    if (!(page->LicenseLink = NewLabel(form, kLicenseLinkTop)))
        return false;
    TLabel* link = page->LicenseLink;
    link->SetCursor(crHandPoint);
    link->SetLeft(kLinkLeft);
    link->GetFont()->SetColor(clBlue);
    link->GetFont()->SetHeight(kLinkFontHeight);
    link->GetFont()->SetStyle(fsUnderline);

    page->LanguageLabel->SetLeft(kLeftColumn);
    // At this point the label has no caption yet; UpdateTexts places the combo again once the
    // caption is set.
    PlaceCombo(page);
    page->LicenseCheckBox->SetLeft(kLeftColumn);
    return true;
}

void PageInstallStart_Show(clPageInstallStart* page)
{
    SetupFrame* frame = InstallPageList_Frame();
    // The label and combo appear only when there is more than one language, and the change handler
    // is attached only in that case.
    bool several = WinMsgList_HasSeveralLanguages();
    page->LanguageLabel->SetVisible(several);
    InstallComponent_ShowLanguageCombo(several);
    if (several)
        InstallComponent_SetLanguageComboOnChange(&PageInstallStart_OnLanguageChange, page);

    frame->MiddleButton->SetVisible(true);
    frame->MiddleButton->SetOnClick(MakeEvent<&clPageInstallStart::OnInstallClick>(page));
    frame->RightButton->SetVisible(true);
    frame->RightButton->SetOnClick(MakeEvent<&clPageInstallStart::OnQuitClick>(page));
    frame->LeftButton->SetVisible(true);
    frame->LeftButton->SetOnClick(PageEvent(&PageInstallStart_OnOptionsClick, page));

    // Show attaches the handlers again each time because Hide clears them.
    page->LicenseCheckBox->OnStateChange = PageEvent(&PageInstallStart_OnLicenseCheckChange, page);
    page->LicenseCheckBox->SetVisible(true);
    page->LicenseLink->SetVisible(true);
    page->LicenseLink->OnClick = MakeEvent<&clPageInstallStart::OnLicenseLinkClick>(page);
    // The box is not reset on showing, so a choice made before a visit to another page still
    // decides whether Install is enabled.
    PageInstallStart_UpdateInstallButton(page);
}

void PageInstallStart_Hide(clPageInstallStart* page)
{
    SetupFrame* frame = InstallPageList_Frame();
    // Only the handlers are cleared here; the button visibility is left for the next page's Show
    // to set.
    frame->LeftButton->SetOnClick(TNotifyEvent());
    frame->MiddleButton->SetOnClick(TNotifyEvent());
    page->LanguageLabel->SetVisible(false);
    InstallComponent_ShowLanguageCombo(false);
    InstallComponent_SetLanguageComboOnChange(nullptr, nullptr);
    page->LicenseCheckBox->SetVisible(false);
    page->LicenseCheckBox->OnStateChange = TNotifyEvent();
    page->LicenseLink->SetVisible(false);
    page->LicenseLink->OnClick = TNotifyEvent();
}

void PageInstallStart_UpdateTexts(clPageInstallStart* page)
{
    SetupFrame* frame = InstallPageList_Frame();
    SetupButtons_SetTitle(frame, InstallPageList_Text(kTitleText));
    InstallPageList_SetButtonText(frame->LeftButton, kOptionsText);
    InstallPageList_SetButtonText(frame->RightButton, kQuitText);
    InstallPageList_TakeFormFont(page->LanguageLabel);
    InstallPageList_TakeFormFont(page->LicenseLink);
    // The combo is placed again after the caption is set, because the label's width changes with
    // the text.
    page->LanguageLabel->SetCaption(InstallPageList_Text(kLanguageText));
    PlaceCombo(page);
    page->LicenseLink->SetCaption(InstallPageList_Text(kLicenseLinkText));
    InstallPageList_SetButtonText(frame->MiddleButton, kInstallText);
}

void PageInstallStart_UpdateInstallButton(clPageInstallStart* page)
{
    // If there is no frame, nothing changes.
    if (SetupFrame* frame = InstallPageList_Frame())
        frame->MiddleButton->SetEnabled(TclCheckBox_IsChecked(page->LicenseCheckBox));
}

void PageInstallStart_OnLicenseLinkClick(clPageInstallStart* page)
{
    // The visited colour stays for the rest of the run.
    page->LicenseLink->GetFont()->SetColor(clPurple);
    InstallPageList_Switch(PageLisence());
}

void PageInstallStart_OnQuitClick(clPageInstallStart*)
{
    std::wstring question = SetupComponent_FormatProductMessage(kQuitQuestion);
    // If the question text is missing or the answer is No, the form stays open.
    if (question.empty() || !WinMsgDialog_AskYesNo(question.c_str()))
        return;
    if (SetupFrame* frame = InstallPageList_Frame())
        frame->Form->Close();
}

void PageInstallStart_OnInstallClick(clPageInstallStart*)
{
    InstallPageList_Switch(PageInstallProgress());
}

void PageInstallStart_OnLanguageChange(void*, TObject*)
{
    // If no language was selected, nothing is updated; otherwise the page list sets the texts
    // again in the chosen language.
    if (!InstallComponent_SelectLanguage())
        return;
    if (clInstallPageList* list = InstallPageList())
        list->UpdateTexts();
}

void PageInstallStart_OnLicenseCheckChange(void* page, TObject*)
{
    // The data pointer is the page that Show bound to the closure.
    PageInstallStart_UpdateInstallButton(static_cast<clPageInstallStart*>(page));
}

void PageInstallStart_OnOptionsClick(void*, TObject*)
{
    InstallPageList_Switch(PageInstallOptions());
}
