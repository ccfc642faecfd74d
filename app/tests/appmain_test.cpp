/*
 * Tests the main program's helpers: how the /boot switch is read, how titles are put into
 * messages, a restore sent to a hung copy, finding a running copy by class and title, and how the
 * page list counts its modal depth.
 */
#include "appinstanceutil.h"
#include "appmainutil.h"
#include "clmainpagelist.h"
#include "msglangcreateutil.h"
#include "winmsglistutil.h"

#include "uitestutil.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(AppMain, BootSwitchIsTheWholeCommandLineInAnyLetterCase)
{
    // Only the exact text /boot counts, in any letter case; a trailing or leading blank, quotes, a
    // dash, a shorter word or a doubled switch all count as not hidden.
    const struct {
        const char* CommandLine;
        bool Hidden;
    } cases[] = {
        { "/boot", true },
        { "/BOOT", true },
        { "/Boot", true },
        { "/boot ", false },
        { "/boot x", false },
        { "\"/boot\"", false },
        { "-boot", false },
        { " /boot", false },
        { "", false },
        { "/boo", false },
        { "/boot/boot", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(AppMain_IsBootSwitch(c.CommandLine), c.Hidden) << "command line [" << c.CommandLine << "]";
}

TEST(AppMain, FormatMsgWithTitleKeepsTheTitlesBlank)
{
    // The texts come from the selected language, so the tables are loaded and English is chosen
    // first.
    ASSERT_TRUE(MsgLangCreate_LoadTables());
    ASSERT_TRUE(WinMsgList_SelectByCode("ENG"));
    EXPECT_EQ(AppMain_FormatMsgWithTitle(20020), L"Show RIMO ");
    EXPECT_EQ(AppMain_FormatMsgWithTitle(20021), L"Quit RIMO ");
    EXPECT_EQ(AppMain_FormatMsgWithTitle(19999), L"") << "an id without text gives nothing";
    // A translation whose placeholder is not %s still shows the title, never garbage.
    EXPECT_EQ(AppMain_FormatMsgWithTitle(20041), L"TerminalRIMO ");
}

// A running copy that answers no message: its thread never pumps.
class HungCopy {
public:
    // The window is made on its own thread, which then blocks on Release without pumping messages,
    // so any message sent to the window goes unanswered until the destructor.
    HungCopy()
    {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"AppMainHungCopy";
        RegisterClassW(&wc);
        Thread = std::thread([this] {
            Window = CreateWindowExW(0, L"AppMainHungCopy", AppMain_Title, WS_POPUP, 0, 0, 0, 0, nullptr,
                nullptr, GetModuleHandleW(nullptr), nullptr);
            SetEvent(Made);
            WaitForSingleObject(Release, INFINITE);
            DestroyWindow(Window);
        });
        // Waiting on Made ensures that Window is set before the test reads it.
        WaitForSingleObject(Made, INFINITE);
    }
    ~HungCopy()
    {
        // Release comes first so the thread destroys its window and returns; the events are closed
        // only after the join because the thread waits on them.
        SetEvent(Release);
        Thread.join();
        CloseHandle(Made);
        CloseHandle(Release);
    }
    HWND Window = nullptr;

private:
    HANDLE Made = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE Release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::thread Thread;
};

TEST(AppMain, AHungRunningCopyDoesNotHangTheNewOne)
{
    HungCopy hung;
    ASSERT_NE(hung.Window, nullptr);
    HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // The restore runs on a thread of its own, so a hang would block that thread and not the test;
    // done marks its return.
    std::thread restorer([&] {
        AppMain_RestoreWindow(hung.Window);
        SetEvent(done);
    });
    // Far beyond the restore's own time-out: a plain send would wait forever.
    const DWORD waited = WaitForSingleObject(done, 60000);
    EXPECT_EQ(waited, WAIT_OBJECT_0) << "the restore request to a hung copy came back";
    // A restorer that never came back is left behind: the test has failed.
    if (waited == WAIT_OBJECT_0)
        restorer.join();
    else
        restorer.detach();
    CloseHandle(done);
}

TEST(AppMain, ARunningCopyIsFoundByClassAndTitle)
{
    // The first two checks must find nothing. The title without its trailing blank counts as
    // another program's.
    EXPECT_FALSE(AppMain_ActivatePrevInstance()) << "nothing titled \"RIMO \" runs yet";
    Application->SetTitle(L"RIMO");
    EXPECT_FALSE(AppMain_ActivatePrevInstance()) << "the title without its blank is another program";
    Application->SetTitle(AppMain_Title);
    // With the test program's own title set to AppMain_Title, its window now plays the running
    // copy.
    EXPECT_TRUE(AppMain_ActivatePrevInstance());
    EXPECT_TRUE(AppMain_AlreadyRunning());
    // The title is set back and the lock released, so later tests start without either.
    Application->SetTitle(L"app_tests");
    AppInstance_ReleaseLock();
}

TEST(MainPageList, ModalDepthNeverFallsBelowZero)
{
    // An Unlock at depth 0 leaves the depth at 0. Two locks and then three unlocks also end at 0,
    // not -1, so the next lock gives 1.
    clMainPageList list;
    list.Unlock();
    EXPECT_EQ(list.ModalDepth, 0);
    list.Lock();
    list.Lock();
    EXPECT_EQ(list.ModalDepth, 2);
    list.Unlock();
    list.Unlock();
    list.Unlock();
    EXPECT_EQ(list.ModalDepth, 0);
    list.Lock();
    EXPECT_EQ(list.ModalDepth, 1) << "after a stray unlock the next lock is the first level again";
}

} // namespace
