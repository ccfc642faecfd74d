#include "editmodefun.h"

#include "irelterminallist.h"
#include "ledstripkernelfun.h"
#include "ledstriputil.h"
#include "mainuifun.h"
#include "pagedisplayutil.h"
#include "resetsaveutil.h"
#include "winmsgdialogfun.h"

void MainUi_BeginEdit()
{
    LedStrip_Editing = true;
    LedStripKernel_DropAllStrips();
    PageDisplay_LockOnOff();
    FormMain_EnableSave();
}

void MainUi_EndEdit()
{
    FormMain_DisableSave();
    PageDisplay_UnlockOnOff();
    LedStrip_Editing = false;
    LedStripKernel_NudgeMonitors();
}

std::wstring MainUi_SystemErrorText(DWORD error)
{
    wchar_t* buffer = nullptr;
    DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text = length ? std::wstring(buffer, length) : L"Error " + std::to_wstring(error);
    if (buffer)
        LocalFree(buffer);
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' '))
        text.pop_back();
    return text;
}

namespace {

// The edit goes on after an error, so the user can try again with nothing lost.
DWORD ShowErrorOrEndEdit(DWORD error)
{
    if (error) {
        WinMsgDialog_ShowError(MainUi_SystemErrorText(error).c_str());
        return error;
    }
    MainUi_EndEdit();
    return 0;
}

} // namespace

DWORD MainUi_Save()
{
    // A press on SAVE clicks at its release even when the button went
    // disabled in between: the last terminal was unplugged meanwhile and took
    // the edit along. Nothing is left to store, and the user must hear so.
    if (!IrelTerminal_First())
        return ShowErrorOrEndEdit(ERROR_DEVICE_NOT_CONNECTED);
    return ShowErrorOrEndEdit(IrelTerminal_SaveAll());
}

DWORD MainUi_Reset()
{
    DWORD error = IrelTerminal_ResetAll();
    if (!error)
        MainUi_RefreshActivePage();
    return ShowErrorOrEndEdit(error);
}
