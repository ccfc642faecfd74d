/*
 * Tests the tray icon helper through a hidden form whose window procedure hands each message to
 * TrayIcon_ProcessMessage, while ShellNotifyRecorder records the helper's Shell_NotifyIconW calls
 * and can make adds fail. Icons come from TrayIcon_AddIcon after TrayIcon_SetWindow. They are then
 * shown, changed or deleted, and the recorded calls and the shell's own state (probed with
 * NIM_MODIFY) are compared with what each test expects. Mouse codes are posted to the window under
 * the icon's callback message and pumped so that click handlers run. TrayIcon_FreeList in TearDown
 * frees the list, which the first test shows also deletes shown icons from the shell.
 */
#include "shellnotifyrecorder.h"
#include "trayiconutil.h"
#include "uitestutil.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Serves as both the icon's id and its callback message: the record sent on add carries it in uID
// and uCallbackMessage, and Post sends it as wParam.
constexpr UINT kCallback = WM_USER + 1;

// A hidden form that hands every message to the program's icon list, as the
// main window does.
class TrayWindow : public TForm {
public:
    TrayWindow()
        : TForm(nullptr)
    {
    }

protected:
    void WndProc(TMessage& message) override
    {
        // The icon list sees each message before the form's normal handling, so callback messages
        // and the taskbar-created message reach it while the window still works as a form.
        TrayIcon_ProcessMessage(message.Msg, message.WParam, message.LParam);
        TForm::WndProc(message);
    }
};

// Whether the shell holds an icon of that window and id: a modify of an
// unknown icon fails.
bool ShellHasIcon(HWND window, UINT id)
{
    NOTIFYICONDATAW probe = {};
    probe.cbSize = sizeof(probe);
    probe.hWnd = window;
    probe.uID = id;
    // uFlags stays 0, so a modify that succeeds changes nothing on the icon.
    return Shell_NotifyIconW(NIM_MODIFY, &probe) != FALSE;
}

// Deletes through the shell directly, bypassing the helper, so the icon's Shown stays 1 while the
// shell has forgotten it, as after a shell restart.
void RemoveBehindTheIconsBack(HWND window, UINT id)
{
    NOTIFYICONDATAW gone = {};
    gone.cbSize = sizeof(gone);
    gone.hWnd = window;
    gone.uID = id;
    Shell_NotifyIconW(NIM_DELETE, &gone);
}

// Logs handler ids separated by spaces in firing order. For example, a right click then a left
// click gives "3 1"; Second3 appends " second", so a second handler for id 3 would show up in the
// log.
struct EventRecorder {
    std::string Log;
    void Note(int id) { Log += (Log.empty() ? "" : " ") + std::to_string(id); }
    void On1(TclTrayIcon*) { Note(1); }
    void On2(TclTrayIcon*) { Note(2); }
    void On3(TclTrayIcon*) { Note(3); }
    void On4(TclTrayIcon*) { Note(4); }
    void On5(TclTrayIcon*) { Note(5); }
    void On6(TclTrayIcon*) { Note(6); }
    void Second3(TclTrayIcon*) { Log += " second"; }
};

// The expected logs below map the ids as 1 left click, 2 left double click, 3 right click, 4 right
// double click, 5 middle click and 6 middle double click; without all, only left and right click
// have handlers.
void AddHandlers(TclTrayIcon* icon, EventRecorder* r, bool all)
{
    icon->AddFunction(1, MakeEvent<&EventRecorder::On1>(r));
    icon->AddFunction(3, MakeEvent<&EventRecorder::On3>(r));
    if (!all)
        return;
    icon->AddFunction(2, MakeEvent<&EventRecorder::On2>(r));
    icon->AddFunction(4, MakeEvent<&EventRecorder::On4>(r));
    icon->AddFunction(5, MakeEvent<&EventRecorder::On5>(r));
    icon->AddFunction(6, MakeEvent<&EventRecorder::On6>(r));
}

class TrayIconTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        Window = new TrayWindow;
        // Creates the window handle now, so NewIcon gets a real window and posted messages have
        // somewhere to go.
        Window->HandleNeeded();
    }
    static void TearDownTestSuite()
    {
        delete Window;
        Window = nullptr;
    }
    void SetUp() override
    {
        // Without the hook nothing would be recorded and every count below would read zero, so the
        // test stops here.
        ASSERT_TRUE(Recorder.Installed()) << "the test program imports Shell_NotifyIconW";
        // Calls and AddsToFail are static and shared by all tests; a leftover failing add would
        // make the next Show fail.
        ShellNotifyRecorder::Calls().clear();
        ShellNotifyRecorder::AddsToFail() = 0;
    }
    // Frees each icon the test made, so the next test can reuse the same ids.
    void TearDown() override { TrayIcon_FreeList(); }

    // The program's icon with the application's icon, on the window.
    TclTrayIcon* NewIcon()
    {
        // The window is set before the add, so the icon's record gets this hWnd at once.
        TrayIcon_SetWindow(Window->GetHandle());
        TclTrayIcon* icon = TrayIcon_AddIcon(kCallback);
        icon->SetIcon(LoadIconW(nullptr, IDI_APPLICATION));
        icon->SetTip(L"RIMO ");
        return icon;
    }
    void Post(UINT message, LPARAM lParam)
    {
        PostMessageW(Window->GetHandle(), message, kCallback, lParam);
        // PostMessageW only queues the message; pumping lets the window procedure handle it before
        // the test reads the log.
        Pump(30);
    }

    static TrayWindow* Window;
    ShellNotifyRecorder Recorder;
};
TrayWindow* TrayIconTest::Window = nullptr;

TEST_F(TrayIconTest, ShownIconIsAddedWithTheFullRecordAndDeletedWithItsList)
{
    TclTrayIcon* icon = NewIcon();
    EXPECT_EQ(0u, ShellNotifyRecorder::Calls().size()) << "changes before the add only fill the record";
    ASSERT_TRUE(icon->Show());
    EXPECT_EQ(1, icon->Shown);
    ASSERT_EQ(1u, ShellNotifyRecorder::Count(NIM_ADD));
    const NOTIFYICONDATAW& sent = ShellNotifyRecorder::Calls()[0].Data;
    EXPECT_EQ(sizeof(NOTIFYICONDATAW), sent.cbSize);
    EXPECT_EQ(Window->GetHandle(), sent.hWnd);
    EXPECT_EQ(kCallback, sent.uID);
    EXPECT_EQ(kCallback, sent.uCallbackMessage);
    // The flags are exactly message, icon and tip, because all three were filled in before the
    // add.
    EXPECT_EQ(UINT(NIF_MESSAGE | NIF_ICON | NIF_TIP), sent.uFlags);
    EXPECT_STREQ(L"RIMO ", sent.szTip);
    EXPECT_TRUE(ShellHasIcon(Window->GetHandle(), kCallback));

    // AddIcon on an icon already shown reports success without sending a second NIM_ADD.
    EXPECT_TRUE(icon->AddIcon());
    EXPECT_EQ(1u, ShellNotifyRecorder::Count(NIM_ADD)) << "a shown icon is not added again";

    TrayIcon_FreeList();
    EXPECT_EQ(1u, ShellNotifyRecorder::Count(NIM_DELETE));
    EXPECT_FALSE(ShellHasIcon(Window->GetHandle(), kCallback));
}

TEST_F(TrayIconTest, ChangesOfAShownIconAreModifiedNotAddedAndTheSameIconSendsNothing)
{
    TclTrayIcon* icon = NewIcon();
    ASSERT_TRUE(icon->Show());
    // Cleared so that only the calls caused by the changes below are counted.
    ShellNotifyRecorder::Calls().clear();

    icon->SetIcon(LoadIconW(nullptr, IDI_APPLICATION));
    EXPECT_EQ(0u, ShellNotifyRecorder::Calls().size()) << "the current handle changes nothing";

    icon->SetIcon(LoadIconW(nullptr, IDI_WARNING));
    icon->SetTip(L"RIMO 2");
    // One NIM_MODIFY for each change: the new icon handle and the new tip.
    ASSERT_EQ(2u, ShellNotifyRecorder::Calls().size());
    for (const auto& call : ShellNotifyRecorder::Calls()) {
        EXPECT_EQ(DWORD(NIM_MODIFY), call.Message);
        EXPECT_TRUE(call.Result);
        EXPECT_TRUE(call.Data.uFlags & NIF_MESSAGE) << "the icon keeps its callback";
    }
    EXPECT_STREQ(L"RIMO 2", ShellNotifyRecorder::Calls()[1].Data.szTip);
    EXPECT_TRUE(icon->ModifyIcon());

    icon->DeleteIcon();
    // After the delete, Shown is 0, so ModifyIcon fails and sends no add either.
    EXPECT_FALSE(icon->ModifyIcon()) << "a deleted icon is not modified";
    EXPECT_EQ(0u, ShellNotifyRecorder::Count(NIM_ADD));
}

TEST_F(TrayIconTest, TipsAreCutToWhatTheIconShows)
{
    TclTrayIcon* icon = NewIcon();
    // Tips are cut to kTrayTipMaxChars UTF-16 units. If the cut would split a surrogate pair, the
    // pair goes whole: max-1 x's followed by a two-unit character keeps only the max-1 x's.
    const std::wstring max(kTrayTipMaxChars, L'x');
    struct Case {
        std::wstring Text;
        std::wstring Expected;
    } cases[] = {
        { L"RIMO ", L"RIMO " },
        { max, max },
        { max + L"yz", max },
        // A pair of surrogates across the cut is dropped whole.
        { std::wstring(kTrayTipMaxChars - 1, L'x') + L"\xD83D\xDCA1",
            std::wstring(kTrayTipMaxChars - 1, L'x') },
        { L"", L"" },
    };
    for (const auto& c : cases) {
        icon->SetTip(c.Text.c_str());
        // Reads the icon's own record, so no shell call is needed to see the stored tip.
        EXPECT_EQ(c.Expected, std::wstring(icon->IconData.szTip)) << "tip of " << c.Text.size() << " units";
    }
}

TEST_F(TrayIconTest, NullIconTakesTheIconOutOfTheNotificationArea)
{
    TclTrayIcon* icon = NewIcon();
    ASSERT_TRUE(icon->Show());
    // A null handle deletes the icon from the shell and clears Shown, but the record keeps
    // NIF_MESSAGE.
    icon->SetIcon(nullptr);
    EXPECT_EQ(0, icon->Shown);
    EXPECT_FALSE(ShellHasIcon(Window->GetHandle(), kCallback));
    EXPECT_TRUE(icon->IconData.uFlags & NIF_MESSAGE);
}

// The table expects a click event only on an up that follows its own button's down. A double-click
// message followed by an up fires the double-click handler when one is registered, and the click
// handler otherwise. Mouse moves in between do not break the pairing.
TEST_F(TrayIconTest, MouseMessagesBecomeClickEvents)
{
    struct Case {
        const char* Name;
        bool AllHandlers;
        std::vector<LPARAM> Messages;
        const char* Expected;
    } cases[] = {
        { "right click", false, { WM_RBUTTONDOWN, WM_RBUTTONUP }, "3" },
        { "right up without its down", false, { WM_RBUTTONUP }, "" },
        { "press on another button", false, { WM_LBUTTONDOWN, WM_RBUTTONUP }, "" },
        { "two ups after one down", false, { WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONUP }, "1 1" },
        { "left double click, click handlers only", false,
            { WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP }, "1 1" },
        { "left double click with its handler", true,
            { WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP }, "1 2" },
        { "right double click with its handler", true,
            { WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK, WM_RBUTTONUP }, "3 4" },
        { "middle double click with its handler", true,
            { WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK, WM_MBUTTONUP }, "5 6" },
        { "middle click without a handler", false, { WM_MBUTTONDOWN, WM_MBUTTONUP }, "" },
        { "mouse moves", true, { WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_LBUTTONUP }, "1" },
    };
    // Each case gets a fresh icon and recorder and frees the list at the end, so the last mouse
    // message of one case cannot pair with an up in the next.
    for (const auto& c : cases) {
        EventRecorder r;
        TclTrayIcon* icon = NewIcon();
        AddHandlers(icon, &r, c.AllHandlers);
        for (LPARAM m : c.Messages)
            Post(kCallback, m);
        EXPECT_EQ(c.Expected, r.Log) << c.Name;
        TrayIcon_FreeList();
    }
}

TEST_F(TrayIconTest, OnlyTheIconsOwnCallbackMessageCounts)
{
    EventRecorder r;
    TclTrayIcon* icon = NewIcon();
    AddHandlers(icon, &r, true);
    // Mouse codes that arrive under another message id, or under WM_NULL, are ignored, and
    // LastMouseMessage stays 0.
    Post(kCallback + 1, WM_LBUTTONDOWN);
    Post(kCallback + 1, WM_LBUTTONUP);
    Post(WM_NULL, WM_RBUTTONDBLCLK);
    EXPECT_EQ("", r.Log);
    EXPECT_EQ(0u, icon->LastMouseMessage);
}

TEST_F(TrayIconTest, FirstOfTwoHandlersWinsAndAnEmptyHandlerCallsNothing)
{
    EventRecorder r;
    TclTrayIcon* icon = NewIcon();
    icon->AddFunction(3, MakeEvent<&EventRecorder::On3>(&r));
    // A second handler for an id already registered is not the one that runs; the log would
    // otherwise end in " second".
    icon->AddFunction(3, MakeEvent<&EventRecorder::Second3>(&r));
    // An id registered with an empty event is found by FindFunction, but CallFunction on it
    // returns false.
    icon->AddFunction(1, TTrayIconEvent());
    Post(kCallback, WM_RBUTTONDOWN);
    Post(kCallback, WM_RBUTTONUP);
    EXPECT_EQ("3", r.Log);
    EXPECT_FALSE(icon->CallFunction(1)) << "a handler without code";
    EXPECT_FALSE(icon->CallFunction(6)) << "no handler";
    EXPECT_EQ(1, icon->FindFunction(1)->EventId);
    EXPECT_EQ(nullptr, icon->FindFunction(2));
}

TEST_F(TrayIconTest, NewTaskbarGetsBackEveryIconThatWasAskedFor)
{
    TclTrayIcon* shown = NewIcon();
    ASSERT_TRUE(shown->Show());
    // At logon the shell is not ready and the first add fails.
    TclTrayIcon* failed = TrayIcon_AddIcon(kCallback + 1);
    failed->SetIcon(LoadIconW(nullptr, IDI_APPLICATION));
    // The next NIM_ADD fails, so this icon is asked for but not shown.
    ShellNotifyRecorder::AddsToFail() = 1;
    EXPECT_FALSE(failed->Show());
    EXPECT_EQ(0, failed->Shown);
    TclTrayIcon* deleted = TrayIcon_AddIcon(kCallback + 2);
    deleted->SetIcon(LoadIconW(nullptr, IDI_APPLICATION));
    ASSERT_TRUE(deleted->Show());
    deleted->DeleteIcon();
    TclTrayIcon* never = TrayIcon_AddIcon(kCallback + 3);
    never->SetIcon(LoadIconW(nullptr, IDI_APPLICATION));

    // The shell restarts: it has forgotten the icon, then announces the new taskbar.
    RemoveBehindTheIconsBack(Window->GetHandle(), kCallback);
    ASSERT_FALSE(ShellHasIcon(Window->GetHandle(), kCallback));
    // Posting the registered taskbar-created message plays the shell's announcement. The helper
    // then re-adds icons that were shown, or whose show failed, and leaves out deleted icons and
    // icons never shown.
    Post(TrayIcon_TaskbarCreatedMessage(), 0);

    EXPECT_TRUE(ShellHasIcon(Window->GetHandle(), kCallback));
    EXPECT_TRUE(ShellHasIcon(Window->GetHandle(), kCallback + 1));
    EXPECT_EQ(1, failed->Shown);
    EXPECT_FALSE(ShellHasIcon(Window->GetHandle(), kCallback + 2)) << "a deleted icon stays away";
    EXPECT_FALSE(ShellHasIcon(Window->GetHandle(), kCallback + 3)) << "an icon never shown stays away";
}

TEST_F(TrayIconTest, TaskbarThatKeptItsIconsLeavesThemShownAndDeletedAtTheEnd)
{
    TclTrayIcon* icon = NewIcon();
    ASSERT_TRUE(icon->Show());
    // The shell here never lost the icon, yet the announcement leaves Shown at 1, and the later
    // free still removes it.
    Post(TrayIcon_TaskbarCreatedMessage(), 0);
    EXPECT_EQ(1, icon->Shown);
    TrayIcon_FreeList();
    EXPECT_FALSE(ShellHasIcon(Window->GetHandle(), kCallback));
}

TEST_F(TrayIconTest, WindowReachesIconsMadeBeforeAndAfterIt)
{
    TrayIcon_ProcessMessage(kCallback, 0, WM_LBUTTONDOWN); // no list yet: nothing happens
    TclTrayIcon* before = TrayIcon_AddIcon(kCallback);
    // No window is set yet, so the record's hWnd is null until TrayIcon_SetWindow, which the next
    // lines show also updates icons already in the list.
    EXPECT_EQ(nullptr, before->IconData.hWnd);
    TrayIcon_SetWindow(Window->GetHandle());
    TclTrayIcon* after = TrayIcon_AddIcon(kCallback + 1);
    EXPECT_EQ(Window->GetHandle(), before->IconData.hWnd);
    EXPECT_EQ(Window->GetHandle(), after->IconData.hWnd);
}

} // namespace
