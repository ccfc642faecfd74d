// The direction check in RIMO.exe, clicked with the real mouse: while the
// frame asks which half is red, the header's first half stays red on the
// simulated terminal, also after the lighting service lets the terminal go
// and after a display change.
#include "rimoeditinge2e.h"
#include "servicestandinclient.h"

namespace {

// The header editor's Reverse button, and the check's OK in the frame centred
// on the 920 x 743 client area (the frame at 281, 245).
constexpr POINT kReverse = {773 + 10, 495 + 10};
constexpr POINT kCheckOk = {281 + 203 + 65, 245 + 201 + 15};

// The top edge feeds header index 1 with 15 LEDs: 7 of them red under the check.
const std::string kAllLit(15, '#');
const std::string kHalfRed = std::string(7, '#') + std::string(8, '.');

class DirectionCheckE2e : public RimoEditing {
protected:
    bool OpenCheckOnTopEdge() {
        return ClickUntil(kTopStripCaption, [&] { return LitPattern(1, 15) == kAllLit; }) &&
               ClickUntil(kReverse, [&] { return ShowsHalfRed(0); });
    }
    // What the reports from index from on show: the first half of header
    // index 1 red, every other header dark.
    bool ShowsHalfRed(size_t from) const {
        const TerminalProtocolState s = Shown(Device, from);
        return LitPattern(1, 15, Device, from) == kHalfRed && s.Led(1, 0) == 0xFF0000 &&
               LitPattern(0, 15, Device, from) + LitPattern(2, 15, Device, from) + LitPattern(3, 15, Device, from) ==
                   std::string(45, '.');
    }
    // OK ends the check: the header under it, half red until then, lights white.
    void ExpectOkLightsTheHeaderWhite() {
        ASSERT_TRUE(Click(kCheckOk));
        EXPECT_TRUE(WaitFor([&] { return LitPattern(1, 15) == kAllLit && Shown().Led(1, 0) == 0xFFFFFF; }, 10000))
            << "OK lights the checked header white: " << Shown().Describe();
    }
};

TEST_F(DirectionCheckE2e, AReleaseByTheServiceShowsTheHalfRedAgain) {
    ServiceStandinClient service;
    ASSERT_TRUE(service.Connect()) << "the service stand-in is not registered in the prefix";
    ASSERT_TRUE(StartRimo()) << Shown().Describe();
    ASSERT_TRUE(service.WaitForListener()) << "RIMO.exe's bridge listens to the service";
    ASSERT_TRUE(OpenCheckOnTopEdge()) << Shown().Describe();

    ASSERT_TRUE(service.HoldForASecond());
    const size_t releasedAt = ReportCount(Device);
    ASSERT_TRUE(service.Raise(ServiceTerminalReleased));
    // The release opens the terminal again, which resets its headers.
    ASSERT_TRUE(WaitFor([&] { return ReopenedSince(releasedAt); })) << "the release opened the terminal again";
    EXPECT_TRUE(WaitFor([&] { return ShowsHalfRed(releasedAt); }, 10000))
        << "the check still asks, so its half is red again: " << Shown(Device, releasedAt).Describe();
    ExpectOkLightsTheHeaderWhite();
}

TEST_F(DirectionCheckE2e, ADisplayChangeShowsTheHalfRedAndTheEditorAgain) {
    ASSERT_TRUE(StartRimo()) << Shown().Describe();
    ASSERT_TRUE(OpenCheckOnTopEdge()) << Shown().Describe();
    ASSERT_NE(VisibleChild(Form(), L"Edit"), nullptr) << "the header editor's LED count shows under the check";

    const size_t changedAt = ReportCount(Device);
    SendMessageW(Form(), WM_DISPLAYCHANGE, 32, 0);
    // The next device tick rebuilds the monitors, leaving and entering the page;
    // on a loaded machine the hides and shows of that rebuild take seconds each.
    EXPECT_TRUE(WaitFor([&] { return ReportCount(Device) > changedAt && ShowsHalfRed(changedAt); }, 30000))
        << "the check still asks, so its half is red again: " << Shown(Device, changedAt).Describe();
    EXPECT_NE(VisibleChild(Form(), L"Edit"), nullptr) << "the header editor is back under the check";
    ExpectOkLightsTheHeaderWhite();
}

} // namespace
