#pragma once

#include "controls.h"
#include "timers.h"

// The hint pop-up: our own window, so that it behaves alike under Wine and
// Windows. It appears after a pause over a control with ShowHint and a hint,
// and goes after a few seconds, when the mouse leaves the control or on a press.
class THintManager : public TObject {
public:
    THintManager();
    ~THintManager() override;

    // From the mouse routing.
    void MouseControlChanged(TControl* control);
    void MousePressed();

    bool IsShowing() const { return FShowing; }
    HWND GetWindow() const { return FWindow; }
    const std::wstring& GetShownText() const { return FText; }
    TControl* GetHintControl() const { return FControl; }

    unsigned HintPause = 500;
    unsigned HintHidePause = 2500;

private:
    friend LRESULT CALLBACK HintWindowProc(HWND, UINT, WPARAM, LPARAM);
    void OnShowTimer(TObject* sender);
    void OnHideTimer(TObject* sender);
    void ShowHint();
    void TakeFormFace();
    void HideHint();
    void Paint(HDC dc);
    bool EnsureWindow();

    HWND FWindow = nullptr;
    TTimer FShowTimer;
    TTimer FHideTimer;
    TFont FFont;
    TControl* FControl = nullptr;
    std::wstring FText;
    bool FShowing = false;
};

THintManager* HintManager();
