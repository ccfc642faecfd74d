/*
 * Forwards the licence page's four page methods to the PageLisence_ functions; construction
 * registers the page for PageLisence, and destruction clears that only while it is still this
 * page.
 */
#include "clpagelisence.h"

#include "pagelisenceutil.h"

namespace {
clPageLisence* gPage = nullptr;
}

clPageLisence* PageLisence()
{
    return gPage;
}

clPageLisence::clPageLisence()
{
    gPage = this;
}

clPageLisence::~clPageLisence()
{
    if (gPage == this)
        gPage = nullptr;
}

bool clPageLisence::Create()
{
    return PageLisence_Create(this);
}

void clPageLisence::Show()
{
    PageLisence_Show(this);
}

void clPageLisence::Hide()
{
    PageLisence_Hide(this);
}

void clPageLisence::UpdateTexts()
{
    PageLisence_UpdateTexts(this);
}
