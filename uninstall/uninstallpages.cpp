/*
 * Builds the three uninstall wizard pages on one shared frame whose left, middle and right buttons
 * every page reuses. Each Show sets the button handlers and each Hide clears them. Yes on the
 * start page switches to the progress page, whose Show runs the whole removal synchronously. It
 * then moves on to the final page, or back to the start page. The final page writes the cleanup
 * batch through Done, Reboot Now or Reboot Later, and BatchPending makes a plain form close still
 * write the batch once.
 */
#include "uninstallpages.h"

#include "cluninstallpagelist.h"
#include "setupcomponentutil.h"
#include "setupmsgdialogutil.h"
#include "setupprocessutil.h"
#include "setuprebootactionutil.h"
#include "uninstallprocessutil.h"
#include "uninstallrestartutil.h"
#include "winmsgdialogfun.h"
#include "winmsglistutil.h"

#include <new>
#include <string>

// These globals let each page switch to the others and let the final page receive the run's
// results.
clPageUninstallStart* PageUninstallStart = nullptr;
clPageUninstallProgress* PageUninstallProgress = nullptr;
clPageUninstallFinal* PageUninstallFinal = nullptr;

namespace {

// These are text ids looked up in the message list through Text.
constexpr int kTextUninstallTitle = 20040;
constexpr int kTextUninstallQuestion = 20041;
constexpr int kTextYes = 20002;
constexpr int kTextNo = 20003;
constexpr int kTextCancel = 20005;
constexpr int kTextDone = 20023;
constexpr int kTextUninstalling = 20026;
constexpr int kTextComplete = 20027;
constexpr int kTextRebootNow = 20028;
constexpr int kTextRebootLater = 20029;

constexpr int kQuestionTop = 221;
constexpr int kQuestionLeft = 64;
// A negative font height sets the character height in pixels, without internal leading.
constexpr int kQuestionFontHeight = -14;
constexpr int kProgressBarTop = 237;
constexpr int kRestartButtonMargin = 16;

SetupFrame& Frame()
{
    return UninstallPageList->Frame;
}

std::wstring Text(int32_t id)
{
    const wchar_t* text = WinMsgList_GetText(id);
    // A missing text becomes an empty caption instead of a null pointer.
    return text ? text : L"";
}

void CloseForm()
{
    if (Frame().Form)
        Frame().Form->Close();
}

void ClearClick(TclBoxCaptionButton* button)
{
    // An empty event keeps a hidden page's handler from firing on a button that the next page
    // shows.
    button->SetOnClick(TNotifyEvent());
}

// Matches the progress sink signature, and the context pointer is ignored.
void ProgressToBar(void*, int position)
{
    SetupComponent_SetProgress(position);
}

// The busy flag is still set by the page switch that showed the progress
// page: clearing it lets this nested switch happen.
void MoveOnFromProgress(clCustomPage* page)
{
    // The removal has finished by this point, so Running is cleared along with Busy.
    UninstallPageList->Running = 0;
    UninstallPageList->Busy = 0;
    UninstallPageList->SetActivePage(page);
}

} // namespace

bool clPageUninstallStart::Create()
{
    TForm* form = Frame().Form;
    // The nothrow new yields null on failure, and Create then reports false.
    Question = new (std::nothrow) TLabel(form);
    if (!Question)
        return false;
    Question->SetParent(form);
    Question->SetVisible(false);
    Question->SetTransparent(true);
    Question->SetParentFont(false);
    Question->GetFont()->SetHeight(kQuestionFontHeight);
    Question->GetFont()->SetColor(clBlack);
    Question->SetTop(kQuestionTop);
    return true;
}

void clPageUninstallStart::Show()
{
    SetupFrame& frame = Frame();
    Question->SetVisible(true);
    frame.LeftButton->SetVisible(false);
    frame.MiddleButton->SetVisible(true);
    frame.RightButton->SetVisible(true);
    // The middle button answers Yes and the right button answers No.
    frame.MiddleButton->SetOnClick(MakeEvent<&clPageUninstallStart::OnYesClick>(this));
    frame.RightButton->SetOnClick(MakeEvent<&clPageUninstallStart::OnNoClick>(this));
}

void clPageUninstallStart::Hide()
{
    Question->SetVisible(false);
    ClearClick(Frame().MiddleButton);
    ClearClick(Frame().RightButton);
}

void clPageUninstallStart::UpdateTexts()
{
    SetupFrame& frame = Frame();
    TFont* formFont = frame.Form->GetFont();
    // Charset and font name are copied from the form each time texts are set, so the question
    // keeps the form's current font.
    Question->SetLeft(kQuestionLeft);
    Question->GetFont()->SetCharset(formFont->GetCharset());
    Question->GetFont()->SetName(formFont->GetName());
    SetupButtons_SetTitle(&frame, SetupComponent_FormatProductMessage(kTextUninstallTitle));
    Question->SetCaption(SetupComponent_FormatProductMessage(kTextUninstallQuestion));
    frame.MiddleButton->SetCaption(Text(kTextYes));
    frame.RightButton->SetCaption(Text(kTextNo));
}

void clPageUninstallStart::OnYesClick(TObject*)
{
    UninstallPageList->SetActivePage(PageUninstallProgress);
}

void clPageUninstallStart::OnNoClick(TObject*)
{
    CloseForm();
}

bool clPageUninstallProgress::Create()
{
    if (!SetupComponent_CreateProgressBar(Frame().Form))
        return false;
    SetupComponent_SetProgressBarTop(kProgressBarTop);
    return true;
}

void clPageUninstallProgress::Show()
{
    SetupFrame& frame = Frame();
    frame.LeftButton->SetVisible(false);
    frame.MiddleButton->SetVisible(false);
    frame.RightButton->SetVisible(true);
    frame.RightButton->SetOnClick(MakeEvent<&clPageUninstallProgress::OnCancelClick>(this));
    SetupComponent_ShowProgressBar(true);
    // The removal runs inside Show. Cancel only sets SetupProcess_Cancelled, which the run's steps
    // check when they start.
    PageUninstallProgress_RunUninstall();
}

void clPageUninstallProgress::Hide()
{
    SetupComponent_ShowProgressBar(false);
    ClearClick(Frame().RightButton);
}

void clPageUninstallProgress::UpdateTexts()
{
    SetupButtons_SetTitle(&Frame(), Text(kTextUninstalling));
    Frame().RightButton->SetCaption(Text(kTextCancel));
}

void clPageUninstallProgress::OnCancelClick(TObject*)
{
    UninstallProcess_Cancel();
}

void PageUninstallProgress_ShowError(SetupStepResult result)
{
    if (result == 0)
        return;
    // The result is tried as a message id, and a result with no table text falls back to the
    // system's text for that code.
    if (const wchar_t* text = WinMsgList_GetText(static_cast<int32_t>(result)))
        WinMsgDialog_ShowError(text);
    else
        WinMsgDialog_ShowSystemError(result);
}

void PageUninstallProgress_RunUninstall()
{
    UninstallPageList->Running = 1;
    // The sink feeds the progress bar only during the run and is removed right after it.
    SetupProcess_SetProgressSink(ProgressToBar, nullptr);
    SetupComponent_SetProgress(0);
    uint8_t restart = 0;
    SetupStepResult refused = 0;
    SetupStepResult result = UninstallProcess_Run(&restart, &refused);
    SetupProcess_SetProgressSink(nullptr, nullptr);
    if (result == 0) {
        SetupComponent_SetProgress(100);
        // Restart, refusal and the pending flag are set before the switch, so the final page's
        // Show and UpdateTexts see them.
        PageUninstallFinal->Restart = restart;
        PageUninstallFinal->Refused = refused;
        PageUninstallFinal->BatchPending = true;
        MoveOnFromProgress(PageUninstallFinal);
        return;
    }
    // A cancel returns to the start page without a dialog.
    if (result != ERROR_CANCELLED)
        PageUninstallProgress_ShowError(result);
    MoveOnFromProgress(PageUninstallStart);
}

bool clPageUninstallFinal::Create()
{
    Note = SetupComponent_CreateNoteLabel(Frame().Form);
    return Note != nullptr;
}

void clPageUninstallFinal::Hide()
{
    SetupComponent_ShowNote(Note, 0);
}

void clPageUninstallFinal::UpdateTexts()
{
    SetupFrame& frame = Frame();
    SetupButtons_SetTitle(&frame, Text(kTextComplete));
    // Only the active page is re-texted.
    SetupComponent_ShowNote(Note, Refused);
    if (!Restart) {
        frame.RightButton->SetCaption(Text(kTextDone));
        return;
    }
    SetupComponent_WidenButton(frame.MiddleButton);
    SetupComponent_WidenButton(frame.RightButton);
    frame.RightButton->SetCaption(Text(kTextRebootNow));
    frame.MiddleButton->SetCaption(Text(kTextRebootLater));
}

void clPageUninstallFinal::Show()
{
    PageUninstallFinal_LayoutButtons(this);
    PageUninstallFinal_Show(this);
    SetupComponent_ShowNote(Note, Refused);
}

FinalButtonLefts PageUninstallFinal_ButtonLefts(int clientWidth, int rightWidth)
{
    // With clientWidth 500 and rightWidth 120, Middle is 16 and Right is 500-120-16=364.
    return { kRestartButtonMargin, clientWidth - rightWidth - kRestartButtonMargin };
}

void PageUninstallFinal_LayoutButtons(clPageUninstallFinal* page)
{
    // Without a restart the buttons keep their default positions.
    if (!page->Restart)
        return;
    SetupFrame& frame = Frame();
    FinalButtonLefts lefts
        = PageUninstallFinal_ButtonLefts(frame.Form->GetClientWidth(), frame.RightButton->GetWidth());
    frame.MiddleButton->SetLeft(lefts.Middle);
    frame.RightButton->SetLeft(lefts.Right);
}

void PageUninstallFinal_Show(clPageUninstallFinal* page)
{
    SetupFrame& frame = Frame();
    frame.LeftButton->SetVisible(false);
    frame.RightButton->SetVisible(true);
    if (!page->Restart) {
        frame.MiddleButton->SetVisible(false);
        frame.RightButton->SetOnClick(MakeEvent<&clPageUninstallFinal::OnDone>(page));
        return;
    }
    frame.MiddleButton->SetVisible(true);
    frame.RightButton->SetOnClick(MakeEvent<&clPageUninstallFinal::OnRebootNow>(page));
    frame.MiddleButton->SetOnClick(MakeEvent<&clPageUninstallFinal::OnRebootLater>(page));
}

namespace {

// A batch that is not written leaves the uninstaller and its folder on disk: the user is told why.
void RunBatchNow(clPageUninstallFinal* page)
{
    // The flag is cleared before writing, so a later form close never writes the batch a second
    // time, even when this write fails.
    page->BatchPending = false;
    if (DWORD error = SetupRebootAction_RunBatchNow(SetupRebootAction_OwnPath()))
        WinMsgDialog_ShowSystemError(error);
}

void RunBatchAfterReboot(clPageUninstallFinal* page)
{
    page->BatchPending = false;
    if (DWORD error = SetupRebootAction_RunBatchAfterReboot(SetupRebootAction_OwnPath()))
        WinMsgDialog_ShowSystemError(error);
}

} // namespace

void clPageUninstallFinal::OnDone(TObject*)
{
    RunBatchNow(this);
    CloseForm();
}

void clPageUninstallFinal::OnRebootNow(TObject*)
{
    RunBatchAfterReboot(this);
    // A failed restart request is reported, and the form still closes.
    if (DWORD error = UninstallRestart_RestartWindows())
        WinMsgDialog_ShowSystemError(error);
    CloseForm();
}

void clPageUninstallFinal::OnRebootLater(TObject*)
{
    RunBatchAfterReboot(this);
    CloseForm();
}

void PageUninstallFinal_OnFormClose(clPageUninstallFinal* page)
{
    if (!page->BatchPending)
        return;
    // A needed restart makes the close behave as Reboot Later, and otherwise it behaves as Done.
    if (page->Restart)
        RunBatchAfterReboot(page);
    else
        RunBatchNow(page);
}
