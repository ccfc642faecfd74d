// RIMO.exe started twice in quick succession, as a double click or the
// startup shortcut and the user at once start it, against the simulated
// terminal: one copy runs, with its window shown, and the other ends with 0.
#include "rimoprocesstest.h"

#include "appinstanceutil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct StartPair {
    DWORD GapMs;
    const wchar_t* First;
    const wchar_t* Second;
};

// A double click ("" twice) and the startup entry with the user ("/boot"
// and "", in either order): whichever copy runs, its window ends shown.
constexpr StartPair kPairs[] = {
    {0, L"", L""},    {0, L"/boot", L""},   {0, L"", L"/boot"},   {50, L"", L""},    {50, L"/boot", L""},
    {100, L"", L""},  {100, L"/boot", L""}, {200, L"", L""},      {200, L"/boot", L""}, {200, L"", L"/boot"},
};

// The second copy waits at most 15 s for the first one's start, then up to
// 5 s for its answer; the rest is room for starting two programs under load.
constexpr DWORD kOneEndsMs = 45000;

std::wstring Describe(const StartPair& pair)
{
    return L"\"" + std::wstring(pair.First) + L"\" then \"" + pair.Second + L"\" " + std::to_wstring(pair.GapMs) +
           L" ms later";
}

std::vector<HWND> ApplicationWindows()
{
    return TopLevelWindows(L"TApplication", L"RIMO ");
}

class TwoStarts : public SwitchedOnTerminal {
protected:
    void TearDown() override { CloseAllAsSetupDoes(); }

    // As Install and Uninstall end the program: WM_CLOSE to the application
    // window until none is left; true when none is.
    static bool CloseAllAsSetupDoes()
    {
        return WaitFor(
            [] {
                std::vector<HWND> windows = ApplicationWindows();
                for (HWND window : windows)
                    PostMessageW(window, WM_CLOSE, 0, 0);
                if (!windows.empty())
                    Pump(500);
                return windows.empty();
            },
            60000);
    }

    // The index of the copy that ended first, -1 when both still run.
    static int OneEnds(RimoProcess (&copies)[2])
    {
        int ended = -1;
        WaitFor(
            [&] {
                for (int i = 0; i < 2; ++i)
                    if (!copies[i].Running())
                        ended = i;
                return ended >= 0;
            },
            kOneEndsMs);
        return ended;
    }

    static HWND FormOf(const RimoProcess& rimo)
    {
        std::vector<HWND> forms = rimo.Windows(L"TForm", L"RIMO");
        return forms.empty() ? nullptr : forms.front();
    }
    static HWND ApplicationWindowOf(const RimoProcess& rimo)
    {
        std::vector<HWND> app = rimo.Windows(L"TApplication", L"RIMO ");
        return app.empty() ? nullptr : app.front();
    }

    void ExpectOneCopy(const StartPair& pair)
    {
        const size_t reportsBefore = Sim.ReportsOf(Device).size();
        RimoProcess copies[2];
        ASSERT_TRUE(copies[0].Start(RimoBinDir, pair.First)) << GetLastError();
        if (pair.GapMs)
            Sleep(pair.GapMs);
        ASSERT_TRUE(copies[1].Start(RimoBinDir, pair.Second)) << GetLastError();

        const int ended = OneEnds(copies);
        ASSERT_GE(ended, 0) << "one of the two copies ended; application windows: " << ApplicationWindows().size();
        EXPECT_EQ(copies[ended].WaitForExit(0), 0u) << "the copy that found the other ended with code 0";
        const RimoProcess& kept = copies[1 - ended];
        // Its start finished: nothing hides the window after this.
        EXPECT_TRUE(WaitFor([&] {
            HWND app = ApplicationWindowOf(kept);
            return app && AppInstance_State(app) == AppInstanceState::Started;
        })) << "the copy that runs finished its start";
        EXPECT_TRUE(kept.Running()) << "the other copy still runs";
        HWND form = FormOf(kept);
        EXPECT_TRUE(form && IsWindowVisible(form)) << "the running copy's window is shown";
        EXPECT_EQ(ApplicationWindows().size(), 1u) << "one application window \"RIMO \"";
        EXPECT_TRUE(WaitFor([&] { return DirectResets(reportsBefore) >= 4; })) << "the running copy drives the terminal";
        EXPECT_EQ(DirectResets(reportsBefore), 4) << "the terminal was opened by one copy alone";

        EXPECT_TRUE(CloseAllAsSetupDoes()) << "the setup programs' close leaves no copy running";
        for (RimoProcess& copy : copies)
            EXPECT_EQ(copy.WaitForExit(20000), 0u) << "no process left";
    }
};

TEST_F(TwoStarts, QuickSecondStartRestoresTheFirstAndEnds)
{
    for (const StartPair& pair : kPairs) {
        SCOPED_TRACE(Describe(pair));
        ExpectOneCopy(pair);
        ASSERT_TRUE(CloseAllAsSetupDoes()) << "a copy left from the pair";
    }
}

} // namespace
