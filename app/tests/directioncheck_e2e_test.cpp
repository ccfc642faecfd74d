// The direction check in RIMO.exe, clicked with the real mouse: while the
// frame asks which half is red, the header's first half stays red on the
// simulated terminal, also after the lighting service lets the terminal go
// and after a display change.
#include "rimoeditinge2e.h"
#include "servicestandinclient.h"

namespace {

// The top edge feeds header index 1 with 15 LEDs: 7 of them red under the check.
const std::string kAllLit(15, '#');
const std::string kHalfRed = std::string(7, '#') + std::string(8, '.');

class DirectionCheckE2e : public RimoEditing {
protected:
    bool OpenCheckOnTopEdge()
    {
        return ClickUntil(kTopStripCaption, [&] { return LitPattern(1, 15) == kAllLit; })
            && ClickUntil(kReverse, [&] { return ShowsHalfRed(); });
    }
    // The first half of header index 1 red, every other header dark.
    bool ShowsHalfRed() const
    {
        return LitPattern(1, 15) == kHalfRed && Shown().Led(1, 0) == 0xFF0000
            && LitPattern(0, 15) + LitPattern(2, 15) + LitPattern(3, 15) == std::string(45, '.');
    }
    // The half red shown by colours sent from report index from on.
    bool ShowsHalfRedSentSince(size_t from) const { return SentSince(from).Runs[1] > 0 && ShowsHalfRed(); }
    // OK ends the check: the header under it, half red until then, lights white.
    void ExpectOkLightsTheHeaderWhite()
    {
        ASSERT_TRUE(Click(kCheckOk));
        EXPECT_TRUE(
            WaitFor([&] { return LitPattern(1, 15) == kAllLit && Shown().Led(1, 0) == 0xFFFFFF; }, 10000))
            << "OK lights the checked header white: " << Shown().Describe();
    }
};

TEST_F(DirectionCheckE2e, AReleaseByTheServiceShowsTheHalfRedAgain)
{
    ServiceStandinClient service;
    ASSERT_TRUE(service.Connect()) << "the service stand-in is not registered in the prefix";
    ASSERT_TRUE(StartRimo()) << Shown().Describe();
    ASSERT_TRUE(service.WaitForListener()) << "RIMO.exe's bridge listens to the service";
    ASSERT_TRUE(OpenCheckOnTopEdge()) << Shown().Describe();

    ASSERT_TRUE(service.HoldForASecond());
    const size_t releasedAt = ReportCount(Device);
    ASSERT_TRUE(service.Raise(ServiceTerminalReleased));
    // The release opens the terminal again, which resets its headers.
    ASSERT_TRUE(WaitFor([&] { return ReopenedSince(releasedAt); }))
        << "the release opened the terminal again";
    EXPECT_TRUE(WaitFor([&] { return ShowsHalfRedSentSince(releasedAt); }, 10000))
        << "the check still asks, so its half is red again: " << Shown().Describe();
    ExpectOkLightsTheHeaderWhite();
}

TEST_F(DirectionCheckE2e, ADisplayChangeShowsTheHalfRedAndTheEditorAgain)
{
    ASSERT_TRUE(StartRimo()) << Shown().Describe();
    ASSERT_TRUE(OpenCheckOnTopEdge()) << Shown().Describe();
    ASSERT_NE(VisibleChild(Form(), L"Edit"), nullptr)
        << "the header editor's LED count shows under the check";

    const size_t changedAt = ReportCount(Device);
    SendMessageW(Form(), WM_DISPLAYCHANGE, 32, 0);
    // The next device tick rebuilds the monitors, leaving the page (the editor
    // hidden, the half red sent again) and entering it (the editor shown, the
    // half red sent again); on a loaded machine the hides and shows of that
    // rebuild take seconds each.
    EXPECT_TRUE(WaitFor(
        [&] { return SentSince(changedAt).Runs[1] > 0 && VisibleChild(Form(), L"Edit") != nullptr; }, 30000))
        << "the header editor is back under the check: " << Shown().Describe();
    // Answered once the page is entered and its reports written.
    DWORD_PTR answer = 0;
    EXPECT_NE(SendMessageTimeoutW(Form(), WM_NULL, 0, 0, SMTO_NORMAL, 20000, &answer), 0);
    // The headers stay in direct mode, so the half red comes back as colours alone.
    EXPECT_TRUE(WaitFor([&] { return ShowsHalfRedSentSince(changedAt); }, 10000))
        << "the check still asks, so its half is red again: " << Shown().Describe();
    ExpectOkLightsTheHeaderWhite();
}

} // namespace
