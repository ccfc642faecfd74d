/*
 * Holds the seven aspect-ratio entries of the Display page and turns a choice into button looks
 * and monitor insets. The table gives each button its caption or message id and its ratio. Look
 * colours a button against the chosen index, and Apply clears or sets the monitor's insets.
 */
#include "displayratioutil.h"

#include "ledmonitorutil.h"

namespace {

const DisplayRatio kRatios[kRatioCount] = {
    { L"4:3", 0, 4, 3 },
    { L"5:4", 0, 5, 4 },
    { L"16:9", 0, 16, 9 },
    { L"16:10", 0, 16, 10 },
    { L"21:9", 0, 64, 27 }, // the picture of a 21:9 film is 64:27
    { nullptr, 20032, 0, 0 },
    { nullptr, 20033, 0, 0 },
};

} // namespace

const DisplayRatio* DisplayRatio_Get(int index)
{
    if (index < 0 || index >= kRatioCount)
        return nullptr;
    return &kRatios[index];
}

RatioButtonLook DisplayRatio_Look(int button, int chosen)
{
    // A button other than Auto is enabled only while it is not the chosen one. Auto stays enabled,
    // and turns white in every state once chosen.
    RatioButtonLook look = { button != chosen, kRatioNormalColor, kRatioDisabledColor, kRatioHoverColor };
    if (button != kRatioAuto)
        return look;
    look.Enabled = true;
    if (chosen == kRatioAuto)
        look.Normal = look.Disabled = look.Hover = clWhite;
    return look;
}

void DisplayRatio_Apply(clLedMonitor* monitor, int index)
{
    if (!monitor)
        return;
    if (index == kRatioFullScreen) {
        LedMonitor_ClearInsets(monitor);
        return;
    }
    const DisplayRatio* ratio = DisplayRatio_Get(index);
    // The two caption-less entries have zero width and height, so Auto changes no insets here.
    if (ratio && ratio->Width > 0 && ratio->Height > 0)
        LedMonitor_SetAspectInsets(monitor, ratio->Width, ratio->Height);
}
