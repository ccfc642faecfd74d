#pragma once

// The logo page's layout and preview choice, without a window.

#include "events.h"
#include "tcllogocolorbutton.h"
#include "terminalreportutil.h"

#include <windows.h>

constexpr int PageZepLogo_SwatchSize = 27;
constexpr int PageZepLogo_SwatchesPerRow = 6;
POINT PageZepLogo_SwatchPos(int color);

constexpr int PageZepLogo_EffectCount = 4;
constexpr int PageZepLogo_EffectLeft = 116;
int PageZepLogo_EffectTop(int effect);

constexpr int PageZepLogo_PreviewCycle = 21480;
constexpr int PageZepLogo_PreviewOff = 21493;
// The picture of colour 0; colour c has the one after it by c.
constexpr int PageZepLogo_PreviewColor0 = 21481;
// The logo picture of a colour swatch.
int PageZepLogo_ColorPreview(int color);
// Whether an effect shows a colour: Static, Breathing and, as Static, any
// value outside the four effects; not Color Cycle, Off or no effect (-1).
bool PageZepLogo_EffectShowsColor(int effect);

// Swatch of a colour 0..11, hidden, with the palette's face, shade and
// outline colours and its logo picture; null when it cannot be made.
TclLogoColorButton* PageZepLogo_NewSwatch(TComponent* owner, TWinControl* parent, int color, const TNotifyEvent& onClick);
// Colour c: its swatch selected and disabled (its face in its outline
// colour), every other one enabled. The result is the preview picture: c's,
// or shown for a colour outside the palette.
int PageZepLogo_ShowColor(TclLogoColorButton* const swatches[IrelTerminal_LogoColorCount], int color, int shown);
// No colour (Color Cycle, Off, no terminal): every swatch deselected and disabled, in its shade.
void PageZepLogo_DimSwatches(TclLogoColorButton* const swatches[IrelTerminal_LogoColorCount]);
