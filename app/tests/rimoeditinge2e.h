#pragma once

// RIMO.exe run as a separate process against simulated terminals switched on
// for monitor 1, clicked with the real mouse and watched at the terminals and
// in Terminal.ini: the base of the end-to-end tests of the Display page.
#include "rimoprocesstest.h"

#include <windows.h>

#include <string>

// Places on the main form. One monitor is chosen: its selection frame is
// centred on the rule, so the Top button stands centred over the window.
constexpr int kFormCentreX = 21 + 868 / 2;
constexpr POINT kTopStripCaption = {kFormCentreX - 20, 185};
constexpr POINT kSave = {749 + 70, 678 + 16};

// The centre of an LED's check in the header editor: rows of 30, groups of 5.
inline POINT LedCheckCentre(int led) {
    const int inRow = led % 30;
    return {114 + 115 * (inRow / 5) + 20 * (inRow % 5) + 10, 546 + 31 * (led / 30) + 10};
}

class RimoEditing : public RimoProcessTest {
protected:
    size_t ReportCount(int device) const { return Sim.ReportsOf(device).size(); }
    // Which of a header's first count LEDs are lit.
    std::string LitPattern(int header, int count, int device = -1, size_t from = 0) const {
        std::string pattern;
        for (uint32_t c : Shown(device < 0 ? Device : device, from).Leds(header, count))
            pattern += c ? '#' : '.';
        return pattern;
    }
    std::string Stored(const char* key) const {
        char text[64] = {};
        GetPrivateProfileStringA(SectionOf(Device).c_str(), key, "", text, sizeof text,
                                 AppSetupIni_GetTerminalIniPath().c_str());
        return text;
    }
};
