/*
 * Runs the installation from inside the progress page's Show. Show first asks whether to replace
 * an installed version, then runs the installation while a sink registered only for the run moves
 * the shared progress bar, and then switches to the Final page on success or back to the Start
 * page. The page list's switch to this page is still under way for the whole run, so every switch
 * made from Show clears its busy state first.
 */
#include "pageinstallprogressutil.h"

#include "bcsetupregutil.h"
#include "clinstallpagelist.h"
#include "clpageinstallfinal.h"
#include "clpageinstallstart.h"
#include "installprocessutil.h"
#include "pageinstalloptionsutil.h"
#include "setupcomponentutil.h"
#include "setupmsgdialogutil.h"
#include "setupprocessutil.h"
#include "strutil.h"
#include "syslangutil.h"
#include "winmsgdialogfun.h"
#include "winmsglistutil.h"

namespace {
constexpr int kProgressBarTop = 237;
constexpr int kTitleText = 20024;
constexpr int kCancelText = 20005;
constexpr int kReplaceQuestion = 20039;
constexpr uint16_t kFrenchLangId = 1036;
constexpr char kProductName[] = "RIMO";

// The page list refuses a switch while its own switch to this page runs.
void SwitchFromShow(clCustomPage* page)
{
    // Without this the page list would refuse the switch, because Show, and with it the whole run,
    // executes inside the list's switch to this page.
    InstallPageList_ClearBusy();
    InstallPageList_Switch(page);
}

// The sink's data pointer is not used; each reported position goes straight to the shared bar.
void BarProgress(void*, int position)
{
    SetupComponent_SetProgress(position);
}

bool ReplaceConfirmed()
{
    uint32_t installed = BcSetupReg_ReadVersion(kProductName);
    // A read version of 0 counts as nothing installed, so the run goes ahead without a question.
    if (installed == 0)
        return true;
    std::wstring question = PageInstallProgress_ReplaceQuestion(installed);
    // Without a text there is nothing to ask: the run replaces.
    return question.empty() || WinMsgDialog_AskYesNo(question.c_str());
}

SetupStepResult RunInstallation(uint8_t* restart)
{
    // The sink is set only around the run and cleared after it, so progress reported later does
    // not reach the bar; the result is kept and returned after clearing.
    SetupProcess_SetProgressSink(&BarProgress, nullptr);
    SetupComponent_SetProgress(0);
    // The options are read only now, so whatever was chosen on the Options page applies.
    SetupStepResult result = InstallProcess_Run(
        restart, PageInstallOptions_DesktopChosen(), PageInstallOptions_AutoLaunchChosen());
    SetupProcess_SetProgressSink(nullptr, nullptr);
    return result;
}
} // namespace

std::wstring PageInstallProgress_ReplaceQuestion(uint32_t installedVersion)
{
    const LangCode* code = WinMsgList_GetCurrentCode();
    const wchar_t* format = WinMsgList_GetText(kReplaceQuestion);
    // With no current language code or no question text, the empty result makes ReplaceConfirmed
    // go ahead without asking.
    if (!code || !format)
        return {};
    std::wstring installed = StrUtil_AnsiToWide(SysUtil_FormatVersion(static_cast<int>(installedVersion)));
    std::wstring next = StrUtil_AnsiToWide(SysUtil_FormatVersion(kSetupProductVersion));
    if (SysUtil_LangIdFromCode(code->Letters) == kFrenchLangId)
        return SysUtil_FormatTextW3(format, installed.c_str(), kSetupProductTitle, next.c_str());
    return SysUtil_FormatTextW3(format, kSetupProductTitle, installed.c_str(), next.c_str());
}

void PageInstallProgress_ShowFailure(SetupStepResult result)
{
    if (result == 0)
        return;
    // The result is first tried as a message id; only when the message list has no text for it
    // does the system's error text appear.
    if (const wchar_t* text = WinMsgList_GetText(static_cast<int32_t>(result))) {
        WinMsgDialog_ShowError(text);
        return;
    }
    WinMsgDialog_ShowSystemError(result);
}

bool PageInstallProgress_Create(clPageInstallProgress*)
{
    SetupFrame* frame = InstallPageList_Frame();
    // Fails when the frame, its form or the progress bar is missing; the bar is shared, so its top
    // is set here once.
    if (!frame || !frame->Form || !SetupComponent_CreateProgressBar(frame->Form))
        return false;
    SetupComponent_SetProgressBarTop(kProgressBarTop);
    return true;
}

void PageInstallProgress_Show(clPageInstallProgress* page)
{
    if (!ReplaceConfirmed()) {
        SwitchFromShow(PageInstallStart());
        return;
    }
    SetupFrame* frame = InstallPageList_Frame();
    // During the run only the right button stays visible, and it cancels the run.
    frame->LeftButton->SetVisible(false);
    frame->MiddleButton->SetVisible(false);
    frame->RightButton->SetVisible(true);
    frame->RightButton->SetOnClick(TNotifyEvent(&PageInstallProgress_OnCancelClick, page));
    SetupComponent_ShowProgressBar(true);

    uint8_t restart = 0;
    SetupStepResult result = RunInstallation(&restart);
    if (result == 0) {
        // On success the bar is filled before leaving, and the restart flag set by the run is
        // handed to the Final page when that page exists.
        SetupComponent_SetProgress(100);
        if (clPageInstallFinal* final = PageInstallFinal())
            final->Restart = restart;
        SwitchFromShow(PageInstallFinal());
        return;
    }
    // A cancelled run goes back to Start without a message; any other failure is reported first.
    if (result != ERROR_CANCELLED)
        PageInstallProgress_ShowFailure(result);
    SwitchFromShow(PageInstallStart());
}

void PageInstallProgress_Hide(clPageInstallProgress*)
{
    // Clearing the click handler keeps later clicks on the right button from calling Cancel once
    // this page is gone.
    SetupComponent_ShowProgressBar(false);
    if (SetupFrame* frame = InstallPageList_Frame())
        frame->RightButton->SetOnClick(TNotifyEvent());
}

void PageInstallProgress_UpdateTexts(clPageInstallProgress*)
{
    SetupFrame* frame = InstallPageList_Frame();
    SetupButtons_SetTitle(frame, InstallPageList_Text(kTitleText));
    InstallPageList_SetButtonText(frame->RightButton, kCancelText);
}

void PageInstallProgress_OnCancelClick(void*, TObject*)
{
    // The page and sender are ignored; the running installation is told to stop, and Show then
    // sees its result.
    InstallProcess_Cancel();
}
