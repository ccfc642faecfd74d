// SAVE in RIMO.exe with the terminal unplugged right after the click: what
// was clicked reaches Terminal.ini whatever the device does next.
#include "rimoeditinge2e.h"

namespace {

// The pattern a header of 15 LEDs shows for its stored map text.
std::string PatternOfMap(const std::string& map) {
    const unsigned bits = map.size() >= 4 ? unsigned(std::stoul(map.substr(0, 4), nullptr, 16)) : 0xFFFFu;
    const unsigned lowByteFirst = ((bits >> 8) & 0xFFu) | ((bits & 0xFFu) << 8);
    std::string pattern;
    for (int led = 0; led < 15; ++led)
        pattern += (lowByteFirst >> led) & 1u ? '#' : '.';
    return pattern;
}

using SaveThenUnplug = RimoEditing;

// Each round starts RIMO.exe, takes one more LED of the top edge (header 2)
// out, clicks SAVE and unplugs the terminal after a gap. A program of its own
// per round: a removal notice sent while RIMO.exe is busy may be dropped, and
// the re-plug is not what this checks.
TEST_F(SaveThenUnplug, TheClickedValuesReachTheFileWhateverTheGapToTheUnplug) {
    const DWORD gaps[] = {0, 100, 200, 260, 290, 310, 400, 500};
    int led = 0;
    for (DWORD gap : gaps) {
        SCOPED_TRACE("unplugged " + std::to_string(gap) + " ms after SAVE");
        ClearReports();
        ASSERT_TRUE(StartRimo()) << Shown().Describe();
        const std::string before = PatternOfMap(Stored("LedMap2"));
        ASSERT_TRUE(ClickUntil(kTopStripCaption, [&] { return LitPattern(1, 15) == before; }))
            << "the top edge selected: " << Shown().Describe();
        std::string wanted = before;
        wanted[size_t(led)] = '.';
        ASSERT_TRUE(Click(LedCheckCentre(led)));
        ASSERT_TRUE(WaitFor([&] { return LitPattern(1, 15) == wanted; }))
            << "LED " << led << " off in the pattern: " << Shown().Describe();

        ASSERT_TRUE(ClickSaveNow());
        Sleep(gap);
        ASSERT_TRUE(Sim.Unplug(Device));
        EXPECT_TRUE(WaitFor([&] { return PatternOfMap(Stored("LedMap2")) == wanted; }, 10000))
            << "stored " << Stored("LedMap2") << ", clicked " << wanted;
        CloseAsSetupDoes();
        Rimo.Kill();
        ASSERT_TRUE(PlugAgain(Device));
        ++led;
    }
}

} // namespace
