/*
 * Builds the installer's borderless form and ties the page list's life to it. The constructor
 * creates and registers the page list and terminates the application when it is missing or
 * Initialize fails; FormDestroy unregisters and deletes it.
 */
#include "forminstall.h"

#include "application.h"
#include "clinstallpagelist.h"
#include "installprocessutil.h"

#include <new>

namespace {
constexpr int kFormFontHeight = -12;
}

TFormInstall::TFormInstall(TComponent* owner)
    : TForm(owner)
{
    SetBorderStyle(bsNone);
    SetBorderIcons(0);
    SetColor(clWhite);
    GetFont()->SetName(L"Arial");
    GetFont()->SetHeight(kFormFontHeight);
    GetFont()->SetColor(clWhite);
    SetPosition(poScreenCenter);
    OnDestroy = MakeEvent<&TFormInstall::FormDestroy>(this);
    OnClose = MakeEvent<&TFormInstall::FormClose>(this);

    auto* list = new (std::nothrow) clInstallPageList();
    // Set even when null, so InstallPageList reports no list.
    InstallPageList_Set(list);
    if (list)
        list->Frame.Form = this;
    // Without a wizard there is nothing to show: the loop ends at its first turn.
    if (!list || !list->Initialize())
        Application->Terminate();
}

void TFormInstall::FormDestroy(TObject*)
{
    clInstallPageList* list = InstallPageList();
    if (!list)
        return;
    // Unregistered before deletion, so code reached from the list's destructor finds no list.
    InstallPageList_Set(nullptr);
    delete list;
}

void TFormInstall::FormClose(TObject*, TCloseAction& action)
{
    // caNone keeps the form open; closes are refused for as long as InstallProcess_IsRunning is
    // true.
    if (InstallProcess_IsRunning())
        action = caNone;
}
