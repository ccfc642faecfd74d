/*
 * Passes the settings frame's destruction and its clicks on to framesettingsutil functions, which
 * hold its behaviour. The destructor tells that module the frame is gone, and the background click
 * closes the language list.
 */
#include "tclframesettings.h"

#include "framesettingsutil.h"

TclFrameSettings::~TclFrameSettings()
{
    FrameSettings_FrameDestroyed(this);
}

void TclFrameSettings::OnCloseClick(TObject*)
{
    FrameSettings_CloseClicked();
}
void TclFrameSettings::OnManualClick(TObject*)
{
    FrameSettings_ManualClicked();
}
void TclFrameSettings::OnLanguageChange(TObject*)
{
    FrameSettings_OnLanguageChange();
}
void TclFrameSettings::OnKovaSiteClick(TObject*)
{
    FrameSettings_OpenKovaSite();
}
void TclFrameSettings::OnIrelSiteClick(TObject*)
{
    FrameSettings_OpenIrelSite();
}
void TclFrameSettings::OnBackgroundClick(TObject*)
{
    FrameSettings_CloseLanguageList();
}
