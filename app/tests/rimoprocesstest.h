#pragma once

// RIMO.exe run as a separate process against a simulated terminal switched on
// for monitor 1, as a user runs it: the base of the end-to-end tests that
// click it with the real mouse and watch what the terminal shows.
#include "rimoprocess.h"
#include "switchedonterminal.h"
#include "uitestutil.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

const std::wstring RimoBinDir = L"" RIMO_BIN_DIR;

// What the program's tray icon sends its form.
constexpr UINT TrayIconMessage = WM_USER + 1;
// Where the tray menu opens: the program shows it at the cursor.
constexpr POINT kTrayMenuAt = { 400, 300 };

template <typename Pred> bool WaitFor(Pred pred, DWORD ms = 20000)
{
    return PumpUntil(pred, ms);
}

class RimoProcessTest : public SwitchedOnTerminal {
protected:
    // A forced end would leave the lighting service it started waiting for
    // it, holding the test's output open.
    void TearDown() override
    {
        if (Rimo.Id())
            CloseAsSetupDoes();
        Rimo.Kill();
    }

    // Started, its window shown and the terminal opened.
    bool StartRimo()
    {
        return Rimo.Start(RimoBinDir, L"")
            && WaitFor([&] { return Form() && IsWindowVisible(Form()) && AllDirect(); }, 30000);
    }
    // As Install and Uninstall end it.
    void CloseAsSetupDoes()
    {
        if (HWND app = ApplicationWindow())
            PostMessageW(app, WM_CLOSE, 0, 0);
        EXPECT_EQ(Rimo.WaitForExit(20000), 0u) << "RIMO.exe ended by WM_CLOSE with code 0";
    }

    HWND Form() const
    {
        std::vector<HWND> forms = Rimo.Windows(L"TForm", L"RIMO");
        return forms.empty() ? nullptr : forms.front();
    }
    HWND ApplicationWindow() const
    {
        std::vector<HWND> app = Rimo.Windows(L"TApplication", L"RIMO ");
        return app.empty() ? nullptr : app.front();
    }

    // The form in front and what the client point shows, its screen point
    // given; false when it never got there.
    bool InFrontAt(POINT client, POINT& screen)
    {
        HWND form = Form();
        if (!form)
            return false;
        screen = ClientToScreenPoint(form, client.x, client.y);
        SetForegroundWindow(form);
        return WaitFor([&] {
            return GetForegroundWindow() == form && GetAncestor(WindowFromPoint(screen), GA_ROOT) == form;
        });
    }
    // A real click once the form is in front and is what the point shows;
    // false when it never got there.
    bool Click(POINT client)
    {
        POINT screen = {};
        if (!InFrontAt(client, screen))
            return false;
        ClickAt(screen);
        Pump(300);
        return true;
    }
    // Clicks again while pred fails, for a click whose repeat changes
    // nothing: the strip buttons show some time after the terminal opens.
    template <typename Pred> bool ClickUntil(POINT client, Pred pred)
    {
        for (int attempt = 0; attempt < 5; ++attempt)
            if (Click(client) && WaitFor(pred, 6000))
                return true;
        return false;
    }

    // A right click on the tray icon, as the notification area reports it;
    // the program's pop-up menu window once it shows.
    HWND OpenTrayMenu()
    {
        SetCursorPos(kTrayMenuAt.x, kTrayMenuAt.y);
        PostMessageW(Form(), TrayIconMessage, TrayIconMessage, WM_RBUTTONDOWN);
        PostMessageW(Form(), TrayIconMessage, TrayIconMessage, WM_RBUTTONUP);
        HWND menu = nullptr;
        WaitFor([&] {
            for (HWND w : Rimo.Windows(L"#32768"))
                if (IsWindowVisible(w))
                    menu = w;
            return menu != nullptr;
        });
        return menu;
    }

    RimoProcess Rimo;
};
