/*
 * Forwards the Display page's operations and its switch, monitor, ratio and brightness handlers to
 * the PageDisplay_ functions of the page's unit, which keeps the controls and their state. The
 * methods hold no state of their own. The global PageDisplay pointer starts null.
 */
#include "clpagedisplay.h"

#include "pagedisplayutil.h"

clPageDisplay* PageDisplay = nullptr;

bool clPageDisplay::Create()
{
    // The page passes itself so the unit can bind the controls' events to its handlers; the unit's
    // result is the page's creation result.
    return PageDisplay_CreateOnce(this);
}
void clPageDisplay::Show()
{
    PageDisplay_Show(this);
}
void clPageDisplay::Hide()
{
    PageDisplay_Hide();
}
void clPageDisplay::Lock()
{
    PageDisplay_Lock();
}
void clPageDisplay::Unlock()
{
    PageDisplay_Unlock();
}
void clPageDisplay::UpdateTexts()
{
    PageDisplay_UpdateTexts();
}
void clPageDisplay::Tick()
{
    PageDisplay_Tick();
}

// The switch's OFF picture starts the terminal, its ON picture stops it.
void clPageDisplay::OnLedOnClick(TObject*)
{
    PageDisplay_SwitchOn();
}
void clPageDisplay::OnLedOffClick(TObject*)
{
    PageDisplay_SwitchOff();
}
// A click on the monitor panel does nothing.
void clPageDisplay::OnMonitorPanelClick(TObject*) { }
void clPageDisplay::OnMonitorCheckClick(TObject* sender)
{
    PageDisplay_OnMonitorCheck(sender);
}
void clPageDisplay::OnRatioButtonClick(TObject* sender)
{
    PageDisplay_OnRatio(sender);
}
void clPageDisplay::OnBrightnessChange(TObject*)
{
    PageDisplay_OnBrightnessChange();
}
