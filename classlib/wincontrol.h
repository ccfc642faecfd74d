#pragma once

#include "controls.h"

enum TBevelCut : uint8_t { bvNone, bvLowered, bvRaised, bvSpace };
enum TBorderStyle : uint8_t { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };

struct TCreateParams {
    std::wstring ClassName;
    // A system class (EDIT, COMBOBOX) that is subclassed after creation; empty for ours.
    std::wstring SystemClass;
    DWORD Style = 0;
    DWORD ExStyle = 0;
    int X = 0;
    int Y = 0;
    int Width = 0;
    int Height = 0;
    HWND Parent = nullptr;
};

// A control with a window of its own. The window is created when it is first
// needed and never recreated: style changes are applied to the live window,
// because others keep the handle (device notifications, the tray icon).
// Notifications a parent passes back to the system control that sent them.
constexpr UINT CN_BASE = 0xBC00;
constexpr UINT CN_COMMAND = CN_BASE + WM_COMMAND;
constexpr UINT CN_CTLCOLOREDIT = CN_BASE + WM_CTLCOLOREDIT;
constexpr UINT CN_CTLCOLORSTATIC = CN_BASE + WM_CTLCOLORSTATIC;
constexpr UINT CN_CTLCOLORLISTBOX = CN_BASE + WM_CTLCOLORLISTBOX;

LRESULT CALLBACK ClasslibWindowProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);

class TWinControl : public TControl {
public:
    explicit TWinControl(TComponent* owner);
    ~TWinControl() override;

    bool IsWindowed() const override { return true; }
    void SetParent(TWinControl* parent) override;

    HWND GetHandle();
    bool HandleAllocated() const { return FHandle != nullptr; }
    void HandleNeeded() { GetHandle(); }

    int ControlCount() const { return static_cast<int>(FControls.size()); }
    TControl* GetControl(int index) const { return FControls[static_cast<size_t>(index)]; }

    int GetClientWidth() const override;
    int GetClientHeight() const override;

    bool GetDoubleBuffered() const { return FDoubleBuffered; }
    void SetDoubleBuffered(bool value) { FDoubleBuffered = value; }
    bool GetCtl3D() const { return FCtl3D; }
    void SetCtl3D(bool value) { FCtl3D = value; }
    TBevelCut GetBevelInner() const { return FBevelInner; }
    void SetBevelInner(TBevelCut value);
    TBevelCut GetBevelOuter() const { return FBevelOuter; }
    void SetBevelOuter(TBevelCut value);
    int GetBorderWidth() const { return FBorderWidth; }
    void SetBorderWidth(int value);

    void SetColor(TColor color) override;
    void SetFocus();
    bool Focused() const;
    void Invalidate() override;
    LRESULT Perform(UINT msg, WPARAM wParam, LPARAM lParam);

    // The library's own handling of one message; derived classes that
    // override it call the base first and then add their own handling.
    virtual void Dispatch(TMessage& message);

    // Topmost windowless child under a client point (enabled ones only
    // unless allowDisabled); null when none.
    TControl* ControlAtPos(int x, int y, bool allowDisabled) const;
    // Draws background, own painting and windowless children into dc, with
    // the windowed children too when withChildWindows (the render hook).
    virtual void PaintTree(HDC dc, bool withChildWindows);

protected:
    virtual void CreateParams(TCreateParams& params);
    virtual void CreateHandle();
    // Runs once the window exists (fonts, text, child windows).
    virtual void HandleCreated();
    virtual void WndProc(TMessage& message);
    void DefaultHandler(TMessage& message);
    virtual void PaintWindow(HDC /*dc*/) { }
    void ApplyBounds() override;
    void VisibleChanged() override;
    void EnabledChanged() override;
    void TextChanged() override;
    void FontChanged() override;
    // The client area changed from the last known size: anchored children follow.
    void ClientSizeChanged();
    void UpdateBoundsFromWindow();
    void PaintBackground(HDC dc);
    void PaintHandler();

    HWND FHandle = nullptr;
    WNDPROC FDefWndProc = nullptr;

private:
    friend class TControl;
    friend LRESULT CALLBACK ClasslibWindowProc(HWND, UINT, WPARAM, LPARAM);
    void InsertControl(TControl* control);
    void RemoveControl(TControl* control);
    void MoveInZOrder(TControl* control, bool toFront);
    void DestroyChildren();
    void AttachToParentWindow();
    void AnchorChild(TControl* child, int clientWidth, int clientHeight);
    void PropagateFont();
    void PropagateColor();
    bool HandleMouse(TMessage& message);
    void RouteButtonDown(TMouseButton button, TShiftState shift, int x, int y);
    void RouteButtonUp(TMouseButton button, TShiftState shift, int x, int y);
    void RouteMouseMove(TShiftState shift, int x, int y);
    bool HandleSetCursor(TMessage& message);
    void CaptureLost();
    bool ReflectToChild(TMessage& message, HWND child);
    void TrackMouseLeave();

    std::vector<TControl*> FControls;
    TControl* FCaptureControl = nullptr;
    int FKnownClientWidth = 0;
    int FKnownClientHeight = 0;
    bool FDoubleBuffered = false;
    bool FCtl3D = true;
    bool FTrackingLeave = false;
    TBevelCut FBevelInner = bvNone;
    TBevelCut FBevelOuter = bvRaised;
    int FBorderWidth = 0;
};

// A windowed control that paints itself on a canvas.
class TCustomControl : public TWinControl {
public:
    explicit TCustomControl(TComponent* owner)
        : TWinControl(owner)
    {
    }
    TCanvas* GetCanvas() { return &FCanvas; }

protected:
    void PaintWindow(HDC dc) override;
    virtual void Paint() { }

private:
    TCanvas FCanvas;
};

// Sets the control under the mouse from the cursor position, with enter and
// leave as needed; the message loop runs it whenever it goes idle, so a
// control that was hidden or a window that was left without a mouse message
// still gets its leave. Nothing changes while a press is captured.
void UpdateMouseControlFromCursor();
