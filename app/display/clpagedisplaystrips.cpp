/*
 * Routes the strip and header-editor handlers of the Display page to the editor unit. Only the
 * strip-button, drop-down and LED-check handlers pass the sender on, because the unit finds the
 * button or check that fired from it. The others act on the selected strip or on every strip.
 */
#include "clpagedisplay.h"

#include "pagedisplayeditorutil.h"

void clPageDisplay::OnStripButtonClick(TObject* sender)
{
    PageDisplay_StripClicked(sender);
}

void clPageDisplay::OnStripDropDown(TObject* sender)
{
    PageDisplay_StripDropDownChanged(sender);
}

void clPageDisplay::OnHeaderListSelect(TObject*)
{
    PageDisplay_SwapHeader();
}

void clPageDisplay::OnSelectAllClick(TObject*)
{
    PageDisplay_SelectAllLeds();
}

void clPageDisplay::OnReverseClick(TObject*)
{
    PageDisplay_CheckDirection();
}

void clPageDisplay::OnLedCheckClick(TObject* sender)
{
    PageDisplay_LedCheckClicked(sender);
}

void clPageDisplay::OnLedCountChange(TObject*)
{
    PageDisplay_LedCountChanged();
}

void clPageDisplay::OnBackgroundClick(TObject*)
{
    PageDisplay_CloseStripDropDowns();
}
