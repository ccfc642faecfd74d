// A start that cannot finish: the waiting panel stops at the failing step,
// the message box tells why, and OK ends the program without a window.
// Built twice: once on a system Wine reports as Windows 7, once with the
// service bridge library missing.
#include "clmainpagelist.h"
#include "frmmain.h"
#include "irelcomclient.h"
#include "mainmsgdialogutil.h"
#include "mainuifun.h"
#include "panelwaitingutil.h"
#include "winmsgdialogfun.h"

#include "uitestutil.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// What the box showed when it opened, and the progress behind it.
struct FailedStart {
    std::wstring Text;
    std::wstring Progress;
    bool Finished = false;
};

FailedStart RunStartUntilItFails()
{
    FailedStart seen;
    TickScript script;
    int openedAt = 0;
    script.Step = [&seen, &openedAt](int tick) {
        MsgForm* parts = MainMsgDialog_Parts();
        if (!WinMsgDialog_Dialog() || !parts || !parts->Form || !parts->Form->GetVisible()
            || !seen.Progress.empty())
            return;
        if (!openedAt) {
            openedAt = tick;
            seen.Text = parts->Text->GetCaption();
            return;
        }
        // The panel's label follows the progress on its own timer: read it
        // once that has ticked behind the box.
        if (tick - openedAt < 20)
            return;
        seen.Progress = PanelWaiting_ShownText();
        // OK by the mouse, as a user answers it.
        PostClickOn(parts->OkButton);
    };
    script.Timer.SetEnabled(true);

    TFormMain* form = nullptr;
    Application->CreateForm(form);
    form->Show();
    SetForegroundWindow(form->GetHandle());
    seen.Finished = PumpUntil([] { return Application->GetTerminated(); }, 60000);
    script.Timer.SetEnabled(false);
    EXPECT_FALSE(MainUi_Started()) << "the sequence never reached 95";
    delete form;
    return seen;
}

#if RIMO_TEST_WINDOWS_7

TEST(StartOnWindows7, StopsAtTheFirstPageWithTheSystemsName)
{
    FailedStart seen = RunStartUntilItFails();
    ASSERT_TRUE(seen.Finished) << "OK ends the program";
    // The title keeps its trailing blank, hence the two blanks.
    EXPECT_EQ(seen.Text, L"RIMO  does not support Windows 7 (x64).");
    EXPECT_EQ(seen.Progress, L"85");
}

#else

HMODULE NoLibrary(const char*)
{
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}
FARPROC NoProc(HMODULE, const char*)
{
    return nullptr;
}
void NoFree(HMODULE) { }
constexpr IrelComLibraryOps MissingLibrary = { NoLibrary, NoProc, NoFree };

TEST(StartWithoutTheBridge, StopsAtNinetyWithTheFailureMessage)
{
    IrelCom_SetLibraryOps(&MissingLibrary);
    FailedStart seen = RunStartUntilItFails();
    IrelCom_SetLibraryOps(nullptr);
    ASSERT_TRUE(seen.Finished) << "OK ends the program";
    EXPECT_EQ(seen.Text, L"Memory allocation failed.");
    EXPECT_EQ(seen.Progress, L"90");
}

#endif

} // namespace
