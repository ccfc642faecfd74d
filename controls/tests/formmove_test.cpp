/*
 * Tests a strip that FormMove_Create places across the top of a form; a left-button drag on the
 * strip moves the form. SetUp saves the form's bounds, moves the mouse away and creates the strip
 * as the form's only control. It also hooks OnMoved to count calls and record the sender. TearDown
 * frees the strip and puts the shared form back where it was, because drags move it.
 */
#include "controlstestutil.h"

#include "formmoveutil.h"
#include "tclformmove.h"

namespace {

class FormMoveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Form = SharedShownForm();
        Home = Form->BoundsRect();
        MoveAway();
        // The strip is 300 wide and 24 high, as the first test checks.
        FormMove_Create(Form, 300, 24);
        ASSERT_EQ(1, Form->ControlCount());
        Strip = dynamic_cast<TclFormMove*>(Form->GetControl(0));
        ASSERT_NE(nullptr, Strip);
        Strip->OnMoved = MakeEvent<&FormMoveTest::OnMoved>(this);
    }
    void TearDown() override
    {
        MoveAway();
        FreeFormContents(Form);
        Form->SetBounds(Home.left, Home.top, Home.right - Home.left, Home.bottom - Home.top);
    }
    void OnMoved(TObject* sender)
    {
        ++Moves;
        Sender = sender;
    }
    // Reads the window position from the system in screen coordinates, so it does not depend on
    // the form's own properties.
    POINT FormOrigin() const
    {
        RECT r;
        GetWindowRect(Form->GetHandle(), &r);
        return POINT { r.left, r.top };
    }

    TForm* Form = nullptr;
    TclFormMove* Strip = nullptr;
    RECT Home = {};
    int Moves = 0;
    TObject* Sender = nullptr;
};

TEST_F(FormMoveTest, StripAcrossTheTopOfItsOwner)
{
    EXPECT_EQ(Form, Strip->GetOwner());
    EXPECT_EQ(Form, Strip->GetParent());
    EXPECT_EQ(0, Strip->GetLeft());
    EXPECT_EQ(0, Strip->GetTop());
    EXPECT_EQ(300, Strip->GetWidth());
    EXPECT_EQ(24, Strip->GetHeight());
    EXPECT_EQ(akLeft | akTop | akRight, Strip->GetAnchors());
    EXPECT_EQ(crSizeAll, Strip->GetCursor());
    EXPECT_FALSE(Strip->Dragging);
}

TEST_F(FormMoveTest, LeftDragMovesTheFormByTheMouseOffset)
{
    const POINT before = FormOrigin();
    const POINT from = { before.x + 50, before.y + 10 };
    // A drag of (+30, +10) moves the form's origin by the same amount and fires OnMoved once, with
    // the form as sender.
    DragBetween(from, POINT { from.x + 30, from.y + 10 });
    const POINT after = FormOrigin();
    EXPECT_EQ(before.x + 30, after.x);
    EXPECT_EQ(before.y + 10, after.y);
    EXPECT_EQ(after.x, Form->GetLeft()) << "the form knows where it is";
    EXPECT_EQ(1, Moves);
    EXPECT_EQ(Form, Sender);
    EXPECT_FALSE(Strip->Dragging);
}

TEST_F(FormMoveTest, RightDragMovesNothing)
{
    const POINT before = FormOrigin();
    const POINT from = { before.x + 50, before.y + 10 };
    MoveCursor(from);
    // A right press never starts a drag, so the same moves leave the form in place.
    SendButton(MOUSEEVENTF_RIGHTDOWN);
    MoveCursor(POINT { from.x + 15, from.y + 5 });
    MoveCursor(POINT { from.x + 30, from.y + 10 });
    SendButton(MOUSEEVENTF_RIGHTUP);
    const POINT after = FormOrigin();
    EXPECT_EQ(before.x, after.x);
    EXPECT_EQ(before.y, after.y);
    EXPECT_EQ(0, Moves);
}

} // namespace
