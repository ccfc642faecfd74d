/*
 * Tests a button whose visible part is a separate transparent label, the face, laid over the
 * control. The tests check when the face is set up, how geometry, hint, visibility and enabled
 * state are copied onto it, which cursor shows, and what happens when the button or the face is
 * freed first. RecordingButton counts set-ups and appends one letter per look it is asked to show,
 * so a test can read the order of looks from a string. The fixture builds buttons on its form and
 * turns face coordinates into screen points for real mouse input.
 */
#include "controlstestutil.h"

#include "tclcustombutton.h"

#include <string>

namespace {

// The base class with a look that records which state it was asked to show.
class RecordingButton : public TclCustomButton {
public:
    explicit RecordingButton(TComponent* owner)
        : TclCustomButton(owner)
    {
    }
    // Counts the set-up, then runs the base one. Without the base call the face would get no
    // parent or defaults, and the first test checks both.
    void SetupParts() override
    {
        ++Setups;
        TclCustomButton::SetupParts();
    }
    // Each look records its letter and returns true, so every look is taken as shown.
    bool ShowNormal() override { return Show('N'); }
    bool ShowDisabled() override { return Show('D'); }
    bool ShowHover() override { return Show('H'); }

    // Setups counts calls to SetupParts. Looks holds 'N', 'D' or 'H' for each look asked, in
    // order.
    int Setups = 0;
    std::string Looks;

private:
    bool Show(char look)
    {
        Looks += look;
        return true;
    }
};

class CustomButtonTest : public KitFormTest {
protected:
    // The form is both the owner and the parent, so FreeFormContents clears each button between
    // tests.
    RecordingButton* NewButton(const TNotifyEvent& onClick = TNotifyEvent())
    {
        return NewKitButton<RecordingButton>(Form, Form, RECT { 20, 30, 80, 24 }, onClick);
    }
    // Returns the screen point at the face's centre, moved dx pixels right. For an 80 x 24 button
    // with dx 1, that is face point (41, 12).
    POINT Inside(TclCustomButton* b, int dx = 0) const
    {
        return ScreenPointOf(b->Face, b->GetWidth() / 2 + dx, b->GetHeight() / 2);
    }
    // The shape the system shows over the face, after a fresh mouse move there.
    HCURSOR CursorOver(TclCustomButton* b)
    {
        // Two distinct moves make the system send a real mouse move over the face, so it asks for
        // the cursor again even if the pointer already sat at the centre.
        MoveCursor(Inside(b, 1));
        MoveCursor(Inside(b));
        return GetCursor();
    }

    ButtonEvents Events;
};

TEST_F(CustomButtonTest, PartsAreSetUpOnlyWhenTheControlGetsAParent)
{
    // Before CreateParts there is no face, and the defaults are: not hovered, a hand as the active
    // cursor, and no click handler.
    auto* b = new RecordingButton(Form);
    EXPECT_EQ(nullptr, b->Face);
    EXPECT_FALSE(b->Hover);
    EXPECT_EQ(crHandPoint, b->ActiveCursor);
    EXPECT_FALSE(b->OnClick.IsSet());

    // The parts exist now but have no parent, so no set-up has run yet.
    ASSERT_TRUE(b->CreateParts());
    ASSERT_NE(nullptr, b->Face);
    EXPECT_EQ(Form, b->Face->GetOwner()) << "parts belong to the button's owner";
    EXPECT_EQ(nullptr, b->Face->GetParent());
    EXPECT_EQ(0, b->Setups);

    // Parenting runs the set-up once. The face joins the same form as a blank, centred,
    // word-wrapped label, stacked above the button.
    b->SetParent(Form);
    EXPECT_EQ(1, b->Setups);
    EXPECT_EQ(Form, b->Face->GetParent());
    EXPECT_EQ(L" ", b->Face->GetText());
    EXPECT_TRUE(b->Face->GetTransparent());
    EXPECT_FALSE(b->Face->GetAutoSize());
    EXPECT_TRUE(b->Face->GetWordWrap());
    EXPECT_EQ(tlCenter, b->Face->GetLayout());
    EXPECT_EQ(taCenter, b->Face->GetAlignment());
    EXPECT_EQ(Form->ControlCount() - 1, ZIndex(b->Face)) << "the face lies on top";
    EXPECT_LT(ZIndex(b), ZIndex(b->Face));

    b->SetWidth(80);
    b->SetHeight(24);
    b->Face->SetText(L"x"); // a set-up would put the blank back
    // Taking the parent away detaches the face too, and runs no set-up.
    b->SetParent(nullptr);
    EXPECT_EQ(1, b->Setups) << "no set-up without a parent";
    EXPECT_EQ(nullptr, b->GetParent());
    EXPECT_EQ(nullptr, b->Face->GetParent());
    EXPECT_EQ(L"x", b->Face->GetText());

    b->SetParent(Form);
    EXPECT_EQ(2, b->Setups) << "every parent repeats the set-up";
    EXPECT_EQ(L" ", b->Face->GetText());
    EXPECT_EQ(80, b->GetWidth()) << "a repeated set-up keeps the size";
    EXPECT_EQ(24, b->GetHeight());
    EXPECT_EQ(Form->ControlCount() - 1, ZIndex(b->Face));
}

TEST_F(CustomButtonTest, GeometryAndStateAreMirroredOntoTheFace)
{
    RecordingButton* b = NewButton();
    ASSERT_NE(nullptr, b);
    EXPECT_TRUE(SameBounds(b, b->Face));
    b->SetLeft(41);
    b->SetTop(17);
    b->SetWidth(33);
    b->SetHeight(12);
    EXPECT_TRUE(SameBounds(b, b->Face));
    EXPECT_EQ(41, b->Face->GetLeft());
    b->SetAnchors(akLeft | akRight);
    EXPECT_EQ(akLeft | akRight, b->Face->GetAnchors());

    b->Face->SetWidth(50); // a subclass that sizes the face to its picture
    EXPECT_EQ(50, b->GetWidth()) << "the size read is the face's";

    b->SetShowHint(true);
    b->SetHint(L"tip");
    EXPECT_TRUE(b->Face->GetShowHint());
    EXPECT_EQ(L"tip", b->Face->GetHint());

    // Traced: hiding draws nothing. Disabling while hidden draws 'D'. Showing the disabled button
    // draws 'D' again. Enabling draws 'N'. Showing with Hover set draws 'H'. The result is "DDNH".
    b->Looks.clear();
    b->SetVisible(false);
    EXPECT_FALSE(b->Face->GetVisible());
    EXPECT_EQ("", b->Looks) << "hiding draws no look";
    b->SetEnabled(false);
    EXPECT_FALSE(b->Face->GetEnabled());
    b->SetVisible(true);
    EXPECT_EQ("DD", b->Looks) << "disabling, then showing a disabled button";
    b->SetEnabled(true);
    b->Hover = true;
    b->SetVisible(true);
    EXPECT_EQ("DDNH", b->Looks) << "enabling shows normal; showing a hovered one shows hover";
}

TEST_F(CustomButtonTest, HandCursorOnlyOnceAClickHandlerIsSet)
{
    RecordingButton* b = NewButton();
    ASSERT_NE(nullptr, b);
    // With no click handler the control keeps crDefault, and the system shows the arrow.
    EXPECT_EQ(crDefault, b->GetCursor());
    EXPECT_EQ(LoadCursorW(nullptr, IDC_ARROW), CursorOver(b)) << "no click handler";

    b->SetOnClick(Events.Click());
    EXPECT_EQ(crHandPoint, b->GetCursor()) << "at once";
    EXPECT_EQ(LoadCursorW(nullptr, IDC_HAND), CursorOver(b));

    // A disabled button drops back to crDefault even though it has a handler.
    b->SetEnabled(false);
    EXPECT_EQ(crDefault, b->GetCursor());
    EXPECT_EQ(LoadCursorW(nullptr, IDC_ARROW), CursorOver(b));

    // ActiveCursor picks the shape used once the button is enabled and has a handler, here
    // crCross, which shows as the system cross.
    b->ActiveCursor = crCross;
    b->SetEnabled(true);
    EXPECT_EQ(LoadCursorW(nullptr, IDC_CROSS), CursorOver(b));

    // A handler with data but no code still counts as set, as the library's closures do.
    b->SetOnClick(TNotifyEvent(nullptr, &Events));
    // A handler with data but no code keeps the active cursor, yet a click calls nothing.
    EXPECT_EQ(crCross, b->GetCursor());
    LeftDown();
    LeftUp();
    EXPECT_EQ(0, Events.Clicks) << "nothing to call";
    b->SetOnClick(TNotifyEvent());
    EXPECT_EQ(crDefault, b->GetCursor());
}

TEST_F(CustomButtonTest, ButtonFreedWithItsOwnerFiresNothing)
{
    auto* holder = new TComponent(nullptr);
    // The holder owns the button, and through it the parts. The form is only their parent, so
    // deleting the holder frees them all.
    auto* b = NewKitButton<RecordingButton>(holder, Form, RECT { 20, 30, 80, 24 }, Events.Click());
    ASSERT_NE(nullptr, b);
    b->OnStateChange = Events.StateChange();
    const POINT inside = Inside(b);
    MoveCursor(inside);
    ASSERT_TRUE(b->Hover);
    const int changes = Events.StateChanges;
    delete holder; // parts first, the button last, while the mouse is over it
    EXPECT_EQ(0, Form->ControlCount());
    // No state change is reported during destruction, although Hover was true.
    EXPECT_EQ(changes, Events.StateChanges);
    MoveCursor(POINT { inside.x + 200, inside.y });
    ClickAt(inside);
    EXPECT_EQ(changes, Events.StateChanges);
    EXPECT_EQ(0, Events.Clicks);
}

TEST_F(CustomButtonTest, FaceThatOutlivesItsButtonNoLongerCallsIt)
{
    RecordingButton* b = NewButton(Events.Click());
    ASSERT_NE(nullptr, b);
    b->OnStateChange = Events.StateChange();
    TLabel* face = b->Face;
    const POINT inside = Inside(b);
    MoveCursor(inside);
    const int changes = Events.StateChanges;
    // The face is owned by the form and survives. The button must clear the face's enter, leave
    // and click handlers, or the face would call into freed memory.
    delete b;
    EXPECT_FALSE(face->OnMouseEnter.IsSet());
    EXPECT_FALSE(face->OnMouseLeave.IsSet());
    EXPECT_FALSE(face->OnClick.IsSet());
    MoveAway();
    ClickAt(inside);
    EXPECT_EQ(changes, Events.StateChanges);
    EXPECT_EQ(0, Events.Clicks);
}

TEST_F(CustomButtonTest, PartFreedFirstIsForgotten)
{
    RecordingButton* b = NewButton();
    ASSERT_NE(nullptr, b);
    // The button notices the face being freed and nulls its pointer. The setters then act on the
    // control alone, so GetWidth returns the control's own 9.
    delete b->Face;
    EXPECT_EQ(nullptr, b->Face);
    b->SetLeft(5);
    b->SetWidth(9);
    b->SetVisible(true);
    b->SetEnabled(false);
    EXPECT_EQ(9, b->GetWidth()) << "the control's own size once the face is gone";
    EXPECT_FALSE(b->GetEnabled());
}

} // namespace
