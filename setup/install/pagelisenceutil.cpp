/*
 * Manages the licence page, which is a single memo on the frame's form with only the Back button
 * shown. Create places the memo once, and Show and Hide toggle it and attach or clear Back.
 * UpdateTexts loads the licence text again in the form's charset, so the text follows the current
 * language.
 */
#include "pagelisenceutil.h"

#include "clinstallpagelist.h"
#include "clpageinstallstart.h"
#include "licenseutil.h"
#include "setupcomponentutil.h"

namespace {
constexpr int kMemoTop = 93;
constexpr int kMemoHeight = 254;
constexpr int kMemoLeft = 8;

constexpr int kTitleText = 20034;
constexpr int kBackText = 20021;
} // namespace

bool PageLisence_Create(clPageLisence* page)
{
    SetupFrame* frame = InstallPageList_Frame();
    if (!frame || !frame->Form)
        return false;
    if (!(page->Memo = SetupButtons_CreateMemo(frame->Form)))
        return false;
    page->Memo->SetTop(kMemoTop);
    page->Memo->SetHeight(kMemoHeight);
    page->Memo->GetFont()->SetColor(clBlack);
    page->Memo->SetLeft(kMemoLeft);
    return true;
}

void PageLisence_Show(clPageLisence* page)
{
    SetupFrame* frame = InstallPageList_Frame();
    page->Memo->SetVisible(true);
    // Only the left button is kept, as Back.
    frame->RightButton->SetVisible(false);
    frame->MiddleButton->SetVisible(false);
    frame->LeftButton->SetVisible(true);
    frame->LeftButton->SetOnClick(TNotifyEvent(&PageLisence_OnBackClick, page));
}

void PageLisence_Hide(clPageLisence* page)
{
    page->Memo->SetVisible(false);
    if (SetupFrame* frame = InstallPageList_Frame())
        frame->LeftButton->SetOnClick(TNotifyEvent());
}

void PageLisence_UpdateTexts(clPageLisence* page)
{
    SetupFrame* frame = InstallPageList_Frame();
    TMemo* memo = page->Memo;
    // The old lines are cleared and the scroll bars are off while the new text goes in; the
    // vertical bar is turned back on afterwards.
    memo->GetLines()->Clear();
    memo->SetScrollBars(ssNone);
    memo->GetFont()->SetCharset(frame->Form->GetFont()->GetCharset());
    std::unique_ptr<wchar_t[]> text = License_LoadText();
    // When no licence text loads, the memo is left empty.
    memo->SetText(text ? text.get() : L"");
    memo->SetScrollBars(ssVertical);
    SetupButtons_SetTitle(frame, SetupComponent_FormatProductMessage(kTitleText));
    InstallPageList_SetButtonText(frame->LeftButton, kBackText);
}

void PageLisence_OnBackClick(void*, TObject*)
{
    InstallPageList_Switch(PageInstallStart());
}
