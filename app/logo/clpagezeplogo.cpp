#include "clpagezeplogo.h"

#include "clmainpagelist.h"
#include "frmmain.h"
#include "pagezeplogoutil.h"

clPageZepLogo* PageZepLogo = nullptr;

bool clPageZepLogo::Create()
{
    return MainPageList && PageZepLogo_CreateOnce(this, MainPageList->Form);
}

void clPageZepLogo::Show() { PageZepLogo_Show(); }
void clPageZepLogo::Hide() { PageZepLogo_Hide(); }
void clPageZepLogo::UpdateTexts() { PageZepLogo_UpdateTexts(); }
void clPageZepLogo::OnEffectClick(TObject* sender) { PageZepLogo_OnEffectClick(sender); }
void clPageZepLogo::OnColorClick(TObject* sender) { PageZepLogo_OnColorClick(sender); }
