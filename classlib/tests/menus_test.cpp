/*
 * Tests the popup menu's automatic hot keys and its choice of an item by key or click. A form
 * shown once for the suite hosts each test's fresh TPopupMenu of three items, whose clicks log to
 * Clicks. Popup does not return until the menu closes, so each test arms Later first. Its timer
 * fires inside the menu's loop and sends the key or click that closes it, and the test checks the
 * log once Popup returns.
 */
#include "menus.h"
#include "timers.h"
#include "uitestutil.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

struct Clicks {
    EventLog Log;
    void OnShow(TObject*) { Log.Add("show"); }
    void OnQuit(TObject*) { Log.Add("quit"); }
};

// Runs one action a little after Popup has opened the menu.
struct Later {
    std::function<void()> Action;
    TTimer Timer;
    void OnTimer(TObject*)
    {
        // Clears its own handler before the action runs, so the timer fires only once even while
        // the action's input is being handled.
        Timer.SetOnTimer(TNotifyEvent());
        Action();
    }
    void Start(std::function<void()> action)
    {
        Action = std::move(action);
        // 300 ms gives Popup time to open the menu window before the input is sent.
        Timer.SetInterval(300);
        Timer.SetOnTimer(MakeEvent<&Later::OnTimer>(this));
    }
};

HWND OpenMenuWindow()
{
    // "#32768" is the system class of menu windows. Only one menu is open in these tests, so the
    // first window found is this one.
    return FindWindowW(L"#32768", nullptr);
}

// Input is sent from inside the menu's own loop, where nothing may be
// pumped, or the menu would not see it.

class PopupMenus : public ::testing::Test {
protected:
    static void SetUpTestSuite() { Form = NewShownForm(400, 100, 300, 300); }
    static void TearDownTestSuite() { delete Form; }
    void SetUp() override
    {
        Menu = new TPopupMenu(Form);
        // Auto popup is off, so the menu opens only through PopupAtCursor and not on a right
        // click.
        Menu->SetAutoPopup(false);
        auto* show = new TMenuItem(Menu);
        show->SetCaption(L"Show RIMO ");
        show->OnClick = MakeEvent<&Clicks::OnShow>(&clicks);
        auto* separator = new TMenuItem(Menu);
        separator->SetCaption(L"-");
        auto* quit = new TMenuItem(Menu);
        quit->SetCaption(L"Quit RIMO ");
        quit->OnClick = MakeEvent<&Clicks::OnQuit>(&clicks);
        Menu->GetItems()->Add(show);
        Menu->GetItems()->Add(separator);
        Menu->GetItems()->Add(quit);
        // The form is brought to the front and the cursor moved onto it, so the menu opens over
        // the form and Popup's position comes from GetCursorPos.
        SetForegroundWindow(Form->GetHandle());
        Pump(50);
        MoveCursor(Form->ClientToScreen(POINT { 20, 20 }));
    }
    void TearDown() override { delete Menu; }
    void PopupAtCursor()
    {
        POINT at;
        GetCursorPos(&at);
        Menu->Popup(at.x, at.y);
    }

    static TForm* Form;
    TPopupMenu* Menu = nullptr;
    Clicks clicks;
};

TForm* PopupMenus::Form = nullptr;

TEST_F(PopupMenus, AutomaticHotKeysMarkDistinctLetters)
{
    // Each item takes the first letter no earlier item holds, so "Show RIMO " gets S and "Quit
    // RIMO " gets Q. The separator takes none.
    EXPECT_EQ((std::vector<std::wstring> { L"&Show RIMO ", L"-", L"&Quit RIMO " }), Menu->DisplayCaptions());
    Menu->GetItems()->GetItem(2)->SetCaption(L"Stop");
    // "Stop" cannot take S, so the marker goes to the next letter, t.
    EXPECT_EQ(L"S&top", Menu->DisplayCaptions()[2]) << "S is taken by the first item";
    Menu->SetAutoHotkeys(maManual);
    EXPECT_EQ(L"Stop", Menu->DisplayCaptions()[2]);
}

TEST_F(PopupMenus, ItemChosenByItsHotKey)
{
    Later later;
    later.Start([] { RawKey('Q'); });
    PopupAtCursor();
    EXPECT_EQ("quit", clicks.Log.Joined());
}

TEST_F(PopupMenus, ItemChosenByClick)
{
    Later later;
    bool found = false;
    later.Start([&] {
        HWND menuWindow = OpenMenuWindow();
        // MN_GETHMENU asks the open menu window for its menu handle. GetMenuItemRect with a null
        // window then gives item 0's rectangle in screen coordinates, and the click lands 10
        // pixels in from its left edge.
        auto menu = reinterpret_cast<HMENU>(SendMessageW(menuWindow, MN_GETHMENU, 0, 0));
        RECT item;
        found = menuWindow && GetMenuItemRect(nullptr, menu, 0, &item);
        RawClickAt(POINT { item.left + 10, (item.top + item.bottom) / 2 });
    });
    PopupAtCursor();
    EXPECT_TRUE(found);
    EXPECT_EQ("show", clicks.Log.Joined());
}

TEST_F(PopupMenus, ClickElsewhereDismissesTheMenu)
{
    Later later;
    bool open = false;
    later.Start([&] {
        // Checked inside the timer because the menu window is gone once Popup returns.
        open = OpenMenuWindow() != nullptr && IsWindowVisible(OpenMenuWindow());
        RawClickAt(Form->ClientToScreen(POINT { 280, 280 }));
    });
    DWORD start = GetTickCount();
    PopupAtCursor();
    EXPECT_TRUE(open);
    // The time limit shows that Popup returned once the click closed the menu. An empty log shows
    // that no item was chosen.
    EXPECT_LT(GetTickCount() - start, 5000u) << "Popup returned once the menu closed";
    EXPECT_EQ("", clicks.Log.Joined());
}

} // namespace
