#include "bcsetuputil.h"

#include "application.h"

namespace {

const char kAppWindowClass[] = "TApplication";
constexpr int kCloseWaitSteps = 20;
constexpr DWORD kCloseWaitStepMs = 50;

} // namespace

HWND BcSetup_FindAppWindow(const char* title)
{
    return FindWindowA(kAppWindowClass, title);
}

bool BcSetup_ActivateAppWindow(const char* title)
{
    HWND window = BcSetup_FindAppWindow(title);
    if (!window)
        return false;
    if (IsIconic(window))
        ShowWindowAsync(window, SW_RESTORE);
    SetForegroundWindow(window);
    return true;
}

bool BcSetup_CloseAppWindow(const char* title)
{
    HWND window = BcSetup_FindAppWindow(title);
    if (!window)
        return true;
    // Asynchronous: a hung window must not stop the setup here either.
    if (IsIconic(window))
        ShowWindowAsync(window, SW_RESTORE);
    // A plain send would wait forever for a hung window; SMTO_ABORTIFHUNG
    // returns at once once the system sees it as hung (after about 5 s without
    // taking messages, also under Wine: measured).
    DWORD_PTR answer = 0;
    SendMessageTimeoutW(
        window, WM_CLOSE, 0, 0, SMTO_NORMAL | SMTO_ABORTIFHUNG, kSetupCloseSendTimeoutMs, &answer);
    for (int i = 0; i < kCloseWaitSteps; ++i) {
        Application->ProcessMessages();
        Sleep(kCloseWaitStepMs);
    }
    return false;
}
