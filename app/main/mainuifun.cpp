#include "mainuifun.h"

#include "application.h"
#include "appmainutil.h"
#include "appsetupiniutil.h"
#include "clmainpagelist.h"
#include "clpagedisplay.h"
#include "clpagezeplogo.h"
#include "formmainutil.h"
#include "formutil.h"
#include "framesettingsutil.h"
#include "frameverifydirectionutil.h"
#include "frmmain.h"
#include "functiondevicesutil.h"
#include "irelcomclient.h"
#include "ledstripkernelfun.h"
#include "maincomponentutil.h"
#include "mainpopupmaskutil.h"
#include "menubuttonsutil.h"
#include "msglangcreateutil.h"
#include "panelwaitingutil.h"
#include "resetsaveutil.h"
#include "strutil.h"
#include "sysaccessutil.h"
#include "sysversionutil.h"
#include "tclframemessage.h"
#include "tclmsgdialog.h"
#include "terminalmenuutil.h"
#include "traypopmenuutil.h"
#include "winmsgdialogfun.h"
#include "winmsglistutil.h"

#include <cstdlib>
#include <ctime>
#include <new>

namespace {

// No language table exists yet when the first steps fail.
constexpr wchar_t MemoryAllocationFailed[] = L"Memory allocation failed.";
constexpr int32_t MsgInitFailed = 20011;
constexpr int32_t MsgNotSupported = 20012;
constexpr wchar_t ThisWindowsVersion[] = L"This Windows version";

// The saved language is used only as what a code can be: three letters.
bool IsLanguageCode(const std::string& code)
{
    if (code.size() != 3)
        return false;
    for (char c : code)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
            return false;
    return true;
}

bool LoadLanguageTables()
{
    return MsgLangCreate_LoadTables();
}

bool CreateMsgDialog()
{
    return MainComponent_CreateMsgDialog();
}

bool CreateCommonParts()
{
    return FormMain_CreateCommonPartsOnForm();
}

bool CreatePages()
{
    return FormMain_CreatePages();
}

bool CenterForm()
{
    Form_CenterOnWorkArea(MainPageList->Form);
    return true;
}

bool StartDevicesAndEngine()
{
    MainUi_InstallHooks();
    return FunctionDevices_Start(MainPageList->Form->GetHandle()) && LedStripKernel_Init();
}

bool ShowFirstPage()
{
    MainPageList->UpdateTexts();
    MainUi_SelectFirstPage();
    return MainUi_CheckWindowsVersion();
}

bool StartServiceBridge()
{
    return IrelCom_Start();
}

// One row of the start sequence: the progress shown, the step, and what a
// failure shows (0: the step shows its own message; -1: the fixed English text).
struct StartStep {
    int32_t Progress;
    bool (*Run)();
    int32_t FailureMessage;
};

constexpr int32_t OwnMessage = 0;
constexpr int32_t FixedEnglish = -1;

const StartStep StartSteps[] = {
    { 10, LoadLanguageTables, FixedEnglish },
    { 15, CreateMsgDialog, MsgInitFailed },
    { 20, MainUi_ApplySavedLanguage, MsgInitFailed },
    { 25, CreateCommonParts, MsgInitFailed },
    { 35, CreatePages, MsgInitFailed },
    { 40, MainUi_CreateFrames, MsgInitFailed },
    { 50, CenterForm, MsgInitFailed },
    { 60, MainUi_CreateTimers, MsgInitFailed },
    { 70, StartDevicesAndEngine, MsgInitFailed },
    { 75, TrayPopMenu_CreateMenu, MsgInitFailed },
    { 80, TrayPopMenu_CreateTrayIcon, MsgInitFailed },
    { 85, ShowFirstPage, OwnMessage },
    { 90, StartServiceBridge, MsgInitFailed },
    { 95, MainUi_MarkStarted, MsgInitFailed },
};

// The window takes no mouse or keyboard input while the start builds it: the
// controls made by the steps stand above the waiting panel, and a RESET
// clicked there would delete Terminal.ini before any terminal is listed
// (measured: so it did, and Minimize minimised the window).
class InputBlocked {
public:
    explicit InputBlocked(HWND window)
        : Window(window)
    {
        EnableWindow(Window, FALSE);
    }
    ~InputBlocked()
    {
        if (IsWindow(Window))
            EnableWindow(Window, TRUE);
    }
    InputBlocked(const InputBlocked&) = delete;
    InputBlocked& operator=(const InputBlocked&) = delete;

private:
    HWND Window;
};

void FailStep(const StartStep& step)
{
    if (step.FailureMessage == FixedEnglish)
        MainUi_ShowError(MemoryAllocationFailed);
    else if (step.FailureMessage != OwnMessage)
        MainUi_ShowMessage(step.FailureMessage);
    if (!MainUi_Terminating())
        MainPageList->Form->Close();
}

void FinishStart()
{
    PanelWaiting_Hide();
    if (MainUi_Terminating())
        return;
    MainUi_StartMainTimer();
    if (AppMain_StartHidden())
        MainUi_HideToTray();
    TFormMain* form = MainPageList->Form;
    form->OnClose = MakeEvent<&clMainPageList::OnFormClose>(MainPageList);
    form->OnResize = MakeEvent<&clMainPageList::OnFormResize>(MainPageList);
    LedStripKernel_StartCapture();
    MainUi_StartDeviceTimer();
    // Last: a copy started meanwhile sends its restore only now, so that it
    // is not undone by the hide of a "/boot" start.
    AppMain_MarkStarted();
}

} // namespace

bool MainUi_ApplySavedLanguage()
{
    std::string code = AppSetupIni_ReadLang();
    if (IsLanguageCode(code))
        WinMsgList_SelectByCode(code.c_str());
    return true;
}

void MainUi_ProcessSetup()
{
    srand(static_cast<unsigned>(time(nullptr)));
    SetErrorMode(SEM_FAILCRITICALERRORS);
    SysUtil_EnableAllPrivileges();
    SysUtil_DetectWindowsVersion();
    TrayPopMenu_ClearGlobals();
    AppSetupIni_CreateFolders();
}

bool MainUi_CreateWindow()
{
    TFormMain* form = MainPageList->Form;
    // Never activated without its window, the form would never start the
    // program, and the loop would wait for good.
    if (!form->GetHandle()) {
        AppMain_ShowWindowError(GetLastError());
        return false;
    }
    if (!FormMain_Setup() || !MainPopupMask_Create(form) || !PanelWaiting_Create(form)) {
        MainUi_ShowError(MemoryAllocationFailed);
        return false;
    }
    PanelWaiting_Show();
    form->OnActivate = MakeEvent<&clMainPageList::OnFormActivate>(MainPageList);
    return true;
}

void MainUi_StartSequence()
{
    if (!MainPageList)
        return;
    // Once only: the pumps below activate the form again.
    MainPageList->Form->OnActivate = TNotifyEvent();
    InputBlocked blocked(MainPageList->Form->GetHandle());
    Application->ProcessMessages();
    for (const StartStep& step : StartSteps) {
        PanelWaiting_SetProgress(step.Progress);
        // A close that arrived in a pump ends the sequence: the loop ends
        // once this handler returns, and the form is destroyed only then.
        if (MainUi_Terminating())
            return;
        if (!step.Run()) {
            FailStep(step);
            return;
        }
        if (MainUi_Terminating())
            return;
    }
    PanelWaiting_SetProgress(100);
    if (MainUi_Terminating())
        return;
    FinishStart();
}

void MainUi_OpenSettings()
{
    FrameSettings_Open();
}

bool MainUi_CreateFrames()
{
    TFormMain* form = MainPageList->Form;
    return FrameSettings_Create(form) && FrameVerifyDirection_Create(form) && TclFrameMessage_Create();
}

void MainUi_SelectFirstPage()
{
    MenuButtons_Select(0);
    TerminalMenu_Refresh();
}

bool MainUi_CheckWindowsVersion()
{
    if (!TclMsgDialog_IsSupportedWindows()) {
        std::wstring text = SysUtil_FormatTextW2(
            WinMsgList_GetText(MsgNotSupported), AppMain_Title, SysUtil_GetWindowsVersionName().c_str());
        MainUi_ShowError(text.c_str());
        return false;
    }
    if (!TclMsgDialog_IsSupportedBuild()) {
        std::wstring text
            = SysUtil_FormatTextW2(WinMsgList_GetText(MsgNotSupported), AppMain_Title, ThisWindowsVersion);
        MainUi_ShowError(text.c_str());
        return false;
    }
    return true;
}

void MainUi_ApplyLanguage()
{
    TFormMain* form = MainPageList ? MainPageList->Form : nullptr;
    if (!form)
        return;
    form->GetFont()->SetCharset(MsgLangCreate_GetCharset());
    const wchar_t* fontName = MsgLangCreate_GetCurrentFontName();
    if (fontName && *fontName)
        form->GetFont()->SetName(fontName);
    SysLocale.MiddleEast = false;
    Application->SetBiDiMode(bdLeftToRight);
    form->SetBiDiMode(bdLeftToRight);
    TrayPopMenu_UpdateTexts();
    FormMain_UpdateTexts();
    FrameVerifyDirection_RefreshTexts();
    TclFrameMessage_RefreshText();
}

void MainUi_ShowError(const wchar_t* text)
{
    WinMsgDialog_ShowError(text ? text : L"");
}

void MainUi_ShowMessage(int32_t id)
{
    MainUi_ShowError(WinMsgList_GetText(id));
}

bool MainUi_Terminating()
{
    return Application->GetTerminated();
}
