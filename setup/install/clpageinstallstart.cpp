/*
 * Forwards the welcome page's Create, Show, Hide, UpdateTexts and its licence-link, Quit and
 * Install click handlers to the PageInstallStart_ functions with the page itself. The constructor
 * registers the page for PageInstallStart; the destructor unregisters it only while it is still
 * the registered one.
 */
#include "clpageinstallstart.h"

#include "pageinstallstartutil.h"

namespace {
clPageInstallStart* gPage = nullptr;
}

clPageInstallStart* PageInstallStart()
{
    return gPage;
}

clPageInstallStart::clPageInstallStart()
{
    gPage = this;
}

clPageInstallStart::~clPageInstallStart()
{
    if (gPage == this)
        gPage = nullptr;
}

bool clPageInstallStart::Create()
{
    return PageInstallStart_Create(this);
}

void clPageInstallStart::Show()
{
    PageInstallStart_Show(this);
}

void clPageInstallStart::Hide()
{
    PageInstallStart_Hide(this);
}

void clPageInstallStart::UpdateTexts()
{
    PageInstallStart_UpdateTexts(this);
}

void clPageInstallStart::OnLicenseLinkClick(TObject*)
{
    PageInstallStart_OnLicenseLinkClick(this);
}

void clPageInstallStart::OnQuitClick(TObject*)
{
    PageInstallStart_OnQuitClick(this);
}

void clPageInstallStart::OnInstallClick(TObject*)
{
    PageInstallStart_OnInstallClick(this);
}
