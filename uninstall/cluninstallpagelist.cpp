#include "cluninstallpagelist.h"

#include "appuninstallutil.h"
#include "msglangcreateutil.h"
#include "settingsfolderutil.h"
#include "setupcomponentutil.h"
#include "setupmsgdialogutil.h"
#include "sysaccessutil.h"
#include "sysversionutil.h"
#include "uninstallpages.h"
#include "winmsgdialogfun.h"
#include "winmsglistutil.h"

#include <new>

clUninstallPageList* UninstallPageList = nullptr;

namespace {

constexpr int kStepCount = 3;
constexpr char kTablesFailedText[] = "Allocated memory fail !";

// Made, added (the framework builds and hides it) and numbered; false when
// it cannot be made or built.
template <typename Page> bool AddStepPage(clUninstallPageList* list, Page*& variable, int32_t step)
{
    variable = new (std::nothrow) Page();
    if (!variable || !list->AddPage(variable))
        return false;
    variable->Step = step;
    return true;
}

void SelectLanguageOfSettings()
{
    // Elevated, in a folder users may write: read through the held folders,
    // and a refused link or any failure keeps the system's language.
    PinnedFolderChain chain;
    std::string code;
    if (SettingsFolder_Pin(chain, false)
        || SettingsFolder_ReadIniString(chain, kSettingsFolderMainIni, "General", "Lang", &code))
        return;
    // No table of that code keeps the one chosen by the system language.
    if (!code.empty())
        WinMsgList_SelectByCode(code.c_str());
}

} // namespace

clUninstallPageList::clUninstallPageList()
{
    SysUtil_DetectWindowsVersion();
    SetErrorMode(SEM_FAILCRITICALERRORS);
    SetupButtons_InitFrame(&Frame);
    SysUtil_EnableAllPrivileges();
}

clUninstallPageList::~clUninstallPageList()
{
    StepIndicators_Free(Steps);
    Steps = nullptr;
    // The base destructor deletes the pages.
    PageUninstallStart = nullptr;
    PageUninstallProgress = nullptr;
    PageUninstallFinal = nullptr;
}

bool clUninstallPageList::CreateFrame()
{
    if (!SetupComponent_CreateFrame(&Frame, Frame.Form))
        return false;
    SetupComponent_PlaceStartPicture(&Frame, kSetupStartPictureLeftUninstall);
    ProductImage = SetupComponent_CreateProductImage(Frame.Form);
    return true;
}

bool clUninstallPageList::CreatePages()
{
    Steps = SetupComponent_CreateStepIndicators(Frame.Form, kStepCount);
    if (!Steps)
        return false;
    return AddStepPage(this, PageUninstallStart, 1) && AddStepPage(this, PageUninstallProgress, 2)
        && AddStepPage(this, PageUninstallFinal, 3);
}

bool clUninstallPageList::Initialize()
{
    if (AppUninstall_RunSilent())
        return false;
    if (!MsgLangCreate_LoadTables()) {
        // No dialog exists yet, and no table to take a text from.
        MessageBoxA(nullptr, kTablesFailedText, kUninstallTitle, MB_OK | MB_ICONERROR);
        return false;
    }
    SelectLanguageOfSettings();
    WinMsgDialog_SetForm(SetupMsgDialog_FormUnit());
    if (!WinMsgDialog_Create() || !SetupComponent_SetupForm(Frame.Form) || !CreateFrame() || !CreatePages()
        || !SetupComponent_AfterCreatePages()) {
        SetupComponent_ShowMemoryError();
        return false;
    }
    UpdateTexts();
    SetActivePage(PageUninstallStart);
    return true;
}

void clUninstallPageList::UpdateTexts()
{
    const wchar_t* fontName = MsgLangCreate_GetCurrentFontName();
    SetupButtons_ApplyLanguage(&Frame, MsgLangCreate_GetCharset(), fontName ? fontName : L"");
    clCustomPageList::UpdateTexts();
    SetupButtons_Layout(&Frame);
    if (Frame.VersionLabel)
        Frame.VersionLabel->SetLeft(kSetupVersionLeft);
    if (ProductImage)
        ProductImage->SetLeft(kSetupProductImageLeft);
    if (Steps)
        StepIndicators_Layout(Steps, kSetupStepIndicatorsLeft);
}

bool clUninstallPageList::SetActivePage(clCustomPage* page)
{
    if (Steps && page)
        StepIndicators_Select(Steps, page->Step);
    return clCustomPageList::SetActivePage(page);
}
