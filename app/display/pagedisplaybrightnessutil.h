#pragma once

#include <cstdint>

class TclKovaSlider;

// The brightness of every LED colour and the colour correction of the LED
// sampling, both set once when the Display page is created: the engine keeps
// its identity tables until then.
constexpr int kRedCorrection = 100;
constexpr int kGreenCorrection = 70;
constexpr int kBlueCorrection = 35;

void PageDisplay_InitColorPath();
// The slider's position becomes the LED brightness at once and is saved;
// false when the settings file did not take it: the brightness in force
// stays, and the last error says why.
bool PageDisplay_StoreBrightness(const TclKovaSlider* slider);
