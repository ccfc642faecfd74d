#include "clcustompage.h"

bool clCustomPageList::AddPage(clCustomPage* page)
{
    if (!page)
        return false;
    Append(page);
    page->Owner = this;
    if (!page->Create())
        return false;
    page->Hide();
    return true;
}

bool clCustomPageList::SetActivePage(clCustomPage* page)
{
    if (page == ActivePage)
        return true;
    if (Busy)
        return false;
    Busy = 1;
    if (ActivePage)
        ActivePage->Hide();
    ActivePage = page;
    if (page) {
        page->UpdateTexts();
        page->Show();
    }
    // A page that moved on from inside its Show cleared Busy itself; clearing
    // it again here is what the nested switch expects.
    Busy = 0;
    return true;
}

void clCustomPageList::UpdateTexts()
{
    if (ActivePage)
        ActivePage->UpdateTexts();
}

void clCustomPageList::Lock()
{
    if (ActivePage)
        ActivePage->Lock();
}

void clCustomPageList::Unlock()
{
    if (ActivePage)
        ActivePage->Unlock();
}

void clCustomPageList::Tick()
{
    if (ActivePage)
        ActivePage->Tick();
}
