/*
 * Forwards the options page's Create, Show, Hide and UpdateTexts to the PageInstallOptions_
 * functions with the page itself; the constructor registers the page for PageInstallOptions, and
 * the destructor unregisters it only while it is still the registered one.
 */
#include "clpageinstalloptions.h"

#include "pageinstalloptionsutil.h"

namespace {
clPageInstallOptions* gPage = nullptr;
}

clPageInstallOptions* PageInstallOptions()
{
    return gPage;
}

clPageInstallOptions::clPageInstallOptions()
{
    gPage = this;
}

clPageInstallOptions::~clPageInstallOptions()
{
    if (gPage == this)
        gPage = nullptr;
}

bool clPageInstallOptions::Create()
{
    return PageInstallOptions_Create(this);
}

void clPageInstallOptions::Show()
{
    PageInstallOptions_Show(this);
}

void clPageInstallOptions::Hide()
{
    PageInstallOptions_Hide(this);
}

void clPageInstallOptions::UpdateTexts()
{
    PageInstallOptions_UpdateTexts(this);
}
