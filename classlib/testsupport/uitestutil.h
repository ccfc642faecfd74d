#pragma once

// Shared helpers of every user-interface test: pumping, real mouse and keyboard
// input by SendInput, rendering a control tree and reading pixels.

#include "application.h"
#include "controls.h"
#include "forms.h"
#include "paintedscreen.h"
#include "renderhook.h"
#include "screenpixels.h"
#include "timers.h"

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

// Lets messages through for about ms milliseconds.
inline void Pump(DWORD ms)
{
    DWORD start = GetTickCount();
    do {
        Application->ProcessMessages();
        Sleep(5);
    } while (GetTickCount() - start < ms);
}

// Pumps until pred() holds or ms pass; the result of pred().
template <typename Pred> bool PumpUntil(Pred pred, DWORD ms)
{
    DWORD start = GetTickCount();
    while (!pred()) {
        if (GetTickCount() - start >= ms)
            return false;
        Application->ProcessMessages();
        Sleep(5);
    }
    return true;
}

inline void MoveCursor(POINT screen)
{
    SetCursorPos(screen.x, screen.y);
    Pump(60);
}

inline void SendButton(DWORD flags)
{
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    SendInput(1, &input, sizeof(INPUT));
    Pump(60);
}

inline void LeftDown()
{
    SendButton(MOUSEEVENTF_LEFTDOWN);
}
inline void LeftUp()
{
    SendButton(MOUSEEVENTF_LEFTUP);
}

// A windowless control filled with one colour.
class TSolid : public TGraphicControl {
public:
    TSolid(TComponent* owner, TWinControl* parent, TColor fill, RECT bounds)
        : TGraphicControl(owner)
        , Fill(fill)
    {
        SetBounds(bounds.left, bounds.top, bounds.right, bounds.bottom);
        SetParent(parent);
    }
    TColor Fill;

protected:
    void Paint() override
    {
        GetCanvas()->Brush.Color = Fill;
        RECT r = { 0, 0, GetWidth() + 50, GetHeight() + 50 }; // overdraw: the clip must hold it
        GetCanvas()->FillRect(r);
    }
};

// A borderless form at a fixed place, shown and in front.
inline TForm* NewShownForm(int left, int top, int width, int height)
{
    TForm* form = new TForm(nullptr);
    form->SetBorderStyle(bsNone);
    form->SetBounds(left, top, width, height);
    form->SetColor(clWhite);
    form->Show();
    SetForegroundWindow(form->GetHandle());
    Pump(100);
    return form;
}

// One shown form for a whole test program, made on first use and never
// hidden (hiding a shown window costs about two seconds under Wine): suites
// put their controls on it and free them with FreeFormContents.
inline TForm* SharedShownForm()
{
    static TForm* form = NewShownForm(200, 200, 400, 300);
    return form;
}

// Frees every component the form owns and every control still on it.
inline void FreeFormContents(TForm* form)
{
    while (form->ComponentCount() > 0)
        delete form->GetComponent(form->ComponentCount() - 1);
    while (form->ControlCount() > 0)
        delete form->GetControl(form->ControlCount() - 1);
}

// Records event names in order.
struct EventLog {
    std::vector<std::string> Entries;
    void Add(const std::string& entry) { Entries.push_back(entry); }
    std::string Joined() const
    {
        std::string all;
        for (const auto& e : Entries)
            all += (all.empty() ? "" : " ") + e;
        return all;
    }
};

inline void TypeChars(const std::wstring& text)
{
    for (wchar_t c : text) {
        INPUT input[2] = {};
        input[0].type = INPUT_KEYBOARD;
        input[0].ki.wScan = c;
        input[0].ki.dwFlags = KEYEVENTF_UNICODE;
        input[1] = input[0];
        input[1].ki.dwFlags = KEYEVENTF_UNICODE | KEYEVENTF_KEYUP;
        SendInput(2, input, sizeof(INPUT));
        Pump(30);
    }
}

// Press and release of a key, without letting messages through (for input
// sent from inside a modal system loop, such as a menu's).
inline void RawKey(WORD vk)
{
    INPUT input[2] = {};
    input[0].type = INPUT_KEYBOARD;
    input[0].ki.wVk = vk;
    input[1] = input[0];
    input[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, input, sizeof(INPUT));
}

// A left click at a screen point, without letting messages through.
inline void RawClickAt(POINT screen)
{
    SetCursorPos(screen.x, screen.y);
    INPUT input[2] = {};
    input[0].type = INPUT_MOUSE;
    input[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    input[1] = input[0];
    input[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(2, input, sizeof(INPUT));
}

// The screen point of a client point of a window.
inline POINT ClientToScreenPoint(HWND window, int x, int y)
{
    POINT p = { x, y };
    ClientToScreen(window, &p);
    return p;
}

// A real left click at a screen point, letting messages through after each step.
inline void ClickAt(POINT screen)
{
    MoveCursor(screen);
    LeftDown();
    LeftUp();
}

// A real left click at a client point of a window.
inline void ClickClient(HWND window, int x, int y)
{
    ClickAt(ClientToScreenPoint(window, x, y));
}

// A left-button drag between two screen points, moving in a few steps.
inline void DragBetween(POINT from, POINT to, int steps = 4)
{
    MoveCursor(from);
    LeftDown();
    for (int i = 1; i <= steps; ++i)
        MoveCursor({ from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps });
    LeftUp();
}

// A key pressed and released by SendInput, then messages let through.
inline void PressKey(WORD vk)
{
    RawKey(vk);
    Pump(60);
}

// A key pressed and released while a modifier (VK_LCONTROL, VK_MENU...) is
// held, in one SendInput so that nothing comes between; no messages let through.
inline void RawChord(WORD modifier, WORD vk)
{
    INPUT input[4] = {};
    for (INPUT& i : input)
        i.type = INPUT_KEYBOARD;
    input[0].ki.wVk = modifier;
    input[1].ki.wVk = vk;
    input[2].ki.wVk = vk;
    input[2].ki.dwFlags = KEYEVENTF_KEYUP;
    input[3].ki.wVk = modifier;
    input[3].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(4, input, sizeof(INPUT));
}

// The same chord, then messages let through.
inline void PressChord(WORD modifier, WORD vk)
{
    RawChord(modifier, vk);
    Pump(60);
}

// What the screen shows at a point, as a library colour (0x00BBGGRR); clNone when unreadable.
inline TColor ScreenPixel(POINT screen)
{
    HDC dc = GetDC(nullptr);
    if (!dc)
        return clNone;
    COLORREF c = GetPixel(dc, screen.x, screen.y);
    ReleaseDC(nullptr, dc);
    return c == CLR_INVALID ? clNone : static_cast<TColor>(c);
}

// A top-level window of a class and title (either may be null), waiting up to ms for it.
inline HWND WaitForWindow(const wchar_t* cls, const wchar_t* title, DWORD ms)
{
    HWND found = nullptr;
    PumpUntil([&] { return (found = FindWindowW(cls, title)) != nullptr; }, ms);
    return found;
}

// What the screen shows at a client point of a window.
inline TColor ClientPixel(HWND window, int x, int y)
{
    return ScreenPixel(ClientToScreenPoint(window, x, y));
}

// Two left clicks at a screen point as fast as input goes, without letting
// messages through: a user's double click on a button.
inline void RawDoubleClickAt(POINT screen)
{
    RawClickAt(screen);
    RawClickAt(screen);
}

// A left click posted at a client point of a window: it reaches the window
// inside whatever modal loop runs when it is taken from the queue.
inline void PostClickClient(HWND window, int x, int y)
{
    LPARAM at = MAKELPARAM(x, y);
    PostMessageW(window, WM_MOUSEMOVE, 0, at);
    PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(window, WM_LBUTTONUP, 0, at);
}

// The same at the centre of a control (a kit control too: its own geometry
// operations are used), posted to its windowed parent.
template <typename Control> void PostClickOn(Control* control)
{
    PostClickClient(control->GetParent()->GetHandle(), control->GetLeft() + control->GetWidth() / 2,
        control->GetTop() + control->GetHeight() / 2);
}

// Runs a step on every tick of a 30 ms timer while a modal loop runs; steps
// may open a modal loop themselves, so a tick can run inside another.
struct TickScript {
    TickScript()
    {
        Timer.SetInterval(30);
        Timer.SetOnTimer(MakeEvent<&TickScript::OnTimer>(this));
    }
    ~TickScript() { Timer.SetOnTimer(TNotifyEvent()); }
    void OnTimer(TObject*)
    {
        int tick = ++Ticks;
        if (Step)
            Step(tick);
    }
    TTimer Timer;
    int Ticks = 0;
    std::function<void(int)> Step;
};

// The text of a system message box (its static control).
inline std::wstring SystemBoxText(HWND box)
{
    wchar_t text[256] = {};
    GetDlgItemTextW(box, 0xFFFF, text, 256);
    return text;
}

// Answers every system message box with the title that shows up with a
// command (IDOK, IDYES, IDNO), noting how many came and the last text.
struct SystemBoxAnswerer {
    SystemBoxAnswerer(const wchar_t* title, WPARAM command)
    {
        Script.Step = [this, title, command](int) {
            HWND box = FindWindowW(L"#32770", title);
            if (!box)
                return;
            ++Boxes;
            Text = SystemBoxText(box);
            PostMessageW(box, WM_COMMAND, command, 0);
        };
    }
    TickScript Script;
    int Boxes = 0;
    std::wstring Text;
};

// The ink of each glyph-like run of columns (columns with ink, between blank
// ones) of a picture of text: pixels far from its top left pixel, the
// background, in rows that are not a line across it (a border, an underline).
inline std::vector<int> GlyphInk(const std::vector<uint32_t>& pixels, int width, int height)
{
    std::vector<int> runs;
    if (pixels.empty())
        return runs;
    auto isInk = [background = pixels[0]](uint32_t c) {
        int sum = 0;
        for (int shift = 0; shift < 24; shift += 8)
            sum += std::abs(
                static_cast<int>((c >> shift) & 0xFF) - static_cast<int>((background >> shift) & 0xFF));
        return sum > 192;
    };
    std::vector<int> textRows;
    for (int y = 0; y < height; ++y) {
        int count = 0;
        for (int x = 0; x < width; ++x)
            count += isInk(pixels[static_cast<size_t>(y) * width + x]);
        if (count * 4 < width * 3)
            textRows.push_back(y);
    }
    bool inRun = false;
    for (int x = 0; x < width; ++x) {
        int count = 0;
        for (int y : textRows)
            count += isInk(pixels[static_cast<size_t>(y) * width + x]);
        if (count == 0) {
            inRun = false;
            continue;
        }
        if (!inRun)
            runs.push_back(0);
        inRun = true;
        runs.back() += count;
    }
    return runs;
}

// GlyphInk of a control as the screen shows it.
inline std::vector<int> GlyphInkOnScreen(TControl* control)
{
    const int width = control->GetWidth(), height = control->GetHeight();
    return GlyphInk(ScreenPixels(control->ClientToScreen(POINT { 0, 0 }), width, height), width, height);
}

// Missing glyphs are alike boxes: every run of a text drawn in them holds the same ink.
inline bool AllAlike(const std::vector<int>& runs)
{
    for (int ink : runs)
        if (ink != runs.front())
            return false;
    return true;
}
// Checks made in a fresh copy of the test program (the child of a death test,
// EXPECT_EXIT(..., ExitedWithCode(0), "")), which can report only through its
// exit code and error stream: each failed check is named there and counted.
struct ChildChecks {
    int Failures = 0;
    void Check(bool ok, const char* what)
    {
        if (ok)
            return;
        std::fprintf(stderr, "%s\n", what);
        ++Failures;
    }
    [[noreturn]] void Exit() const { std::exit(Failures); }
};
