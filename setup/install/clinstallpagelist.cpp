/*
 * Builds and runs the installer's wizard: a global page-list pointer with helpers that the pages
 * use for texts, fonts, button captions and switching, and the clInstallPageList class itself.
 * Initialize works in a fixed order: language tables first, since without them only the system's
 * box can report; then the message dialog and window; then the Windows check; then the step
 * indicators and the five pages; then the texts; and last the start page. Each failure shows its
 * own message and returns false. SetActivePage keeps the step indicators in line with the page
 * shown and refuses a switch while the list is busy.
 */
#include "clinstallpagelist.h"

#include "appinstallutil.h"
#include "application.h"
#include "clpageinstallfinal.h"
#include "clpageinstalloptions.h"
#include "clpageinstallprogress.h"
#include "clpageinstallstart.h"
#include "clpagelisence.h"
#include "msglangcreateutil.h"
#include "setupcomponentutil.h"
#include "setupmsgdialogutil.h"
#include "strutil.h"
#include "sysversionutil.h"
#include "tclmsgdialog.h"
#include "winmsgdialogfun.h"
#include "winmsglistutil.h"

#include <new>

namespace {
constexpr int kStepCount = 3;
constexpr int kUnsupportedText = 20012;
constexpr wchar_t kNewerWindowsName[] = L"This Windows version";
constexpr char kNoTablesText[] = "Allocated memory fail !";

constexpr int kStartStep = 1;
constexpr int kProgressStep = 2;
constexpr int kFinalStep = 3;

clInstallPageList* gPageList = nullptr;

// Before any language table exists there is no message dialog either: the
// system's box shows the fixed text.
void ShowNoTablesError()
{
    // The fixed ANSI text is widened for the system box, under the application's title.
    std::wstring title = Application->GetTitle();
    MessageBoxW(nullptr, StrUtil_AnsiToWide(kNoTablesText).c_str(), title.c_str(), MB_OK | MB_ICONERROR);
}

bool BuildWindow(clInstallPageList* list)
{
    WinMsgDialog_SetForm(SetupMsgDialog_FormUnit());
    // The dialog form is set before the dialog is created, and the form must exist before it is
    // set up and the frame is made; && stops at the first failure.
    return WinMsgDialog_Create() && list->Frame.Form && SetupComponent_SetupForm(list->Frame.Form)
        && list->CreateFrame();
}

template <typename Page> bool AddStepPage(clInstallPageList* list, int32_t step)
{
    // A failed allocation returns null rather than throwing, so memory failure comes back as
    // false; the step is set only once the list has accepted the page.
    Page* page = new (std::nothrow) Page();
    if (!page || !list->AddPage(page))
        return false;
    page->Step = step;
    return true;
}
} // namespace

clInstallPageList* InstallPageList()
{
    return gPageList;
}

void InstallPageList_Set(clInstallPageList* list)
{
    gPageList = list;
}

SetupFrame* InstallPageList_Frame()
{
    return gPageList ? &gPageList->Frame : nullptr;
}

bool InstallPageList_Switch(clCustomPage* page)
{
    return gPageList && page && gPageList->SetActivePage(page);
}

void InstallPageList_ClearBusy()
{
    if (gPageList)
        gPageList->Busy = 0;
}

std::wstring InstallPageList_Text(int32_t id)
{
    const wchar_t* text = WinMsgList_GetText(id);
    // A missing id gives an empty string, so callers can build captions without checking for null.
    return text ? text : L"";
}

void InstallPageList_TakeFormFont(TLabel* label)
{
    SetupFrame* frame = InstallPageList_Frame();
    if (!label || !frame || !frame->Form)
        return;
    const TFont* font = frame->Form->GetFont();
    label->GetFont()->SetCharset(font->GetCharset());
    label->GetFont()->SetName(font->GetName());
}

void InstallPageList_SetButtonText(TclBoxCaptionButton* button, int32_t id)
{
    if (button)
        button->SetCaption(InstallPageList_Text(id));
}

std::wstring InstallPageList_UnsupportedText(
    bool supportedWindows, bool supportedBuild, const std::wstring& versionName)
{
    // When Windows is supported but its build is not, the fixed name "This Windows version" is
    // used; otherwise the system's own version name. Either fills the table's format together with
    // the product title.
    if (supportedWindows && supportedBuild)
        return {};
    const wchar_t* format = WinMsgList_GetText(kUnsupportedText);
    const wchar_t* name = supportedWindows ? kNewerWindowsName : versionName.c_str();
    return SysUtil_FormatTextW2(format, kSetupProductTitle, name);
}

clInstallPageList::clInstallPageList()
{
    // Runs when the list is constructed, before Initialize and any system check.
    AppInstall_PrepareProcess();
    SetupButtons_InitFrame(&Frame);
}

clInstallPageList::~clInstallPageList()
{
    // The badges belong to the form; the record is the list's.
    StepIndicators_Free(StepIndicators);
    StepIndicators = nullptr;
}

bool clInstallPageList::Initialize()
{
    // Every later step shows texts from the tables, so loading them comes first.
    if (!MsgLangCreate_LoadTables()) {
        ShowNoTablesError();
        return false;
    }
    if (!BuildWindow(this)) {
        SetupComponent_ShowMemoryError();
        return false;
    }
    // Runs only after BuildWindow, which creates the dialog that WinMsgDialog_ShowError uses.
    if (!CheckSystem())
        return false;
    if (!CreatePages() || !SetupComponent_AfterCreatePages()) {
        SetupComponent_ShowMemoryError();
        return false;
    }
    // Texts are applied once every page exists, so each page gets the current language before the
    // start page is shown.
    UpdateTexts();
    SetActivePage(PageInstallStart());
    return true;
}

bool clInstallPageList::CreateFrame()
{
    if (!SetupComponent_CreateFrame(&Frame, Frame.Form))
        return false;
    SetupComponent_PlaceStartPicture(&Frame, kSetupStartPictureLeftInstall);
    // The start-up goes on without the product image.
    ProductImage = SetupComponent_CreateProductImage(Frame.Form);
    return true;
}

bool clInstallPageList::CheckSystem()
{
    std::wstring text = InstallPageList_UnsupportedText(
        TclMsgDialog_IsSupportedWindows(), TclMsgDialog_IsSupportedBuild(), SysUtil_GetWindowsVersionName());
    if (text.empty())
        return true;
    WinMsgDialog_ShowError(text.c_str());
    return false;
}

bool clInstallPageList::CreatePages()
{
    // The indicators are created before the pages, whose step numbers SetActivePage passes to
    // StepIndicators_Select; the options and licence pages get step 0.
    if (!(StepIndicators = SetupComponent_CreateStepIndicators(Frame.Form, kStepCount)))
        return false;
    return AddStepPage<clPageInstallStart>(this, kStartStep) && AddStepPage<clPageInstallOptions>(this, 0)
        && AddStepPage<clPageLisence>(this, 0) && AddStepPage<clPageInstallProgress>(this, kProgressStep)
        && AddStepPage<clPageInstallFinal>(this, kFinalStep);
}

void clInstallPageList::UpdateTexts()
{
    // The buttons take the current charset and font before the base class updates the pages'
    // texts; layout and placement follow the texts.
    SetupButtons_ApplyLanguage(&Frame, MsgLangCreate_GetCharset(), MsgLangCreate_GetCurrentFontName());
    clCustomPageList::UpdateTexts();
    SetupButtons_Layout(&Frame);
    if (Frame.VersionLabel)
        Frame.VersionLabel->SetLeft(kSetupVersionLeft);
    if (ProductImage)
        ProductImage->SetLeft(kSetupProductImageLeft);
    if (StepIndicators)
        StepIndicators_Layout(StepIndicators, kSetupStepIndicatorsLeft);
}

bool clInstallPageList::SetActivePage(clCustomPage* page)
{
    // A switch the base refuses must not move the indicators either.
    if (Busy && page != ActivePage)
        return false;
    // The indicators are moved before the base switch, and a null page leaves them as they are.
    if (StepIndicators && page)
        StepIndicators_Select(StepIndicators, page->Step);
    return clCustomPageList::SetActivePage(page);
}
