/*
 * Runs the wizard's last page: a note label made on the form, and the frame's buttons arranged by
 * page->Restart. Without a restart only the right button shows, and it closes the form. With one,
 * the middle and right buttons offer a reboot later or now, and both close the form.
 */
#include "pageinstallfinalutil.h"

#include "clinstallpagelist.h"
#include "installprocessutil.h"
#include "setupcomponentutil.h"

namespace {
// The Final page keeps its buttons further from the edges than the others.
constexpr int kButtonMargin = 16;

constexpr int kTitleText = 20025;
constexpr int kRebootNowText = 20028;
constexpr int kRebootLaterText = 20029;
constexpr int kDoneText = 20023;

void CloseForm()
{
    // Without a frame there is nothing to close and the call does nothing.
    if (SetupFrame* frame = InstallPageList_Frame())
        frame->Form->Close();
}
} // namespace

bool PageInstallFinal_Create(clPageInstallFinal* page)
{
    SetupFrame* frame = InstallPageList_Frame();
    if (!frame || !frame->Form)
        return false;
    page->Note = SetupComponent_CreateNoteLabel(frame->Form);
    return page->Note != nullptr;
}

void PageInstallFinal_Hide(clPageInstallFinal* page)
{
    // 0 is what InstallProcess_Refused reports when nothing was refused.
    SetupComponent_ShowNote(page->Note, 0);
}

void PageInstallFinal_UpdateTexts(clPageInstallFinal* page)
{
    SetupFrame* frame = InstallPageList_Frame();
    SetupButtons_SetTitle(frame, InstallPageList_Text(kTitleText));
    // Only the active page is re-texted.
    SetupComponent_ShowNote(page->Note, InstallProcess_Refused());
    if (!page->Restart) {
        InstallPageList_SetButtonText(frame->RightButton, kDoneText);
        return;
    }
    // Both buttons are widened only on the restart path, before their reboot texts are set.
    SetupComponent_WidenButton(frame->MiddleButton);
    SetupComponent_WidenButton(frame->RightButton);
    InstallPageList_SetButtonText(frame->RightButton, kRebootNowText);
    InstallPageList_SetButtonText(frame->MiddleButton, kRebootLaterText);
}

void PageInstallFinal_Show(clPageInstallFinal* page)
{
    SetupFrame* frame = InstallPageList_Frame();
    TclBoxCaptionButton* right = frame->RightButton;
    if (page->Restart)
        frame->MiddleButton->SetLeft(kButtonMargin);
    // Right-aligned with the margin: a client width of 500 and a button width of 100 give a left
    // of 384.
    right->SetLeft(frame->Form->GetClientWidth() - right->GetWidth() - kButtonMargin);
    frame->LeftButton->SetVisible(false);
    right->SetVisible(true);
    SetupComponent_ShowNote(page->Note, InstallProcess_Refused());
    if (!page->Restart) {
        frame->MiddleButton->SetVisible(false);
        right->SetOnClick(MakeEvent<&clPageInstallFinal::OnDoneClick>(page));
        return;
    }
    frame->MiddleButton->SetVisible(true);
    right->SetOnClick(MakeEvent<&clPageInstallFinal::OnRebootNowClick>(page));
    frame->MiddleButton->SetOnClick(MakeEvent<&clPageInstallFinal::OnRebootLaterClick>(page));
}

void PageInstallFinal_OnDoneClick(clPageInstallFinal*)
{
    CloseForm();
}

void PageInstallFinal_OnRebootNowClick(clPageInstallFinal*)
{
    // The form closes after the request whatever its result, since the return value is not
    // checked.
    ExitWindowsEx(EWX_REBOOT, 0);
    CloseForm();
}

void PageInstallFinal_OnRebootLaterClick(clPageInstallFinal*)
{
    CloseForm();
}
