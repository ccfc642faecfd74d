#pragma once

#include "wincontrol.h"

enum TFormStyle : uint8_t { fsNormal, fsStayOnTop };
enum TPosition : uint8_t { poDesigned, poScreenCenter };

using TBorderIcons = uint8_t;
enum : TBorderIcons { biSystemMenu = 0x01, biMinimize = 0x02, biMaximize = 0x04 };

class TForm;

using TModalResult = int;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = 1;
constexpr TModalResult mrCancel = 2;
constexpr TModalResult mrYes = 6;
constexpr TModalResult mrNo = 7;

// The part of the client area that the desktop composition draws as glass.
class TGlassFrame {
public:
    explicit TGlassFrame(TForm* form)
        : FForm(form)
    {
    }
    bool GetEnabled() const { return FEnabled; }
    void SetEnabled(bool enabled);
    int GetLeft() const { return FLeft; }
    int GetTop() const { return FTop; }
    int GetRight() const { return FRight; }
    int GetBottom() const { return FBottom; }
    void SetLeft(int value);
    void SetTop(int value);
    void SetRight(int value);
    void SetBottom(int value);
    // Extends the frame on the live window; a system without composition is ignored.
    void Apply(HWND window) const;

private:
    void Changed();
    TForm* FForm;
    bool FEnabled = false;
    int FLeft = 0;
    int FTop = 0;
    int FRight = 0;
    int FBottom = 0;
};

// A top-level window owned by the application window. The form owns its
// components; OnDestroy runs before they are freed.
class TForm : public TWinControl {
public:
    explicit TForm(TComponent* owner);
    ~TForm() override;

    TBorderStyle GetBorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle style);
    TBorderIcons GetBorderIcons() const { return FBorderIcons; }
    void SetBorderIcons(TBorderIcons icons);
    TFormStyle GetFormStyle() const { return FFormStyle; }
    void SetFormStyle(TFormStyle style);
    TPosition GetPosition() const { return FPosition; }
    void SetPosition(TPosition position) { FPosition = position; }

    int GetClientWidth() const override;
    int GetClientHeight() const override;
    void SetClientWidth(int width) override;
    void SetClientHeight(int height) override;

    // Shows the form without activating it: the focus stays where it is.
    void ShowNoActivate();
    // Runs OnClose; closing the main form ends the application's loop, closing
    // a modal form sets its result to mrCancel.
    void Close();
    // Shows the form and runs a message loop until its modal result is set;
    // the thread's other windows are disabled meanwhile. May be nested.
    TModalResult ShowModal();
    TModalResult GetModalResult() const { return FModalResult; }
    void SetModalResult(TModalResult result) { FModalResult = result; }
    bool IsModal() const { return FModal; }
    bool GetActive() const;

    TGlassFrame GlassFrame;

    TNotifyEvent OnActivate;
    TCloseEvent OnClose;
    TNotifyEvent OnDestroy;

protected:
    void CreateParams(TCreateParams& params) override;
    void HandleCreated() override;
    void WndProc(TMessage& message) override;
    void VisibleChanged() override;
    virtual void Activate() { OnActivate(this); }

private:
    friend class TGlassFrame;
    DWORD WindowStyle() const;
    DWORD WindowExStyle() const;
    void ApplyStyles();
    SIZE FrameExtra() const;
    void CenterOnScreen();
    void ConstrainTracking(MINMAXINFO* info) const;

    TBorderStyle FBorderStyle = bsSizeable;
    TBorderIcons FBorderIcons = biSystemMenu | biMinimize | biMaximize;
    TFormStyle FFormStyle = fsNormal;
    TPosition FPosition = poDesigned;
    bool FPlaced = false;
    bool FModal = false;
    bool FShowingNoActivate = false;
    TModalResult FModalResult = mrNone;
};
