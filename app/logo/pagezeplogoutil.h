#pragma once

// The logo page's work: its controls, the effect and colour it shows for the
// current terminal, and its clicks, which only store in the terminal's
// settings record and start the edit. Main thread only.

#include "buttonsutil.h"
#include "events.h"
#include "tcllogocolorbutton.h"
#include "terminalreportutil.h"

#include <windows.h>

class TImage;
class TLabel;
class TWinControl;
class TclCaptionCheckButton;
class clLedStripController;
class clPageZepLogo;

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
TclLogoColorButton* PageZepLogo_NewSwatch(
    TComponent* owner, TWinControl* parent, int color, const TNotifyEvent& onClick);
// Effect check i (its LogoEffect value), hidden; null when it cannot be made.
TclCaptionCheckButton* PageZepLogo_NewEffectButton(
    TComponent* owner, TWinControl* parent, int effect, const TNotifyEvent& onClick);
// Colour c: its swatch selected and disabled (its face in its outline
// colour), every other one enabled, the group's choice c. The result is the
// preview picture: c's, or shown for a colour outside the palette.
int PageZepLogo_ShowColor(ButtonGroup& swatches, int color, int shown);
// No colour (Color Cycle, Off, no terminal): every swatch deselected and
// disabled, in its shade; the group's choice -1.
void PageZepLogo_DimSwatches(ButtonGroup& swatches);

// The page's controls, made by the first creation and kept for the life of
// the program.
struct LogoPageState {
    TLabel* EffectLabel = nullptr;
    ButtonGroup EffectButtons;
    TImage* LogoPreview = nullptr;
    ButtonGroup ColorButtons;
};
// Null before the first creation that succeeded.
LogoPageState* PageZepLogo_State();

// The page object's own operations. The controls are owned and parented by
// the form; the click closures carry the page.
bool PageZepLogo_CreateOnce(clPageZepLogo* page, TWinControl* form);
void PageZepLogo_Show();
void PageZepLogo_Hide();
void PageZepLogo_UpdateTexts();

// The logo page becomes the active page (texted, then shown).
void PageZepLogo_Activate();
// The active logo page shows the current terminal again (a tab change, a
// terminal that came or went, RESET).
void PageZepLogo_RefreshTerminal();
void PageZepLogo_Refresh();
// The terminal the page shows and edits; null for none.
clLedStripController* PageZepLogo_Terminal();

void PageZepLogo_SetEffect(int effect);
void PageZepLogo_SetColor(int color);
void PageZepLogo_ShowPreview();

void PageZepLogo_OnEffectClick(TObject* sender);
void PageZepLogo_OnColorClick(TObject* sender);
