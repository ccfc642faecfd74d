/*
 * Drives the real cursor and left button over a shown form and checks the order of mouse events
 * its controls raise. MouseRecorder is bound to each control under test and logs clicks, presses,
 * releases, enters and leaves as short "kind:name@x,y" strings. It keeps only the latest move
 * apart, so moves never crowd the log. The fixture makes one form for the whole suite and builds
 * two solids A and B on it before each test. After each test it deletes every control and clears
 * the form's handlers, because those handlers point into a recorder that is destroyed with the
 * test. Each test moves the cursor and then compares the joined log with the sequence it expects.
 */
#include "uitestutil.h"

#include <gtest/gtest.h>

namespace {

// Logs every mouse event of the controls it is bound to, by name.
struct MouseRecorder {
    EventLog Log;
    // Sender-to-name pairs in bind order; a control bound twice keeps its first name, because
    // NameOf returns the first match.
    std::vector<std::pair<TControl*, std::string>> Names;

    std::string NameOf(TObject* sender) const
    {
        for (const auto& n : Names)
            if (n.first == sender)
                return n.second;
        // A sender that was never bound is logged as "?", so a stray event still shows up in the
        // expected string.
        return "?";
    }
    void Bind(TControl* control, const std::string& name)
    {
        Names.emplace_back(control, name);
        // Every mouse event of the control is redirected here, replacing any handler it had
        // before.
        control->OnClick = MakeEvent<&MouseRecorder::OnClick>(this);
        control->OnMouseDown = MakeEvent<&MouseRecorder::OnDown>(this);
        control->OnMouseUp = MakeEvent<&MouseRecorder::OnUp>(this);
        control->OnMouseEnter = MakeEvent<&MouseRecorder::OnEnter>(this);
        control->OnMouseLeave = MakeEvent<&MouseRecorder::OnLeave>(this);
        control->OnMouseMove = MakeEvent<&MouseRecorder::OnMove>(this);
    }
    void OnClick(TObject* s) { Log.Add("click:" + NameOf(s)); }
    void OnDown(TObject* s, TMouseButton, TShiftState shift, int x, int y)
    {
        // "+L" appears only while the left button is in the shift state, which is how a real press
        // is told apart from the forced release in the capture test.
        Log.Add("down:" + NameOf(s) + "@" + std::to_string(x) + "," + std::to_string(y)
            + ((shift & ssLeft) ? "+L" : ""));
    }
    void OnUp(TObject* s, TMouseButton, TShiftState shift, int x, int y)
    {
        Log.Add("up:" + NameOf(s) + "@" + std::to_string(x) + "," + std::to_string(y)
            + ((shift & ssLeft) ? "+L" : ""));
    }
    void OnEnter(TObject* s) { Log.Add("enter:" + NameOf(s)); }
    void OnLeave(TObject* s) { Log.Add("leave:" + NameOf(s)); }
    void OnMove(TObject* s, TShiftState, int x, int y)
    {
        // Moves overwrite this instead of going into the log, so the expected logs stay free of
        // the many moves each MoveCursor can cause.
        LastMove = NameOf(s) + "@" + std::to_string(x) + "," + std::to_string(y);
    }
    std::string LastMove;
};

// One shown form for the suite: hiding a shown window costs two seconds
// under Wine on a display without a window manager (measured).
class MouseTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { Form = NewShownForm(200, 200, 200, 120); }
    static void TearDownTestSuite() { delete Form; }
    void SetUp() override
    {
        // Parks the cursor away from the form, the same point LeaveWindow uses, so each test
        // starts with no control under the mouse.
        MoveCursor(POINT { 5, 1000 });
        SetForegroundWindow(Form->GetHandle());
        // The RECT is left, top, width and height: A spans x 10..69 and B spans x 100..159 of the
        // form's client area, with a gap between them.
        A = new TSolid(Form, Form, clRed, RECT { 10, 10, 60, 40 });
        B = new TSolid(Form, Form, clBlue, RECT { 100, 10, 60, 40 });
        Rec.Bind(A, "A");
        Rec.Bind(B, "B");
    }
    void TearDown() override
    {
        MoveCursor(POINT { 5, 1000 });
        // Each delete has to take the control out of the form's list, or this loop would never
        // end; this also removes controls a test added, such as the cover.
        while (Form->ControlCount() > 0)
            delete Form->GetControl(0);
        Form->SetCursor(crDefault);
        // Some tests bind the form itself to Rec, and Rec dies with the test, so these handlers
        // are reset to empty events.
        Form->OnClick = TNotifyEvent();
        Form->OnMouseDown = TMouseEvent();
        Form->OnMouseUp = TMouseEvent();
        Form->OnMouseEnter = TNotifyEvent();
        Form->OnMouseLeave = TNotifyEvent();
        Form->OnMouseMove = TMouseMoveEvent();
    }
    POINT At(TControl* c, int x, int y) const { return c->ClientToScreen(POINT { x, y }); }
    // Leaving the window is reported by the system a little later.
    void LeaveWindow(const std::string& lastEntry)
    {
        MoveCursor(POINT { 5, 1000 });
        // Waits until the expected final entry arrives rather than for a fixed time, giving up
        // after the 2000 limit; the comparison that follows then reports what was logged.
        PumpUntil([&] { return !Rec.Log.Entries.empty() && Rec.Log.Entries.back() == lastEntry; }, 2000);
    }

    static TForm* Form;
    TSolid* A = nullptr;
    TSolid* B = nullptr;
    MouseRecorder Rec;
};

TForm* MouseTest::Form = nullptr;

TEST_F(MouseTest, ClickEnterAndLeaveSequence)
{
    MoveCursor(At(A, 5, 6));
    LeftDown();
    LeftUp();
    MoveCursor(At(B, 5, 5));
    LeaveWindow("leave:B");
    // The click is logged between down and up, so a click handler runs before the up handler.
    EXPECT_EQ("enter:A down:A@5,6+L click:A up:A@5,6 leave:A enter:B leave:B", Rec.Log.Joined());
}

TEST_F(MouseTest, PressCapturesUntilReleaseAndClickNeedsThePointInside)
{
    MoveCursor(At(A, 5, 5));
    LeftDown();
    MoveCursor(At(B, 10, 10));
    // B's point (10,10) is form point (110,20), which is (100,10) relative to A at (10,10).
    EXPECT_EQ("A@100,10", Rec.LastMove) << "moves go to the captured control, in its coordinates";
    LeftUp();
    LeaveWindow("leave:B");
    EXPECT_EQ("enter:A down:A@5,5+L leave:A enter:B up:A@100,10 leave:B", Rec.Log.Joined())
        << "no click: the release was outside A; enter and leave follow the cursor";
}

TEST_F(MouseTest, DisabledControlLetsPressesFallThroughButSeesEnterAndLeave)
{
    // Covers A entirely (form 0..79 by 0..59 against A's 10..69 by 10..49), so the cursor enters
    // the cover and never A.
    auto* cover = new TSolid(Form, Form, clLime, RECT { 0, 0, 80, 60 }); // on top of A
    Rec.Bind(cover, "cover");
    cover->SetEnabled(false);
    MoveCursor(At(A, 20, 20));
    LeftDown();
    LeftUp();
    LeaveWindow("leave:cover");
    // The cover gets enter and leave while the press and release go to A underneath it, in A's own
    // coordinates.
    EXPECT_EQ("enter:cover down:A@20,20+L click:A up:A@20,20 leave:cover", Rec.Log.Joined());
}

TEST_F(MouseTest, PressOnTheFormItselfWhenNoControlIsHit)
{
    Rec.Bind(Form, "form");
    MoveCursor(At(Form, 80, 90));
    LeftDown();
    LeftUp();
    EXPECT_EQ("enter:form down:form@80,90+L click:form up:form@80,90", Rec.Log.Joined());
}

TEST_F(MouseTest, CursorOfTheControlUnderTheMouse)
{
    A->SetCursor(crHandPoint);
    MoveCursor(At(A, 5, 5));
    // LoadCursorW with a null instance returns the shared system cursor, so handles can be
    // compared directly.
    EXPECT_EQ(LoadCursorW(nullptr, IDC_HAND), GetCursor());
    MoveCursor(At(B, 5, 5));
    EXPECT_EQ(LoadCursorW(nullptr, IDC_ARROW), GetCursor());
    Form->SetCursor(crSizeAll);
    // The move to (6,6) is a fresh move inside B, which makes the cursor be chosen again after the
    // form's cursor changes.
    MoveCursor(At(B, 6, 6));
    EXPECT_EQ(LoadCursorW(nullptr, IDC_SIZEALL), GetCursor()) << "a default cursor takes the window's";
}

TEST_F(MouseTest, IdleCheckReportsTheLeaveOfAControlHiddenUnderTheMouse)
{
    Rec.Bind(Form, "form");
    MoveCursor(At(A, 5, 5));
    A->Hide(); // no mouse message follows
    UpdateMouseControlFromCursor();
    // The second call adds nothing to the log, so the check reports a change only once.
    UpdateMouseControlFromCursor();
    EXPECT_EQ("enter:A leave:A enter:form", Rec.Log.Joined());
}

TEST_F(MouseTest, CaptureTakenByAnotherWindowGivesThePressedControlItsRelease)
{
    HWND other
        = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 500, 500, 40, 40, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, other);
    MoveCursor(At(A, 5, 5));
    LeftDown();
    // SetCapture on another window takes capture from the form while the button is still down.
    SetCapture(other); // what a modal box or a system drag does
    Pump(60);
    EXPECT_EQ("enter:A down:A@5,5+L up:A@5,5", Rec.Log.Joined())
        << "a release without the left button, and no click";
    LeftUp();
    ReleaseCapture();
    // The log is unchanged: the physical release went to the capturing window.
    EXPECT_EQ("enter:A down:A@5,5+L up:A@5,5", Rec.Log.Joined()) << "the real release goes elsewhere";
    DestroyWindow(other);
}

// A handler that frees the control that raised the click.
struct Freer {
    TControl* Victim = nullptr;
    void OnClick(TObject*)
    {
        // Deleting the control from inside its own click handler is the case under test.
        delete Victim;
        Victim = nullptr;
    }
};

TEST_F(MouseTest, ControlFreedByItsOwnClickHandler)
{
    Freer freer { A };
    A->OnClick = MakeEvent<&Freer::OnClick>(&freer);
    // A's up handler is cleared because the up comes after the click, by which time A has been
    // freed.
    A->OnMouseUp = TMouseEvent();
    MoveCursor(At(A, 5, 5));
    LeftDown();
    LeftUp();
    EXPECT_EQ(nullptr, freer.Victim);
    // Only B is left on the form.
    EXPECT_EQ(1, Form->ControlCount());
    MoveCursor(At(B, 5, 5));
    // A later move still reaches B, so the form keeps working after the control under the mouse
    // was freed.
    EXPECT_EQ("B@5,5", Rec.LastMove);
}

} // namespace
