/*
 * Watches the keyboard of the whole desktop for Ctrl+PrintScreen and turns it into an Auto
 * aspect-ratio request for the Display page. The low-level hook only updates KeyboardHookState.
 * The main timer then calls PageDisplay_PollAutoRequest, which serves at most one request per call
 * and counts it. PageDisplay_Create sets up the colour path before it installs the hook.
 */
#include "pagedisplayutil.h"

#include "clmainpagelist.h"
#include "frmmain.h"
#include "pagedisplayautoutil.h"
#include "pagedisplaybrightnessutil.h"

namespace {

struct KeyboardHookState {
    HHOOK Hook = nullptr;
    bool LeftCtrlDown = false;
    bool RightCtrlDown = false;
    bool PrintScreenDown = false;
    bool AutoRatioRequest = false;
    unsigned Served = 0;
};

KeyboardHookState Keys;

} // namespace

bool PageDisplay_Create()
{
    PageDisplay_InitColorPath();
    return PageDisplay_InstallHook();
}

bool PageDisplay_InstallHook()
{
    // Never removed while the program runs: the process end releases it.
    if (!Keys.Hook)
        Keys.Hook = SetWindowsHookExW(WH_KEYBOARD_LL, PageDisplay_KeyboardHookProc, nullptr, 0);
    return Keys.Hook != nullptr;
}

// A request needs PrintScreen to be released after it was seen pressed while either Ctrl is down.
// Example: Ctrl down, PrintScreen down, PrintScreen up gives true; a PrintScreen release without
// an earlier press gives false.
bool PageDisplay_OnKeyEvent(DWORD vkCode, bool released)
{
    switch (vkCode) {
    case VK_SNAPSHOT:
        if (!released) {
            Keys.PrintScreenDown = true;
        } else if (Keys.PrintScreenDown) {
            Keys.PrintScreenDown = false;
            if (Keys.LeftCtrlDown || Keys.RightCtrlDown) {
                Keys.AutoRatioRequest = true;
                return true;
            }
        }
        break;
    case VK_LCONTROL:
        Keys.LeftCtrlDown = !released;
        break;
    case VK_RCONTROL:
        Keys.RightCtrlDown = !released;
        break;
    default:
        break;
    }
    return false;
}

LRESULT CALLBACK PageDisplay_KeyboardHookProc(int code, WPARAM wParam, LPARAM lParam)
{
    // A negative code is passed straight on without reading the event.
    if (code >= 0) {
        const auto* event = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
        PageDisplay_OnKeyEvent(event->vkCode, (event->flags & LLKHF_UP) != 0);
    }
    // Every key stroke goes on: the screenshot still reaches the system.
    return CallNextHookEx(Keys.Hook, code, wParam, lParam);
}

void PageDisplay_PollAutoRequest()
{
    if (!Keys.AutoRatioRequest)
        return;
    // Several presses before one poll make a single request, because the request is a flag and not
    // a count.
    Keys.AutoRatioRequest = false;
    PageDisplay_AutoDetectAll(MainPageList ? MainPageList->Form : nullptr);
    ++Keys.Served;
}

unsigned PageDisplay_AutoRequestsServed()
{
    return Keys.Served;
}
