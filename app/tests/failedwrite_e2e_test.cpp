// RIMO.exe against a simulated terminal whose writes fail for a moment while
// the picture changes, as on a USB hiccup or a device that answers with an
// error; then the desktop stays still, so no frame sends the picture again.
#include "rimoprocesstest.h"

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

} // namespace
