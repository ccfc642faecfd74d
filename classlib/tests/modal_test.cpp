/*
 * Tests nested modal forms driven by a timer that ticks inside their modal loops. On its second
 * tick, ModalScript opens the inner form modally from within that tick, so later ticks run inside
 * the inner loop. It records which windows are disabled there, ends the inner form with mrYes, and
 * then ends the outer one with mrOk. CloseLater closes a modal form on one tick, to check what
 * closing returns.
 */
#include "menus.h"
#include "timers.h"
#include "uitestutil.h"

#include <gtest/gtest.h>

namespace {

// Drives two modal forms from a timer: the first opens the second from
// inside its modal loop (an error box over an error box), then both end.
struct ModalScript {
    TForm* Outer = nullptr;
    TForm* Inner = nullptr;
    TForm* Main = nullptr;
    TTimer* Timer = nullptr;
    int Ticks = 0;
    TModalResult InnerResult = mrNone;
    bool MainDisabledInInner = false;
    bool OuterDisabledInInner = false;
    bool OuterEnabledAfterInner = false;

    void OnTimer(TObject*)
    {
        Timer->SetOnTimer(TNotifyEvent()); // a tick never runs inside itself
        ++Ticks;
        if (Ticks == 2 && Outer->IsModal()) {
            // Re-armed before ShowModal because the inner loop needs further ticks to end. Those
            // ticks run nested inside this call.
            Timer->SetOnTimer(MakeEvent<&ModalScript::OnTimer>(this));
            InnerResult = Inner->ShowModal();
            OuterEnabledAfterInner = IsWindowEnabled(Outer->GetHandle()) != FALSE;
            return;
        }
        // Example trace: tick 3 does nothing. Tick 4 records the enabled states and ends the inner
        // form, whose ShowModal then returns inside tick 2's call. Tick 5 waits, and tick 6 ends
        // the outer form.
        if (Inner->IsModal() && Ticks >= 4) {
            MainDisabledInInner = !IsWindowEnabled(Main->GetHandle());
            OuterDisabledInInner = !IsWindowEnabled(Outer->GetHandle());
            Inner->SetModalResult(mrYes);
        } else if (Ticks >= 6 && !Inner->IsModal()) {
            Outer->SetModalResult(mrOk);
        }
        Timer->SetOnTimer(MakeEvent<&ModalScript::OnTimer>(this));
    }
};

// Borderless, 60 by 40 at y 100. Each dialog's left edge is set apart so the two do not overlap.
TForm* NewDialog(int left)
{
    auto* form = new TForm(nullptr);
    form->SetBorderStyle(bsNone);
    form->SetBounds(left, 100, 60, 40);
    return form;
}

TEST(ModalForms, NestedModalFormsReturnTheirResultsWhileTimersTick)
{
    TForm* main = NewShownForm(20, 20, 80, 60);
    ModalScript script;
    script.Main = main;
    script.Outer = NewDialog(150);
    script.Inner = NewDialog(250);
    TTimer timer;
    script.Timer = &timer;
    timer.SetInterval(30);
    timer.SetOnTimer(MakeEvent<&ModalScript::OnTimer>(&script));

    TModalResult outer = script.Outer->ShowModal();
    EXPECT_EQ(mrOk, outer);
    EXPECT_EQ(mrYes, script.InnerResult);
    EXPECT_GE(script.Ticks, 6) << "the timer kept ticking inside both loops";
    EXPECT_TRUE(script.MainDisabledInInner);
    EXPECT_TRUE(script.OuterDisabledInInner) << "the inner form disables the outer one";
    EXPECT_TRUE(script.OuterEnabledAfterInner) << "and gives it back when it ends";
    EXPECT_TRUE(IsWindowEnabled(main->GetHandle()));
    EXPECT_FALSE(script.Outer->GetVisible());
    // The handler is cleared before the forms are deleted, so no tick can reach the script while
    // they go.
    timer.SetOnTimer(TNotifyEvent());
    delete script.Inner;
    delete script.Outer;
    delete main;
}

struct CloseLater {
    TForm* Form;
    TTimer* Timer;
    void OnTimer(TObject*)
    {
        Timer->SetOnTimer(TNotifyEvent());
        Form->Close();
    }
};

TEST(ModalForms, ClosingAModalFormGivesCancel)
{
    TForm* form = NewDialog(150);
    TTimer timer;
    CloseLater closer { form, &timer };
    timer.SetInterval(30);
    timer.SetOnTimer(MakeEvent<&CloseLater::OnTimer>(&closer));
    // Closing a modal form ends its loop with mrCancel, since no result was set.
    EXPECT_EQ(mrCancel, form->ShowModal());
    delete form;
}

} // namespace
