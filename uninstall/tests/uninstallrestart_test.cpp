/*
 * Tests the uninstaller's restart call and the final page's button positions. The fixture points
 * UninstallExitWindowsCall at a fake that replays scripted last-error codes through the global
 * gFake and counts its calls. TearDown then restores ExitWindowsEx and clears gFake.
 */
#include "uninstallpages.h"
#include "uninstallrestartutil.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// What the stand-in for ExitWindowsEx answers, call by call, and what it was asked.
struct FakeExitWindows {
    std::vector<DWORD> Errors; // 0: the call succeeds
    size_t Calls = 0;
    bool OnlyRebootAsked = true;
};
FakeExitWindows* gFake = nullptr;

BOOL WINAPI FakeExitWindowsEx(UINT flags, DWORD reason)
{
    // Latches false once any call passes flags other than EWX_REBOOT or a nonzero reason.
    gFake->OnlyRebootAsked = gFake->OnlyRebootAsked && flags == EWX_REBOOT && reason == 0;
    // Calls past the end of the script succeed.
    DWORD error = gFake->Calls < gFake->Errors.size() ? gFake->Errors[gFake->Calls] : 0;
    ++gFake->Calls;
    SetLastError(error);
    return error == 0;
}

class RestartWindows : public testing::Test {
protected:
    void SetUp() override { UninstallExitWindowsCall = FakeExitWindowsEx; }
    void TearDown() override
    {
        UninstallExitWindowsCall = ExitWindowsEx;
        gFake = nullptr;
    }
};

TEST_F(RestartWindows, RetriesOnceOnlyForAMissingPrivilege)
{
    struct Case {
        std::vector<DWORD> errors;
        DWORD result;
        size_t calls;
    };
    // Only ERROR_PRIVILEGE_NOT_HELD earns one retry: {NOT_HELD, ACCESS_DENIED} makes two calls and
    // returns the second error, while ACCESS_DENIED first stops after one call.
    const Case cases[] = {
        { { 0 }, 0, 1 },
        { { ERROR_PRIVILEGE_NOT_HELD, 0 }, 0, 2 },
        { { ERROR_PRIVILEGE_NOT_HELD, ERROR_PRIVILEGE_NOT_HELD }, ERROR_PRIVILEGE_NOT_HELD, 2 },
        { { ERROR_PRIVILEGE_NOT_HELD, ERROR_ACCESS_DENIED }, ERROR_ACCESS_DENIED, 2 },
        { { ERROR_ACCESS_DENIED, 0 }, ERROR_ACCESS_DENIED, 1 },
    };
    for (const Case& c : cases) {
        FakeExitWindows fake;
        fake.Errors = c.errors;
        // FakeExitWindowsEx dereferences gFake without a check, so it must point at this case's
        // fake before the call.
        gFake = &fake;
        EXPECT_EQ(UninstallRestart_RestartWindows(), c.result) << "first error " << c.errors[0];
        EXPECT_EQ(fake.Calls, c.calls) << "first error " << c.errors[0];
        EXPECT_TRUE(fake.OnlyRebootAsked);
    }
}

BOOL WINAPI FailsWithoutAnError(UINT, DWORD)
{
    SetLastError(0);
    return FALSE;
}

TEST_F(RestartWindows, AFailureWithoutAnErrorCodeIsStillAFailure)
{
    // A FALSE return with last error 0 must still give a nonzero result.
    UninstallExitWindowsCall = FailsWithoutAnError;
    EXPECT_NE(UninstallRestart_RestartWindows(), 0u);
}

TEST(FinalButtonLefts, RebootLaterAtTheLeftAndRebootNowAtTheRightEdge)
{
    struct Case {
        int clientWidth, rightWidth, middle, right;
    };
    // Right is clientWidth − rightWidth − 16, e.g. 500 − 200 − 16 = 284, while Middle stays 16.
    const Case cases[] = {
        { 500, 200, 16, 284 },
        { 500, 100, 16, 384 },
        { 640, 200, 16, 424 },
    };
    for (const Case& c : cases) {
        FinalButtonLefts lefts = PageUninstallFinal_ButtonLefts(c.clientWidth, c.rightWidth);
        EXPECT_EQ(lefts.Middle, c.middle) << c.clientWidth << " " << c.rightWidth;
        EXPECT_EQ(lefts.Right, c.right) << c.clientWidth << " " << c.rightWidth;
    }
}

} // namespace
