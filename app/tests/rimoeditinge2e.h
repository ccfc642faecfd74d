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
constexpr POINT kTopStripCaption = { kFormCentreX - 20, 185 };
constexpr POINT kSave = { 749 + 70, 678 + 16 };
// The header editor's Reverse button, and the direction check's OK in the
// frame centred on the 920 x 743 client area (the frame at 281, 245).
constexpr POINT kReverse = { 773 + 10, 495 + 10 };
constexpr POINT kCheckOk = { 281 + 203 + 65, 245 + 201 + 15 };

// The centre of an LED's check in the header editor: rows of 30, groups of 5.
inline POINT LedCheckCentre(int led)
{
    const int inRow = led % 30;
    return { 114 + 115 * (inRow / 5) + 20 * (inRow % 5) + 10, 546 + 31 * (led / 30) + 10 };
}

class RimoEditing : public RimoProcessTest {
protected:
    // The form's visible child window of a class (the LED count is the only visible edit).
    static HWND VisibleChild(HWND form, const wchar_t* cls)
    {
        ChildQuery query = { cls, nullptr };
        EnumChildWindows(form, TakeVisibleChild, reinterpret_cast<LPARAM>(&query));
        return query.Found;
    }
    // The click on SAVE itself, with nothing let through after it: what a test
    // does next is timed from the button's release.
    bool ClickSaveNow()
    {
        POINT screen = {};
        if (!InFrontAt(kSave, screen))
            return false;
        MoveCursor(screen);
        RawClickAt(screen);
        return true;
    }
    // Which of a header's first count LEDs are lit now.
    std::string LitPattern(int header, int count, int device = -1) const
    {
        std::string pattern;
        for (uint32_t c : Shown(device < 0 ? Device : device).Leds(header, count))
            pattern += c ? '#' : '.';
        return pattern;
    }
    std::string Stored(const char* key) const
    {
        char text[64] = {};
        GetPrivateProfileStringA(
            SectionOf(Device).c_str(), key, "", text, sizeof text, AppSetupIni_GetTerminalIniPath().c_str());
        return text;
    }

private:
    struct ChildQuery {
        const wchar_t* Class;
        HWND Found;
    };
    static BOOL CALLBACK TakeVisibleChild(HWND child, LPARAM data)
    {
        auto* q = reinterpret_cast<ChildQuery*>(data);
        wchar_t name[32] = {};
        GetClassNameW(child, name, 32);
        if (lstrcmpiW(name, q->Class) != 0 || !IsWindowVisible(child))
            return TRUE;
        q->Found = child;
        return FALSE;
    }
};
