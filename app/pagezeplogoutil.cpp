/*
 * Works out where the logo page's colour swatches and effect rows go and which preview picture a
 * colour uses, and sets the swatches' selected and enabled states. Swatches sit in rows of six
 * starting at (474, 360), 43 pixels apart across and 50 down. Effects stack 65 pixels apart from
 * top 215. Each swatch array passed in must hold IrelTerminal_LogoColorCount swatches that were
 * all made, since every entry is used.
 */
#include "pagezeplogoutil.h"

#include <new>

namespace {

constexpr int SwatchesTop = 360;
constexpr int SwatchesRowStep = 50;
constexpr int SwatchesLeft = 474;
constexpr int SwatchesColumnStep = 43;
constexpr int EffectsTop = 215;
constexpr int EffectsStep = 65;

} // namespace

// Example: colour 7 falls in row 1, column 1, so it goes to (474 + 43, 360 + 50) = (517, 410).
POINT PageZepLogo_SwatchPos(int color) {
    return POINT{SwatchesLeft + SwatchesColumnStep * (color % PageZepLogo_SwatchesPerRow),
                 SwatchesTop + SwatchesRowStep * (color / PageZepLogo_SwatchesPerRow)};
}

// Example: effect 3 has top 215 + 3 × 65 = 410.
int PageZepLogo_EffectTop(int effect) { return EffectsTop + EffectsStep * effect; }

int PageZepLogo_ColorPreview(int color) { return PageZepLogo_PreviewColor0 + color; }

bool PageZepLogo_EffectShowsColor(int effect) {
    return effect != LogoEffect_ColorCycle && effect != LogoEffect_Off && effect != -1;
}

TclLogoColorButton* PageZepLogo_NewSwatch(TComponent* owner, TWinControl* parent, int color, const TNotifyEvent& onClick) {
    auto* swatch = new (std::nothrow) TclLogoColorButton(owner);
    if (!swatch)
        return nullptr;
    // color indexes the three palette arrays without a check, so it must lie within the palette.
    swatch->FaceColor = IrelTerminal_LogoPalette[color];
    swatch->ShadeColor = IrelTerminal_LogoPaletteDim[color];
    swatch->BorderColor = IrelTerminal_LogoPaletteBorder[color];
    swatch->PreviewImage = PageZepLogo_ColorPreview(color);
    if (!swatch->CreateParts()) {
        delete swatch;
        return nullptr;
    }
    swatch->SetParent(parent);
    swatch->SetVisible(false);
    swatch->SetEnabled(true);
    swatch->SetWidth(PageZepLogo_SwatchSize);
    swatch->SetHeight(PageZepLogo_SwatchSize);
    const POINT pos = PageZepLogo_SwatchPos(color);
    swatch->SetTop(pos.y);
    swatch->SetLeft(pos.x);
    swatch->SetOnClick(onClick);
    return swatch;
}

int PageZepLogo_ShowColor(TclLogoColorButton* const swatches[IrelTerminal_LogoColorCount], int color, int shown) {
    for (int k = 0; k < IrelTerminal_LogoColorCount; ++k) {
        // Selected first: the disabled look reads it.
        swatches[k]->Selected = k == color;
        swatches[k]->SetEnabled(k != color);
    }
    // For a colour out of range, such as -1, every swatch has already been left enabled and
    // unselected, and the caller's picture is returned.
    if (color < 0 || color >= IrelTerminal_LogoColorCount)
        return shown;
    return swatches[color]->PreviewImage;
}

void PageZepLogo_DimSwatches(TclLogoColorButton* const swatches[IrelTerminal_LogoColorCount]) {
    for (int k = 0; k < IrelTerminal_LogoColorCount; ++k) {
        swatches[k]->Selected = false;
        swatches[k]->SetEnabled(false);
    }
}
