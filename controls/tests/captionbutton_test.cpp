/*
 * Drives the caption buttons with real mouse input on the shared shown form and checks the
 * results: caption colour, hover flag, cursor and event counts step by step, no hover look left
 * behind a modal box opened by a click, the stacking and shared bounds of the box button's parts,
 * its rendered outline and fill, and the font settings reaching the caption.
 */
#include "controlstestutil.h"

#include "panelcontrol.h"
#include "timers.h"

#include <functional>
#include <memory>

namespace {

class CaptionButtonTest : public KitFormTest {
protected:
    // Bounds are left, top, width and height, because NewKitButton reads right as the width and
    // bottom as the height. A button whose parts fail comes back null, so the caption and the
    // state-change counter are set only on a button that was made.
    template <typename Button> Button* NewButton(RECT bounds = RECT { 40, 40, 90, 30 })
    {
        auto* b = NewKitButton<Button>(Form, Form, bounds, Events.Click());
        if (b) {
            b->SetCaption(L"OK");
            b->OnStateChange = Events.StateChange();
        }
        return b;
    }
    // The centre of the face in screen coordinates; dx shifts it sideways so that a second call
    // lands on another pixel and counts as a new move.
    static POINT Inside(TclCustomButton* b, int dx = 0)
    {
        return ScreenPointOf(b->Face, b->GetWidth() / 2 + dx, b->GetHeight() / 2);
    }
    // A point of the form beside the button.
    POINT Beside(TclCustomButton* b) const
    {
        // With the default bounds this is form point (170, 45): 40 + 90 + 40 across and 40 + 5
        // down, clear of the button.
        return ScreenPointOf(Form, b->GetLeft() + b->GetWidth() + 40, b->GetTop() + 5);
    }

    ButtonEvents Events;
};

// A box button with no parts made yet: caption and box are null, and every pen and brush colour
// starts white.
TEST_F(CaptionButtonTest, ConstructionDefaults)
{
    TclBoxCaptionButton b(Form);
    EXPECT_EQ(nullptr, b.Caption);
    EXPECT_EQ(nullptr, b.Box);
    EXPECT_EQ(clBlack, b.NormalColor);
    EXPECT_EQ(static_cast<TColor>(0x808080), b.DisabledColor);
    EXPECT_EQ(static_cast<TColor>(0x800080), b.HoverColor);
    for (TColor c : { b.NormalPenColor, b.DisabledPenColor, b.HoverPenColor, b.NormalBrushColor,
             b.DisabledBrushColor, b.HoverBrushColor })
        EXPECT_EQ(clWhite, c);
    EXPECT_EQ(1, b.PenWidth);
}

// The look of a caption button through the real mouse: each step acts, then
// the caption colour, the hover flag, the events so far and (where the mouse
// is over the face) the cursor shown are read.
TEST_F(CaptionButtonTest, LookFollowsTheMouseAndTheState)
{
    auto* b = NewButton<TclCaptionButton>();
    ASSERT_NE(nullptr, b);
    const TColor normal = b->NormalColor, hover = b->HoverColor, disabled = b->DisabledColor;
    const LPCWSTR hand = IDC_HAND, arrow = IDC_ARROW;
    struct Step {
        const char* What;
        std::function<void()> Act;
        TColor Colour;
        bool Hover;
        int Clicks;
        int Changes;
        LPCWSTR Cursor; // null: not over the face
    };
    // Each row acts on the state the row before it left. Changes counts state changes: entering,
    // leaving while held, and each leave or enter while enabled add one, so the leave-and-enter
    // row goes from 3 to 5. Leaving and entering while disabled change Hover but add none.
    const Step steps[] = {
        { "made", [] {}, normal, false, 0, 0, nullptr },
        { "enter", [&] { MoveCursor(Inside(b)); }, hover, true, 0, 1, hand },
        { "press", [] { LeftDown(); }, hover, true, 0, 1, hand },
        { "release inside", [] { LeftUp(); }, hover, true, 1, 1, hand },
        { "press, then leave holding it",
            [&] {
                // Leaving with the button held drops the hover look, and the release outside that
                // follows gives no click.
                LeftDown();
                MoveCursor(Beside(b));
            },
            normal, false, 1, 2, nullptr },
        { "release outside", [] { LeftUp(); }, normal, false, 1, 2, nullptr },
        { "enter again", [&] { MoveCursor(Inside(b)); }, hover, true, 1, 3, hand },
        { "disable under the mouse", [&] { b->SetEnabled(false); }, disabled, true, 1, 3, arrow },
        { "click while disabled",
            [] {
                // A disabled button counts no click, and its cursor stays the arrow.
                LeftDown();
                LeftUp();
            },
            disabled, true, 1, 3, arrow },
        { "leave while disabled", [&] { MoveCursor(Beside(b)); }, disabled, false, 1, 3, nullptr },
        { "enter while disabled", [&] { MoveCursor(Inside(b)); }, disabled, true, 1, 3, arrow },
        { "enable under the mouse", [&] { b->SetEnabled(true); }, normal, true, 1, 3, hand },
        { "leave and enter",
            [&] {
                MoveCursor(Beside(b));
                MoveCursor(Inside(b));
            },
            hover, true, 1, 5, hand },
        { "hide", [&] { b->SetVisible(false); }, hover, true, 1, 5, nullptr },
        { "the hidden face is left", [] { UpdateMouseControlFromCursor(); }, normal, false, 1, 6, nullptr },
        { "show under the mouse", [&] { b->SetVisible(true); }, normal, false, 1, 6, nullptr },
        { "the shown face is entered", [] { UpdateMouseControlFromCursor(); }, hover, true, 1, 7, hand },
        { "click",
            [] {
                LeftDown();
                LeftUp();
            },
            hover, true, 2, 7, hand },
    };
    for (const Step& step : steps) {
        step.Act();
        EXPECT_EQ(step.Colour, b->Caption->GetFont()->GetColor()) << step.What;
        EXPECT_EQ(step.Hover, b->Hover) << step.What;
        EXPECT_EQ(step.Clicks, Events.Clicks) << step.What;
        EXPECT_EQ(step.Changes, Events.StateChanges) << step.What;
        const bool visible = b->GetVisible();
        // Hiding or showing the button must carry both the caption and the face with it.
        EXPECT_EQ(visible, b->Caption->GetVisible() && b->Face->GetVisible()) << step.What;
        if (step.Cursor) {
            MoveCursor(Inside(b, 1)); // a fresh move asks for the cursor
            MoveCursor(Inside(b));
            EXPECT_EQ(LoadCursorW(nullptr, step.Cursor), GetCursor()) << step.What;
        }
    }
    // The last event, the second click, came with the button as sender.
    EXPECT_EQ(b, Events.LastSender);
}

// A click that opens a modal box: the mouse goes to the box, and the button
// must not keep its hover look behind it or after it.
struct ModalFromClick {
    TclCaptionButton* Button = nullptr;
    TForm* Box = nullptr;
    // Runs only inside the box's modal loop: the first tick moves the mouse onto the box, and the
    // second records the button's look under it and closes the box.
    TTimer Timer;
    int Ticks = 0;
    // These start at values the test rejects, so a box that closed before its second tick cannot
    // pass.
    TColor ColourUnderBox = clNone;
    bool HoverUnderBox = true;

    // Called from the button's click: ShowModal returns only after OnTick sets the modal result,
    // and the timer is stopped before the box is freed.
    void OnClick(TObject*)
    {
        Box = new TForm(nullptr);
        Box->SetBorderStyle(bsNone);
        // The screen rectangle runs 450 to 570 across and 420 to 500 down, which holds the point
        // (500, 450) that the first tick moves to.
        Box->SetBounds(450, 420, 120, 80);
        Timer.SetInterval(100);
        Timer.SetOnTimer(MakeEvent<&ModalFromClick::OnTick>(this));
        Box->ShowModal();
        Timer.SetEnabled(false);
        delete Box;
        Box = nullptr;
    }
    void OnTick(TObject*)
    {
        if (++Ticks == 1) {
            SetCursorPos(500, 450); // the modal loop sees the move and goes idle
            return;
        }
        HoverUnderBox = Button->Hover;
        ColourUnderBox = Button->Caption->GetFont()->GetColor();
        Box->SetModalResult(mrOk);
    }
};

TEST_F(CaptionButtonTest, ModalBoxOpenedByAClickLeavesNoHoverLookBehind)
{
    ModalFromClick modal;
    auto* b = NewKitButton<TclCaptionButton>(
        Form, Form, RECT { 40, 40, 90, 30 }, MakeEvent<&ModalFromClick::OnClick>(&modal));
    ASSERT_NE(nullptr, b);
    modal.Button = b;
    // Returns only after the box has been shown and closed inside the click.
    ClickAt(Inside(b));
    EXPECT_GE(modal.Ticks, 2) << "the box was shown and closed";
    EXPECT_FALSE(modal.HoverUnderBox) << "the mouse is over the box";
    EXPECT_EQ(b->NormalColor, modal.ColourUnderBox);
    // With the box gone, pending messages are handled and the control under the cursor is worked
    // out again; the button must still look normal.
    Pump(100);
    UpdateMouseControlFromCursor();
    EXPECT_FALSE(b->Hover);
    EXPECT_EQ(b->NormalColor, b->Caption->GetFont()->GetColor());
}

TEST_F(CaptionButtonTest, BoxButtonPartsLieUnderTheFaceInTheirOrder)
{
    auto* b = new TclBoxCaptionButton(Form);
    // Parts made before any parent are owned by the form.
    ASSERT_TRUE(b->CreateParts());
    ASSERT_NE(nullptr, b->Box);
    ASSERT_NE(nullptr, b->Caption);
    EXPECT_EQ(Form, b->Box->GetOwner());
    EXPECT_EQ(Form, b->Caption->GetOwner());
    b->SetParent(Form);
    // Setting the parent stacks box, caption and face above the button, with the face topmost at
    // ControlCount - 1.
    const int top = Form->ControlCount() - 1;
    EXPECT_EQ(top, ZIndex(b->Face));
    EXPECT_EQ(top - 1, ZIndex(b->Caption));
    EXPECT_EQ(top - 2, ZIndex(b->Box));
    EXPECT_LT(ZIndex(b), ZIndex(b->Box));
    EXPECT_EQ(L" ", b->Caption->GetText()) << "a button given no caption shows a blank";
    EXPECT_FALSE(b->Caption->GetAutoSize());
    EXPECT_TRUE(b->Caption->GetWordWrap());
    EXPECT_EQ(tlCenter, b->Caption->GetLayout());
    EXPECT_EQ(taCenter, b->Caption->GetAlignment());
    EXPECT_EQ(b->GetHeight(), b->Caption->GetHeight());

    // Clearing the parent takes all four controls off the form.
    b->SetParent(nullptr);
    for (TControl* part : { static_cast<TControl*>(b), static_cast<TControl*>(b->Box),
             static_cast<TControl*>(b->Caption), static_cast<TControl*>(b->Face) })
        EXPECT_EQ(nullptr, part->GetParent());
}

TEST_F(CaptionButtonTest, BoxButtonMovesAndResizesItsPartsTogether)
{
    auto* panel = new TPanel(Form);
    panel->SetBounds(10, 10, 300, 200);
    panel->SetParent(Form);
    auto* b = NewKitButton<TclBoxCaptionButton>(Form, panel, RECT { 20, 30, 100, 28 }, TNotifyEvent());
    ASSERT_NE(nullptr, b);
    struct Change {
        const char* What;
        std::function<void()> Act;
        RECT Expected; // left, top, width, height
    };
    // Each change builds on the ones before it. Anchored right, widening the panel from 300 to 350
    // grows the width from 120 to 170. Anchored bottom only, 30 more height moves the top from 44
    // to 74 and keeps the size.
    const Change changes[] = {
        { "left", [&] { b->SetLeft(31); }, RECT { 31, 30, 100, 28 } },
        { "top", [&] { b->SetTop(44); }, RECT { 31, 44, 100, 28 } },
        { "width", [&] { b->SetWidth(120); }, RECT { 31, 44, 120, 28 } },
        { "height", [&] { b->SetHeight(36); }, RECT { 31, 44, 120, 36 } },
        { "anchored right, parent wider",
            [&] {
                b->SetAnchors(akLeft | akTop | akRight);
                panel->SetWidth(350);
            },
            RECT { 31, 44, 170, 36 } },
        { "anchored bottom only, parent taller",
            [&] {
                b->SetAnchors(akBottom);
                panel->SetHeight(230);
            },
            RECT { 31, 74, 170, 36 } },
    };
    for (const Change& change : changes) {
        change.Act();
        for (TControl* part : { static_cast<TControl*>(b->Box), static_cast<TControl*>(b->Caption),
                 static_cast<TControl*>(b->Face) }) {
            EXPECT_EQ(change.Expected.left, part->GetLeft()) << change.What;
            EXPECT_EQ(change.Expected.top, part->GetTop()) << change.What;
            EXPECT_EQ(change.Expected.right, part->GetWidth()) << change.What;
            EXPECT_EQ(change.Expected.bottom, part->GetHeight()) << change.What;
        }
        // The face also keeps the button's own bounds.
        EXPECT_TRUE(SameBounds(b, b->Face)) << change.What;
    }
}

TEST_F(CaptionButtonTest, BoxFillAndOutlineInTheRenderedTree)
{
    auto* b = new TclBoxCaptionButton(Form);
    b->PenWidth = 3; // read by the set-up only
    ASSERT_TRUE(b->CreateParts());
    b->SetParent(Form);
    b->SetWidth(90);
    b->SetHeight(30);
    b->SetTop(40);
    b->SetLeft(40);
    b->NormalBrushColor = 0xE6E6E6;
    b->HoverBrushColor = 0x30C030;
    b->NormalPenColor = 0x202020;
    b->HoverPenColor = 0x0000C0;
    b->SetEnabled(true); // draws the colours set after the parent
    b->SetOnClick(Events.Click());

    // Renders the whole form afresh on each call and reads a pixel relative to the button's top
    // left corner at (40, 40).
    auto pixel = [&](int x, int y) {
        TRenderedImage image;
        EXPECT_TRUE(RenderControlTree(Form, image));
        return image.Pixel(40 + x, 40 + y);
    };
    // A pen 3 wide fills columns 0 to 2 at mid-height, so column 3 is the first column of the
    // fill.
    EXPECT_EQ(0x202020, pixel(0, 15)) << "outline";
    EXPECT_EQ(0x202020, pixel(2, 15)) << "three pixels of outline";
    EXPECT_EQ(0xE6E6E6, pixel(3, 15)) << "fill";
    EXPECT_EQ(0xE6E6E6, pixel(6, 4));
    // Hovering switches to the hover pen and brush in the next render.
    MoveCursor(Inside(b));
    EXPECT_EQ(0x0000C0, pixel(1, 15));
    EXPECT_EQ(0x30C030, pixel(6, 4));
    b->SetEnabled(false);
    EXPECT_EQ(clWhite, pixel(6, 4)) << "the default disabled fill";
}

TEST_F(CaptionButtonTest, FontSettingsReachTheCaption)
{
    auto* b = NewButton<TclCaptionButton>();
    ASSERT_NE(nullptr, b);
    const std::wstring name = L"\u5FAE\u8EDF\u6B63\u9ED1\u9AD4"; // no 8-bit code page holds it
    b->SetFontName(name);
    b->SetFontHeight(-13);
    b->SetFontCharset(CHINESEBIG5_CHARSET);
    b->SetFontStyle(fsBold);
    const TFont* font = b->Caption->GetFont();
    EXPECT_EQ(name, font->GetName());
    EXPECT_EQ(-13, font->GetHeight());
    EXPECT_EQ(CHINESEBIG5_CHARSET, font->GetCharset());
    EXPECT_EQ(fsBold, font->GetStyle());
    // An empty name still reaches the font, and the caption text is left alone.
    b->SetFontName(L"");
    EXPECT_EQ(L"", font->GetName());
    EXPECT_EQ(L"OK", b->Caption->GetText());
}

} // namespace
