/*
 * Builds the main window's frame in code. Setup gives the form its colours, font, caption and
 * fixed client size, removes the caption bar, extends the glass frame, and adds a stretched
 * background picture with a grey rule and a drag bar. CreateCommonParts then adds the title
 * buttons, page tabs, terminal tabs and RESET/SAVE, and CreatePages adds the pages. Every function
 * that reads MainPageList may run only after TFormMain has made the list and set its Form.
 */
#include "formmainutil.h"

#include "bccomponentutil.h"
#include "clmainpagelist.h"
#include "clpagedisplay.h"
#include "clpagezeplogo.h"
#include "formmoveutil.h"
#include "formutil.h"
#include "frmmain.h"
#include "imagecontrol.h"
#include "maincomponentutil.h"
#include "menubuttonsutil.h"
#include "pagedisplayutil.h"
#include "resetsaveutil.h"
#include "terminalmenuutil.h"
#include "titlebuttonsutil.h"

#include <new>

namespace {

constexpr TColor FormColor = 0x0E0E0E;
constexpr TColor FormFontColor = 0x2C0ACF;
constexpr int FormFontHeight = -14;
constexpr wchar_t FormCaption[] = L"RIMO";
constexpr int ClientWidth = FormMain_ClientWidth;
constexpr int ClientHeight = FormMain_ClientHeight;
constexpr int GlassMargin = 5;
constexpr int BackgroundPicture = 21400;
constexpr int RuleTop = 92;
constexpr int RuleLeft = 24;
constexpr int RuleWidth = 872;
constexpr TColor RuleColor = 0x808080;
constexpr int DragBarHeight = 60;

// Allocated on the first background build and kept for the process. A later call reuses the
// record.
struct FormMainPartsRecord {
    TImage* Background = nullptr;
    TShape* Rule = nullptr;
};

FormMainPartsRecord* Parts = nullptr;

// Uses nothrow new, so running out of memory gives false, as does a list that refuses the page,
// instead of an exception.
template <typename Page> bool AddPage(Page*& page)
{
    page = new (std::nothrow) Page();
    return page && MainPageList->AddPage(page);
}

} // namespace

bool FormMain_Setup()
{
    TForm* form = MainPageList->Form;
    form->SetDoubleBuffered(true);
    form->SetCtl3D(false);
    form->SetColor(FormColor);
    form->GetFont()->SetColor(FormFontColor);
    form->GetFont()->SetHeight(FormFontHeight);
    form->SetCaption(FormCaption);
    form->SetClientWidth(ClientWidth);
    form->SetClientHeight(ClientHeight);
    Form_RemoveCaption(form);
    FormMain_ExtendGlass(form);
    // On failure the drag bar is not made, and MainUi_CreateWindow reports false as a memory
    // failure.
    if (!FormMain_CreateBackground(form))
        return false;
    FormMain_CreateDragBar(form, ClientWidth, DragBarHeight);
    return true;
}

void FormMain_ExtendGlass(TForm* form)
{
    form->GlassFrame.SetTop(GlassMargin);
    form->GlassFrame.SetLeft(GlassMargin);
    form->GlassFrame.SetRight(GlassMargin);
    form->GlassFrame.SetBottom(GlassMargin);
    form->GlassFrame.SetEnabled(true);
}

TImage* FormMain_Background()
{
    return Parts ? Parts->Background : nullptr;
}

bool FormMain_CreateBackground(TForm* form)
{
    if (!Parts)
        Parts = new (std::nothrow) FormMainPartsRecord();
    if (!Parts)
        return false;
    Parts->Background = MainComponent_NewHiddenImage(form, BackgroundPicture);
    if (!Parts->Background)
        return false;
    Parts->Background->SetAutoSize(false);
    Parts->Background->SetStretch(true);
    // Stretched over the whole 920 by 743 client area, whatever the picture's own size.
    Parts->Background->SetBounds(0, 0, ClientWidth, ClientHeight);
    Parts->Background->Show();
    Parts->Rule = BcComponent_CreateLineShape(form, RuleTop, RuleLeft, RuleWidth, RuleColor);
    return Parts->Rule != nullptr;
}

void FormMain_CreateDragBar(TForm* form, int width, int height)
{
    FormMove_Create(form, width, height);
}

bool FormMain_CreateCommonParts(TForm* form)
{
    // The && chain stops at the first part that fails. The RESET and SAVE closures carry
    // MainPageList as their data, so it must exist here.
    return FormMain_CreateTitleButtons(form) && MenuButtons_Create() && TerminalMenu_Create()
        && FormMain_CreateResetSave(form, MakeEvent<&clMainPageList::OnResetButtonClick>(MainPageList),
            MakeEvent<&clMainPageList::OnSaveButtonClick>(MainPageList));
}

bool FormMain_CreateCommonPartsOnForm()
{
    return FormMain_CreateCommonParts(MainPageList->Form);
}

void FormMain_UpdateCommonTexts()
{
    FormMain_UpdateTitleTexts();
    MenuButtons_UpdateTexts();
    TerminalMenu_UpdateTexts();
    FormMain_UpdateResetSaveTexts();
}

void FormMain_UpdateTexts()
{
    // Called from MainUi_ApplyLanguage on each language change.
    FormMain_UpdateCommonTexts();
}

bool FormMain_CreatePages()
{
    return PageDisplay_New() && AddPage(PageZepLogo);
}

// Empty hooks: the page list calls them only on its first lock and its last unlock.
void FormMain_OnLock() { }

void FormMain_OnUnlock() { }
