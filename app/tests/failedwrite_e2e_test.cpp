// RIMO.exe against a simulated terminal whose writes fail for a moment while
// the picture changes, as on a USB hiccup or a device that answers with an
// error; then the desktop stays still, so no frame sends the picture again.
// In edit mode the same befalls the editor's and the direction check's test
// patterns, which no frame ever sends again.
#include "rimoeditinge2e.h"

#include "dxgistandin.h"
#include "edgepicture.h"

#include <gtest/gtest.h>

namespace {

class FailedWrite : public RimoProcessTest {
protected:
    void Paint(PaintedScreen& desktop, const EdgePicture& p)
    {
        desktop.Paint(EdgePicture_Areas(p, desktop.Width, desktop.Height));
        desktop.Show(false);
    }
    bool ShowsEverywhere(const EdgePicture& p)
    {
        return WaitFor([&] { return EdgePicture_Shown(Shown(), p); }, 15000);
    }
};

TEST_F(FailedWrite, TheNewPictureShowsOnEveryStripOnceWritesWorkAgain)
{
    PaintedScreen desktop(StandinDxgi_OutputsArea());
    Paint(desktop, EdgePictureA);
    ASSERT_TRUE(StartRimo()) << Shown().Describe();
    // Beside the outputs, so that the picture is all the capture sees.
    SetWindowPos(Form(), HWND_TOP, desktop.Width + 20, 0, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
    ASSERT_TRUE(ShowsEverywhere(EdgePictureA)) << Shown().Describe();

    // Each round's picture differs from the one before it.
    const struct {
        const char* What;
        bool FailWhileTheFrameIsSent;
        DWORD FailingMs; // further, once the new picture's writes failed
        const EdgePicture& Next;
    } rounds[] = {
        { "the handle cut off once, the device working again at once", false, 0, EdgePictureB },
        { "the writes failing until the new picture's writes failed", true, 0, EdgePictureA },
        { "the writes failing 1.5 s", true, 1500, EdgePictureC },
    };
    for (const auto& r : rounds) {
        SCOPED_TRACE(r.What);
        const EdgePicture& next = r.Next;
        const uint32_t cutOff = Sim.OpensCutOff(Device);
        ASSERT_TRUE(Sim.SetFailWrites(Device, true));
        if (r.FailWhileTheFrameIsSent) {
            Paint(desktop, next);
            // RIMO.exe opens the terminal again after the failed write: the
            // simulator cuts that open off too.
            EXPECT_TRUE(WaitFor([&] { return Sim.OpensCutOff(Device) > cutOff; }, 15000))
                << "the new picture's writes failed";
            Pump(r.FailingMs);
        }
        ASSERT_TRUE(Sim.SetFailWrites(Device, false));
        if (!r.FailWhileTheFrameIsSent)
            Paint(desktop, next);
        EXPECT_TRUE(ShowsEverywhere(next)) << "picture " << next.Name << ": " << Shown().Describe();
    }
    EXPECT_TRUE(Rimo.Running()) << "RIMO.exe still runs";
}

using FailedPatternWrite = RimoEditing;

// Each click's pattern is written while the writes fail; it shows once they
// work again, without another click.
TEST_F(FailedPatternWrite, EachClicksPatternShowsOnceWritesWorkAgain)
{
    ASSERT_TRUE(StartRimo()) << Shown().Describe();
    // The top edge feeds header index 1: selecting it lights its 15 LEDs white.
    ASSERT_TRUE(ClickUntil(kTopStripCaption, [&] { return LitPattern(1, 15) == std::string(15, '#'); }))
        << Shown().Describe();

    const struct {
        const char* What;
        POINT At;
        const char* Header1; // the others dark
        uint32_t Colour;
    } rounds[] = {
        { "LED 3 clicked off in the LED-map editor", LedCheckCentre(3), "###.###########", 0xFFFFFF },
        // The half red follows the wiring, whatever the map says.
        { "the direction check opened by Reverse", kReverse, "#######........", 0xFF0000 },
        { "the check's OK", kCheckOk, "###.###########", 0xFFFFFF },
    };
    for (const auto& r : rounds) {
        SCOPED_TRACE(r.What);
        const uint32_t cutOff = Sim.OpensCutOff(Device);
        ASSERT_TRUE(Sim.SetFailWrites(Device, true));
        ASSERT_TRUE(Click(r.At));
        // RIMO.exe opens the terminal again after the failed write: the
        // simulator cuts that open off too.
        ASSERT_TRUE(WaitFor([&] { return Sim.OpensCutOff(Device) > cutOff; }, 15000))
            << "the click's writes failed";
        ASSERT_TRUE(Sim.SetFailWrites(Device, false));
        EXPECT_TRUE(WaitFor(
            [&] {
                return LitPattern(1, 15) == r.Header1 && Shown().Led(1, 0) == r.Colour
                    && LitPattern(0, 15) + LitPattern(2, 15) + LitPattern(3, 15) == std::string(45, '.');
            },
            10000))
            << Shown().Describe();
    }
    EXPECT_TRUE(Rimo.Running()) << "RIMO.exe still runs";
}

} // namespace
