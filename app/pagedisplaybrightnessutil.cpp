/*
 * At start, loads the stored brightness and fixes the red, green and blue scales. Later, stores a
 * slider's brightness both in LedMonitor_Brightness and in the setup file.
 */
#include "pagedisplaybrightnessutil.h"

#include "appsetupiniutil.h"
#include "ledcolorutil.h"
#include "tclkovaslider.h"

void PageDisplay_InitColorPath()
{
    LedMonitor_Brightness = AppSetupIni_ReadBrightness();
    LedMonitor_SetRedScale(kRedCorrection);
    LedMonitor_SetGreenScale(kGreenCorrection);
    LedMonitor_SetBlueScale(kBlueCorrection);
}

bool PageDisplay_StoreBrightness(const TclKovaSlider* slider)
{
    if (!slider)
        return false;
    const int32_t value = slider->GetPosition();
    // The global takes the value even when the write fails; the result reports only the write.
    LedMonitor_Brightness = value;
    return AppSetupIni_WriteBrightness(value);
}
