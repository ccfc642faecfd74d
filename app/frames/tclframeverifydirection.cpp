/*
 * Passes the direction check frame's destruction and its OK and two option clicks on to
 * frameverifydirectionutil functions, which hold the frame's behaviour.
 */
#include "tclframeverifydirection.h"

#include "frameverifydirectionutil.h"

TclFrameVerifyDirection::~TclFrameVerifyDirection()
{
    FrameVerifyDirection_FrameDestroyed(this);
}

void TclFrameVerifyDirection::OnOkClick(TObject*)
{
    FrameVerifyDirection_OkClicked();
}
void TclFrameVerifyDirection::OnFirstOptionClick(TObject*)
{
    FrameVerifyDirection_FirstClicked();
}
void TclFrameVerifyDirection::OnSecondOptionClick(TObject*)
{
    FrameVerifyDirection_SecondClicked();
}
