/*
 * Sets up the LED colour path from the saved brightness and fixed per-channel corrections. It also
 * stores a slider's brightness, undoing the change in memory when the save fails.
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
    // The old value is kept so that a failed write can undo the live change.
    const int32_t before = LedMonitor_Brightness;
    LedMonitor_Brightness = slider->GetPosition();
    if (AppSetupIni_WriteBrightness(LedMonitor_Brightness))
        return true;
    // What RIMO.ini holds stays in force; the write's reason stays the last error.
    const DWORD error = GetLastError();
    LedMonitor_Brightness = before;
    // The last error is read before the restore and set again afterwards, so the caller still sees
    // the write's reason.
    SetLastError(error);
    return false;
}
