/*
 * Tests forms and the application object on live windows. Covered are when OnDestroy runs, what
 * Close does with each OnClose action, the client size and border styles, placing and activating
 * on Show, ShowNoActivate, a Dispatch override, minimising and restoring, exceptions thrown by
 * handlers, and the application window's class and title. FormEvents writes each event into an
 * EventLog whose joined text the tests compare. Tests that wait for window messages pump them with
 * Pump, or with PumpUntil and a timeout.
 */
#include "renderhook.h"
#include "screen.h"
#include "timers.h"
#include "uitestutil.h"

#include <gtest/gtest.h>

namespace {

struct FormEvents {
    EventLog Log;
    // OnClose writes this into the action, so each test chooses what a close does.
    TCloseAction Action = caHide;
    void OnClose(TObject*, TCloseAction& action)
    {
        Log.Add("close");
        action = Action;
    }
    void OnDestroy(TObject*) { Log.Add("destroy"); }
    void OnActivate(TObject*) { Log.Add("activate"); }
};

class Part : public TComponent {
public:
    Part(TComponent* owner, EventLog* log)
        : TComponent(owner)
        , FLog(log)
    {
    }
    // Logs its freeing, so its place relative to OnDestroy shows in the log.
    ~Part() override { FLog->Add("part freed"); }

private:
    EventLog* FLog;
};

TEST(Forms, OnDestroyRunsBeforeTheFormFreesItsComponents)
{
    FormEvents events;
    auto* form = new TForm(nullptr);
    new Part(form, &events.Log);
    form->OnDestroy = MakeEvent<&FormEvents::OnDestroy>(&events);
    delete form;
    EXPECT_EQ("destroy part freed", events.Log.Joined());
}

TEST(Forms, CloseRunsOnCloseAndHonoursTheAction)
{
    FormEvents events;
    TForm* form = NewShownForm(50, 50, 80, 60);
    form->OnClose = MakeEvent<&FormEvents::OnClose>(&events);
    events.Action = caNone;
    form->Close();
    EXPECT_TRUE(IsWindowVisible(form->GetHandle())) << "caNone keeps the form";
    events.Action = caHide;
    // A WM_CLOSE sent to the window takes the same path as Close, so OnClose runs a second time,
    // now with caHide.
    SendMessageW(form->GetHandle(), WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindowVisible(form->GetHandle()));
    // caHide clears the Visible property as well as hiding the window.
    EXPECT_FALSE(form->GetVisible());
    EXPECT_EQ("close close", events.Log.Joined());
    delete form;
}

TEST(Forms, ClientSizeAndBorderStylesOnTheLiveWindow)
{
    // The capture form's set-up: single border, no icons, double-buffered, black, 10 x 10.
    TForm form(nullptr);
    form.SetBorderStyle(bsSingle);
    form.SetBorderIcons(0);
    form.SetDoubleBuffered(true);
    form.SetColor(clBlack);
    // Set before the window exists; once created, the window must have the frame added around a 10
    // x 10 client area.
    form.SetClientWidth(10);
    form.SetClientHeight(10);
    EXPECT_EQ(10, form.GetClientWidth()) << "before the window exists";
    HWND window = form.GetHandle();
    RECT client;
    GetClientRect(window, &client);
    EXPECT_EQ(10, client.right);
    EXPECT_EQ(10, client.bottom);
    EXPECT_EQ(0, GetWindowLongPtrW(window, GWL_STYLE) & WS_SYSMENU) << "no border icons";
    TRenderedImage image;
    ASSERT_TRUE(RenderControlTree(&form, image));
    EXPECT_EQ(10, image.Width);
    EXPECT_EQ(clBlack, image.Pixel(9, 9));

    form.SetBorderStyle(bsNone);
    // The border style change restyles the existing window in place.
    EXPECT_EQ(window, form.GetHandle()) << "the window is never recreated";
    EXPECT_EQ(0, GetWindowLongPtrW(window, GWL_STYLE) & WS_CAPTION);
    form.SetClientWidth(120);
    GetWindowRect(window, &client);
    EXPECT_EQ(120, client.right - client.left) << "no frame: the outer size is the client size";

    form.SetFormStyle(fsStayOnTop);
    EXPECT_NE(0, GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_EQ(Application->GetHandle(), GetWindow(window, GW_OWNER)) << "the application window owns forms";
}

TEST(Forms, ShowCentresOnTheScreenAndActivates)
{
    FormEvents events;
    TForm form(nullptr);
    form.SetBorderStyle(bsNone);
    form.SetPosition(poScreenCenter);
    form.SetBounds(0, 0, 100, 50);
    form.OnActivate = MakeEvent<&FormEvents::OnActivate>(&events);
    form.Show();
    // Messages are pumped so the show and its placement take effect; on a 1024-wide screen the
    // left is (1024 - 100) / 2 = 462.
    Pump(100);
    EXPECT_EQ((Screen->GetWidth() - 100) / 2, form.GetLeft());
    EXPECT_EQ((Screen->GetHeight() - 50) / 2, form.GetTop());
    // Activation arrives as a message, so the test waits up to 1 s for it.
    EXPECT_TRUE(PumpUntil([&] { return !events.Log.Entries.empty(); }, 1000));
    EXPECT_EQ("activate", events.Log.Entries.front());
    EXPECT_EQ(&form, Screen->GetActiveForm());
}

TEST(Forms, ShowNoActivateShowsTheFormAndLeavesTheActiveOne)
{
    FormEvents activeEvents, shownEvents;
    TForm active(nullptr);
    active.SetBorderStyle(bsNone);
    active.SetBounds(0, 0, 100, 50);
    active.OnActivate = MakeEvent<&FormEvents::OnActivate>(&activeEvents);
    active.Show();
    // Waits until the first form is active, so the check below tells whether ShowNoActivate took
    // activation away from it.
    ASSERT_TRUE(PumpUntil([&] { return !activeEvents.Log.Entries.empty(); }, 1000));
    TForm shown(nullptr);
    shown.SetBorderStyle(bsNone);
    shown.SetBounds(200, 0, 100, 50);
    shown.OnActivate = MakeEvent<&FormEvents::OnActivate>(&shownEvents);
    shown.ShowNoActivate();
    Pump(100);
    EXPECT_TRUE(shown.GetVisible());
    EXPECT_TRUE(IsWindowVisible(shown.GetHandle()));
    EXPECT_TRUE(shownEvents.Log.Entries.empty()) << "the shown form is not activated";
    EXPECT_TRUE(active.GetActive()) << "the active form stays active";
    EXPECT_EQ(&active, Screen->GetActiveForm());
}

// A form whose dispatch hook runs after the library's handling.
class HookedForm : public TForm {
public:
    explicit HookedForm(EventLog* log)
        : TForm(nullptr)
        , FLog(log)
    {
    }
    void Dispatch(TMessage& message) override
    {
        // The library's handling runs first, so OnClose logs "close" before the hook logs "hook".
        TForm::Dispatch(message);
        if (message.Msg == WM_CLOSE)
            FLog->Add("hook");
    }

private:
    EventLog* FLog;
};

TEST(Forms, DispatchHookRunsAfterTheLibrary)
{
    FormEvents events;
    HookedForm form(&events.Log);
    form.OnClose = MakeEvent<&FormEvents::OnClose>(&events);
    SendMessageW(form.GetHandle(), WM_CLOSE, 0, 0);
    EXPECT_EQ("close hook", events.Log.Joined());
}

TEST(ApplicationObject, MinimizeHidesFormsAndRestoreShowsThem)
{
    TForm* form = NewShownForm(60, 60, 80, 60);
    TForm* hiddenForm = new TForm(nullptr);
    // This form gets a window but is never shown.
    hiddenForm->HandleNeeded();
    Application->Minimize();
    Pump(50);
    EXPECT_TRUE(IsIconic(Application->GetHandle()));
    EXPECT_FALSE(IsWindowVisible(form->GetHandle()));
    EXPECT_TRUE(form->GetVisible()) << "the property keeps what the program asked for";
    // Restores through the application window's system command, the message the taskbar path uses.
    SendMessageW(Application->GetHandle(), WM_SYSCOMMAND, SC_RESTORE, 0);
    Pump(50);
    EXPECT_FALSE(IsIconic(Application->GetHandle()));
    EXPECT_TRUE(IsWindowVisible(form->GetHandle()));
    EXPECT_FALSE(IsWindowVisible(hiddenForm->GetHandle())) << "a hidden form stays hidden";
    delete hiddenForm;
    delete form;
}

struct Thrower {
    std::wstring Seen;
    TTimer* Timer = nullptr;
    void OnTimer(TObject*)
    {
        // The handler is cleared before the throw, so ticks every 10 ms after that call nothing
        // and throw no more.
        Timer->SetOnTimer(TNotifyEvent());
        throw Exception(L"tick failed");
    }
    void OnException(TObject*, const Exception& e) { Seen = e.Message; }
};

TEST(ApplicationObject, ExceptionsInHandlersAreShownNotPropagated)
{
    Thrower thrower;
    TTimer timer;
    thrower.Timer = &timer;
    timer.SetInterval(10);
    timer.SetOnTimer(MakeEvent<&Thrower::OnTimer>(&thrower));
    Application->OnException = MakeEvent<&Thrower::OnException>(&thrower);
    // The library catches the exception raised during message handling and passes it to
    // OnException; the test waits up to 2 s.
    bool shown = PumpUntil([&] { return !thrower.Seen.empty(); }, 2000);
    // Reset before the assertion, so a failure cannot leave the application calling into this
    // stack frame.
    Application->OnException = TExceptionEvent();
    ASSERT_TRUE(shown);
    EXPECT_EQ(L"tick failed", thrower.Seen);
}

TEST(ApplicationObject, WindowIsATApplicationWithTheTitle)
{
    // The title ends in a space, and the second lookup without it must fail, so the title is kept
    // exactly as given.
    Application->SetTitle(L"classlib tests ");
    EXPECT_EQ(Application->GetHandle(), FindWindowA("TApplication", "classlib tests "));
    EXPECT_EQ(nullptr, FindWindowA("TApplication", "classlib tests"));
}

} // namespace
