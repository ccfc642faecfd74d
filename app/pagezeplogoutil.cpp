#include "pagezeplogoutil.h"

namespace {

constexpr int SwatchesTop = 360;
constexpr int SwatchesRowStep = 50;
constexpr int SwatchesLeft = 474;
constexpr int SwatchesColumnStep = 43;
constexpr int EffectsTop = 215;
constexpr int EffectsStep = 65;

} // namespace

POINT PageZepLogo_SwatchPos(int color) {
    return POINT{SwatchesLeft + SwatchesColumnStep * (color % PageZepLogo_SwatchesPerRow),
                 SwatchesTop + SwatchesRowStep * (color / PageZepLogo_SwatchesPerRow)};
}

int PageZepLogo_EffectTop(int effect) { return EffectsTop + EffectsStep * effect; }

int PageZepLogo_ColorPreview(int color) { return PageZepLogo_PreviewColor0 + color; }

bool PageZepLogo_EffectShowsColor(int effect) {
    return effect != LogoEffect_ColorCycle && effect != LogoEffect_Off && effect != -1;
}
