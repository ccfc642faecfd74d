/*
 * Gives the final page its behaviour by forwarding Create, Show, Hide, UpdateTexts and the three
 * button handlers to the matching PageInstallFinal_ functions, each handed the page itself; the
 * newest constructed page is the one PageInstallFinal returns.
 */
#include "clpageinstallfinal.h"

#include "pageinstallfinalutil.h"

namespace {
clPageInstallFinal* gPage = nullptr;
}

clPageInstallFinal* PageInstallFinal()
{
    return gPage;
}

clPageInstallFinal::clPageInstallFinal()
{
    gPage = this;
}

clPageInstallFinal::~clPageInstallFinal()
{
    // Cleared only by its own page, so an older page's end leaves a newer one registered.
    if (gPage == this)
        gPage = nullptr;
}

bool clPageInstallFinal::Create()
{
    return PageInstallFinal_Create(this);
}

void clPageInstallFinal::Show()
{
    PageInstallFinal_Show(this);
}

void clPageInstallFinal::Hide()
{
    PageInstallFinal_Hide(this);
}

void clPageInstallFinal::UpdateTexts()
{
    PageInstallFinal_UpdateTexts(this);
}

void clPageInstallFinal::OnDoneClick(TObject*)
{
    PageInstallFinal_OnDoneClick(this);
}

void clPageInstallFinal::OnRebootNowClick(TObject*)
{
    PageInstallFinal_OnRebootNowClick(this);
}

void clPageInstallFinal::OnRebootLaterClick(TObject*)
{
    PageInstallFinal_OnRebootLaterClick(this);
}
