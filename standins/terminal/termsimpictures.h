#pragma once

#include "terminalprotocolsim.h"

#include <cstdint>
#include <string>
#include <vector>

// One moment's pictures in a folder: leds.png (what the LEDs show, around a
// screen outline), screen.png (the screen) and pair.png (both in one picture,
// the screen above the LEDs). Each file is written whole beside its name and
// moved into place; pair.png is moved last, so once it changed all three show
// the new moment. Two files opened one after the other may still be a moment
// apart: pair.png is the one picture of both. False when a file was not stored.
bool TermsimPictures_Write(const std::string& folder, const TerminalProtocolState& shown, int screenWidth,
    int screenHeight, const std::vector<uint32_t>& screen);

// Where pair.png puts its two halves.
struct TermsimPairLayout {
    int Width, Height;
    int ScreenX, ScreenY;
    int LedsX, LedsY, LedsWidth, LedsHeight;
};
TermsimPairLayout TermsimPictures_PairLayout(
    const TerminalProtocolState& shown, int screenWidth, int screenHeight);
