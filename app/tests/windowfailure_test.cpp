// A start whose window cannot be created tells why and ends with a non-zero
// code instead of waiting in its message loop. Built twice: the application
// window refused, or the main window refused (RIMO_TEST_REFUSED_CLASS).
#include "application.h"
#include "appmainutil.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const wchar_t RefusedClass[] = RIMO_TEST_REFUSED_CLASS;

HHOOK Hook = nullptr;
int Refused = 0;
std::wstring BoxText;

bool IsRefusedClass(LPCWSTR cls)
{
    if (IS_INTRESOURCE(cls))
        return false;
    return lstrcmpW(cls, RefusedClass) == 0;
}

// Refuses the class's windows the way a failing desktop does; reads and
// answers the box that tells about it.
LRESULT CALLBACK RefuseWindows(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_CREATEWND
        && IsRefusedClass(reinterpret_cast<CBT_CREATEWNDW*>(lParam)->lpcs->lpszClass)) {
        ++Refused;
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 1;
    }
    if (code == HCBT_ACTIVATE) {
        HWND box = reinterpret_cast<HWND>(wParam);
        wchar_t cls[16] = {};
        GetClassNameW(box, cls, 16);
        if (lstrcmpW(cls, L"#32770") == 0 && BoxText.empty()) {
            wchar_t text[256] = {};
            GetDlgItemTextW(box, 0xFFFF, text, 256);
            BoxText = text[0] ? text : L"(empty)";
            PostMessageW(box, WM_COMMAND, IDOK, 0);
        }
    }
    return CallNextHookEx(Hook, code, wParam, lParam);
}

// A start that does not end by itself is ended here, so that it fails
// instead of waiting for good.
void CALLBACK EndWaitingStart(HWND, UINT, UINT_PTR, DWORD)
{
    Application->Terminate();
}

TEST(WindowFailure, TheStartShowsTheReasonAndEndsWithAnError)
{
    Hook = SetWindowsHookExW(WH_CBT, RefuseWindows, nullptr, GetCurrentThreadId());
    ASSERT_NE(Hook, nullptr) << GetLastError();
    const UINT_PTR guard = SetTimer(nullptr, 0, 30000, EndWaitingStart);
    const int code = AppMain_Run(L"");
    KillTimer(nullptr, guard);
    UnhookWindowsHookEx(Hook);
    EXPECT_GE(Refused, 1) << "the window was refused";
    EXPECT_EQ(code, 1) << "the program ends with an error code";
    EXPECT_FALSE(BoxText.empty()) << "a box told why";
    // Wine's text for ERROR_NOT_ENOUGH_MEMORY names the storage; any text but
    // the fallback shows the system's reason reached the box.
    EXPECT_EQ(BoxText.find(L"could not be created"), std::wstring::npos)
        << std::string(BoxText.begin(), BoxText.end());
}

} // namespace
