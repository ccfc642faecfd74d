#include "appmainutil.h"

#include "appinstanceutil.h"
#include "application.h"
#include "editmodefun.h"
#include "frmmain.h"
#include "mainuifun.h"
#include "strutil.h"
#include "winmsglistutil.h"

namespace {

std::string StoredCommandLine;
bool AlreadyRunning = false;
bool StartHidden = false;

constexpr char BootSwitch[] = "/boot";
// Before any language table: the system gave no reason.
constexpr wchar_t NoWindowText[] = L"The program's window could not be created.";
constexpr int NoWindowExitCode = 1;
constexpr AppInstanceKey ProductKey = { AppMain_InstanceLockName, AppMain_ApplicationClass, AppMain_Title };

std::string ToAnsi(const wchar_t* text)
{
    int bytes = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (bytes <= 1)
        return std::string();
    std::string ansi(size_t(bytes), '\0');
    WideCharToMultiByte(CP_ACP, 0, text, -1, &ansi[0], bytes, nullptr, nullptr);
    ansi.resize(size_t(bytes) - 1);
    return ansi;
}

int RunApplication()
{
    Application->Initialize();
    // Without it the program could not be found or closed by the setup programs.
    if (!Application->GetHandle()) {
        AppMain_ShowWindowError(Application->GetCreateError());
        return NoWindowExitCode;
    }
    TFormMain* form = nullptr;
    Application->CreateForm(form);
    Application->Run();
    const bool windowed = form->HandleAllocated();
    // Destroyed here, once the loop has ended, never inside a pump: its page
    // list frees the timers, the tray icon and the bridge while all is whole.
    delete form;
    return windowed ? 0 : NoWindowExitCode;
}

} // namespace

void AppMain_Start(const wchar_t* commandLine)
{
    StoredCommandLine = commandLine && *commandLine ? ToAnsi(commandLine) : std::string();
    if (AppMain_ActivatePrevInstance())
        return;
    AppMain_CheckBootSwitch();
    Application->SetTitle(AppMain_Title);
}

bool AppMain_ActivatePrevInstance()
{
    if (!AppInstance_HandOver(ProductKey, AppInstance_WaitBoundMs, AppMain_RestoreWindow))
        return false;
    AlreadyRunning = true;
    return true;
}

void AppMain_RestoreWindow(HWND window)
{
    // A bounded wait: a hung first copy must not hang the second one too.
    DWORD_PTR result = 0;
    SendMessageTimeoutW(
        window, WM_SYSCOMMAND, SC_RESTORE, 0, SMTO_ABORTIFHUNG, AppMain_RestoreTimeoutMs, &result);
    SetForegroundWindow(window);
}

void AppMain_CheckBootSwitch()
{
    if (AppMain_IsBootSwitch(StoredCommandLine))
        StartHidden = true;
}

bool AppMain_IsBootSwitch(const std::string& commandLine)
{
    // The whole command line, nothing split or trimmed.
    return !commandLine.empty() && lstrcmpiA(commandLine.c_str(), BootSwitch) == 0;
}

void AppMain_MarkStarted()
{
    AppInstance_MarkState(Application->GetHandle(), AppInstanceState::Started);
}

void AppMain_MarkClosing()
{
    AppInstance_MarkState(Application->GetHandle(), AppInstanceState::Closing);
}

std::wstring AppMain_FormatMsgWithTitle(int32_t id)
{
    const wchar_t* text = WinMsgList_GetText(id);
    if (!text)
        return std::wstring();
    return SysUtil_FormatTextW(text, AppMain_Title);
}

const std::string& AppMain_StoredCommandLine()
{
    return StoredCommandLine;
}

bool AppMain_AlreadyRunning()
{
    return AlreadyRunning;
}

bool AppMain_StartHidden()
{
    return StartHidden;
}

void AppMain_ShowWindowError(DWORD error)
{
    const std::wstring text = error ? MainUi_SystemErrorText(error) : std::wstring(NoWindowText);
    MainUi_ShowError(text.c_str());
}

int AppMain_Run(const wchar_t* commandLine)
{
    AppMain_Start(commandLine);
    if (AlreadyRunning)
        return 0;
    int code = 0;
    try {
        code = RunApplication();
    } catch (const Exception& e) {
        Application->ShowException(e);
    } catch (...) {
        Application->ShowException(Exception(L""));
    }
    // The window stays until the process ends: marked first, so that a copy
    // started now waits for the claim instead of restoring this one.
    AppMain_MarkClosing();
    AppInstance_ReleaseLock();
    return code;
}
