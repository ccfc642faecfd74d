/*
 * Sets up the borderless, screen-centred main form and creates the page list that builds its
 * content. The application is terminated if the list or its window cannot be made. Each message
 * goes first to the class library and then to the list. The form's destroy event frees the list.
 */
#include "frmmain.h"

#include "application.h"
#include "clmainpagelist.h"

#include <new>

namespace {

constexpr TColor FormColor = clWhite;
constexpr wchar_t FormFontName[] = L"MS Sans Serif";
constexpr int FormFontHeight = -12;

} // namespace

TFormMain::TFormMain(TComponent* owner)
    : TForm(owner)
{
    SetBorderStyle(bsNone);
    SetBorderIcons(0);
    SetCtl3D(false);
    SetPosition(poScreenCenter);
    SetColor(FormColor);
    GetFont()->SetName(FormFontName);
    GetFont()->SetHeight(FormFontHeight);
    OnDestroy = MakeEvent<&TFormMain::FormDestroy>(this);

    MainPageList = new (std::nothrow) clMainPageList();
    if (MainPageList)
        MainPageList->Form = this;
    if (!MainPageList || !MainPageList->Create())
        Application->Terminate();
}

void TFormMain::Dispatch(TMessage& message)
{
    TForm::Dispatch(message);
    if (!MainPageList)
        return;
    LRESULT result = 0;
    // The class library's result is replaced only when the list reports that it handled the
    // message.
    if (MainPageList->HandleMessage(message.Msg, message.WParam, message.LParam, result))
        message.Result = result;
}

void TFormMain::FormDestroy(TObject*)
{
    delete MainPageList;
    // Nulled so that Dispatch, MainUi_Form and MainUi_StartSequence see no list from now on.
    MainPageList = nullptr;
}
