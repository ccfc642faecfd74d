/*
 * Forwards the progress page's Create, Show, Hide and UpdateTexts to the PageInstallProgress_
 * functions with the page itself; the constructor registers the page for PageInstallProgress, and
 * the destructor unregisters it only while it is still the registered one.
 */
#include "clpageinstallprogress.h"

#include "pageinstallprogressutil.h"

namespace {
clPageInstallProgress* gPage = nullptr;
}

clPageInstallProgress* PageInstallProgress()
{
    return gPage;
}

clPageInstallProgress::clPageInstallProgress()
{
    gPage = this;
}

clPageInstallProgress::~clPageInstallProgress()
{
    if (gPage == this)
        gPage = nullptr;
}

bool clPageInstallProgress::Create()
{
    return PageInstallProgress_Create(this);
}

void clPageInstallProgress::Show()
{
    PageInstallProgress_Show(this);
}

void clPageInstallProgress::Hide()
{
    PageInstallProgress_Hide(this);
}

void clPageInstallProgress::UpdateTexts()
{
    PageInstallProgress_UpdateTexts(this);
}
