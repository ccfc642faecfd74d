/*
 * Connects the logo page object to the pagezeplogoutil functions. Create fails while the main
 * window has no page list; otherwise it builds the controls once on the main form. The other
 * methods pass straight through.
 */
#include "clpagezeplogo.h"

#include "forms.h"
#include "mainwindowcalls.h"
#include "pagezeplogoutil.h"

clPageZepLogo* PageZepLogo = nullptr;

bool clPageZepLogo::Create()
{
    return MainUi_Pages() && PageZepLogo_CreateOnce(this, MainUi_Form());
}

void clPageZepLogo::Show()
{
    PageZepLogo_Show();
}
void clPageZepLogo::Hide()
{
    PageZepLogo_Hide();
}
void clPageZepLogo::UpdateTexts()
{
    PageZepLogo_UpdateTexts();
}
void clPageZepLogo::OnEffectClick(TObject* sender)
{
    PageZepLogo_OnEffectClick(sender);
}
void clPageZepLogo::OnColorClick(TObject* sender)
{
    PageZepLogo_OnColorClick(sender);
}
