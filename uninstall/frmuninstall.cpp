/*
 * Builds the uninstaller's borderless window and makes the process's one page list, pointing the
 * list's frame at this form before Initialize builds the wizard on it. A list that cannot be made,
 * or an Initialize that returns false, ends the application. Destroying the form frees the list
 * and clears the global; closing is refused while the removal runs.
 */
#include "frmuninstall.h"

#include "application.h"
#include "cluninstallpagelist.h"
#include "uninstallpages.h"

#include <new>

namespace {
constexpr int kResourceClientWidth = 250;
constexpr int kResourceClientHeight = 140;
} // namespace

TFormUninstall::TFormUninstall(TComponent* owner)
    : TForm(owner)
{
    Name = L"FormUninstall";
    SetBorderStyle(bsNone);
    SetClientWidth(kResourceClientWidth);
    SetClientHeight(kResourceClientHeight);
    SetColor(clWhite);
    SetPosition(poScreenCenter);
    OnDestroy = MakeEvent<&TFormUninstall::FormDestroy>(this);
    OnClose = MakeEvent<&TFormUninstall::FormClose>(this);

    // Without the frame's form set first, Initialize would build the frame on no window.
    UninstallPageList = new (std::nothrow) clUninstallPageList();
    if (UninstallPageList)
        UninstallPageList->Frame.Form = this;
    if (!UninstallPageList || !UninstallPageList->Initialize())
        Application->Terminate();
}

void TFormUninstall::FormDestroy(TObject*)
{
    delete UninstallPageList;
    UninstallPageList = nullptr;
}

void TFormUninstall::FormClose(TObject*, TCloseAction& action)
{
    if (UninstallPageList && UninstallPageList->Running) {
        action = caNone;
        return;
    }
    // Alt+F4 or WM_CLOSE on the final page: the uninstall entry is gone, so the batch must still go.
    if (PageUninstallFinal)
        PageUninstallFinal_OnFormClose(PageUninstallFinal);
}
