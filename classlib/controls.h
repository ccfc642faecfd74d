#pragma once

#include "canvas.h"
#include "components.h"
#include "events.h"

#include <string>
#include <vector>

class TWinControl;

enum TAlign : uint8_t { alNone, alTop, alBottom, alLeft, alRight, alClient };
enum TBiDiMode : uint8_t { bdLeftToRight, bdRightToLeft, bdRightToLeftNoAlign, bdRightToLeftReadingOnly };

using TAnchors = uint8_t;
enum : TAnchors { akLeft = 0x01, akTop = 0x02, akRight = 0x04, akBottom = 0x08 };

using TCursor = int16_t;
constexpr TCursor crDefault = 0;
constexpr TCursor crNone = -1;
constexpr TCursor crArrow = -2;
constexpr TCursor crCross = -3;
constexpr TCursor crIBeam = -4;
constexpr TCursor crSizeNS = -7;
constexpr TCursor crSizeWE = -9;
constexpr TCursor crHourGlass = -11;
constexpr TCursor crNo = -18;
constexpr TCursor crHandPoint = -21;
constexpr TCursor crSizeAll = -22;

// The system cursor for a cursor id; null for crNone, arrow for unknown ids.
HCURSOR CursorHandle(TCursor cursor);

struct TMessage {
    UINT Msg;
    WPARAM WParam;
    LPARAM LParam;
    LRESULT Result;
};

class TControl;

// Size limits of a control; 0 means no limit. A change re-applies the bounds.
class TSizeConstraints {
public:
    explicit TSizeConstraints(TControl* control)
        : FControl(control)
    {
    }
    int GetMinWidth() const { return FMinWidth; }
    int GetMaxWidth() const { return FMaxWidth; }
    int GetMinHeight() const { return FMinHeight; }
    int GetMaxHeight() const { return FMaxHeight; }
    void SetMinWidth(int value);
    void SetMaxWidth(int value);
    void SetMinHeight(int value);
    void SetMaxHeight(int value);
    void Constrain(int& width, int& height) const;

private:
    void Changed();
    TControl* FControl;
    int FMinWidth = 0;
    int FMaxWidth = 0;
    int FMinHeight = 0;
    int FMaxHeight = 0;
};

// A control: geometry in its parent's client coordinates, visibility,
// enabled state, colour, font (the parent's until its own changes), cursor,
// hint and mouse events.
class TControl : public TComponent {
public:
    explicit TControl(TComponent* owner);
    ~TControl() override;

    TWinControl* GetParent() const { return FParent; }
    virtual void SetParent(TWinControl* parent);

    int GetLeft() const { return FLeft; }
    int GetTop() const { return FTop; }
    int GetWidth() const { return FWidth; }
    int GetHeight() const { return FHeight; }
    void SetLeft(int left) { SetBounds(left, FTop, FWidth, FHeight); }
    void SetTop(int top) { SetBounds(FLeft, top, FWidth, FHeight); }
    void SetWidth(int width) { SetBounds(FLeft, FTop, width, FHeight); }
    void SetHeight(int height) { SetBounds(FLeft, FTop, FWidth, height); }
    virtual void SetBounds(int left, int top, int width, int height);
    RECT BoundsRect() const { return RECT { FLeft, FTop, FLeft + FWidth, FTop + FHeight }; }

    virtual int GetClientWidth() const { return FWidth; }
    virtual int GetClientHeight() const { return FHeight; }
    virtual void SetClientWidth(int width) { SetWidth(width); }
    virtual void SetClientHeight(int height) { SetHeight(height); }
    RECT GetClientRect() const { return RECT { 0, 0, GetClientWidth(), GetClientHeight() }; }
    POINT ClientToScreen(POINT point) const;
    POINT ScreenToClient(POINT point) const;

    bool GetVisible() const { return FVisible; }
    virtual void SetVisible(bool visible);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    // Visible together with every parent.
    bool IsShowing() const;
    bool GetEnabled() const { return FEnabled; }
    virtual void SetEnabled(bool enabled);

    TAnchors GetAnchors() const { return FAnchors; }
    void SetAnchors(TAnchors anchors);
    TAlign GetAlign() const { return FAlign; }
    void SetAlign(TAlign align) { FAlign = align; }
    TSizeConstraints Constraints;

    TCursor GetCursor() const { return FCursor; }
    void SetCursor(TCursor cursor) { FCursor = cursor; }
    const std::wstring& GetHint() const { return FHint; }
    void SetHint(const std::wstring& hint) { FHint = hint; }
    bool GetShowHint() const { return FShowHint; }
    void SetShowHint(bool show) { FShowHint = show; }

    TColor GetColor() const;
    virtual void SetColor(TColor color);
    bool GetParentColor() const { return FParentColor; }
    void SetParentColor(bool parentColor);

    TFont* GetFont() { return &FFont; }
    const TFont* GetFont() const { return &FFont; }
    bool GetParentFont() const { return FParentFont; }
    void SetParentFont(bool parentFont);

    TBiDiMode GetBiDiMode() const { return FBiDiMode; }
    void SetBiDiMode(TBiDiMode mode) { FBiDiMode = mode; }
    bool GetParentBiDiMode() const { return FParentBiDiMode; }
    void SetParentBiDiMode(bool parent) { FParentBiDiMode = parent; }

    // Caption and text are one string, as the library's controls have it.
    virtual std::wstring GetText() const { return FText; }
    virtual void SetText(const std::wstring& text);
    std::wstring GetCaption() const { return GetText(); }
    void SetCaption(const std::wstring& text) { SetText(text); }

    virtual bool GetAutoSize() const { return FAutoSize; }
    virtual void SetAutoSize(bool autoSize);

    void BringToFront();
    void SendToBack();
    virtual void Invalidate();
    void Update();
    void Repaint();
    void Refresh() { Repaint(); }

    virtual bool IsWindowed() const { return false; }

    TNotifyEvent OnClick;
    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;
    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;
    TNotifyEvent OnResize;

    // Mouse input as the windowed parent routes it (coordinates in this control).
    virtual void Click();
    virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseMove(TShiftState shift, int x, int y);
    virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseEnter();
    virtual void MouseLeave();

    // The parent's font or colour changed.
    void ParentFontChanged();
    virtual void ParentColorChanged()
    {
        if (FParentColor)
            Invalidate();
    }

    // True while the object is alive; guards handlers that may free controls.
    static bool IsAlive(const TControl* control);

protected:
    virtual void FontChanged() { Invalidate(); }
    virtual void TextChanged() { Invalidate(); }
    virtual void BoundsChanged() { }
    virtual void EnabledChanged() { Invalidate(); }
    virtual void VisibleChanged();
    virtual void Resize() { OnResize(this); }
    // Applies the bounds; windowed controls move their window.
    virtual void ApplyBounds();
    // Auto-sizing controls adjust width and height before they are applied.
    virtual void AdjustSize(int& /*width*/, int& /*height*/) { }
    void StoreBounds(int left, int top, int width, int height);

    int FLeft = 0;
    int FTop = 0;
    int FWidth = 0;
    int FHeight = 0;
    bool FVisible = true;
    bool FEnabled = true;
    bool FAutoSize = false;

private:
    friend class TWinControl;
    friend class TSizeConstraints;
    void OwnFontChanged(TObject* sender);

    friend TControl* MouseControl();
    friend void SetMouseControlRaw(TControl* control);
    static TControl* sMouseControl;

    TWinControl* FParent = nullptr;
    TAnchors FAnchors = akLeft | akTop;
    TAlign FAlign = alNone;
    TCursor FCursor = crDefault;
    std::wstring FHint;
    bool FShowHint = false;
    TColor FColor = clBtnFace;
    bool FParentColor = true;
    TFont FFont;
    bool FParentFont = true;
    bool FTakingParentFont = false;
    TBiDiMode FBiDiMode = bdLeftToRight;
    bool FParentBiDiMode = true;
    std::wstring FText;
    bool FClicked = false;
    // Bounds last set by hand and the parent's client size then; anchored
    // children are placed from these, so a constraint never loses distance.
    RECT FAnchorBounds = { 0, 0, 0, 0 };
    int FAnchorParentWidth = 0;
    int FAnchorParentHeight = 0;
    bool FAnchoring = false;
    void UpdateAnchorRules(int left, int top, int width, int height);
};

// A control without a window: its windowed parent paints it, in z-order,
// into the parent's back buffer; the canvas origin is the control's corner
// and drawing is clipped to it.
class TGraphicControl : public TControl {
public:
    explicit TGraphicControl(TComponent* owner)
        : TControl(owner)
    {
    }

    TCanvas* GetCanvas() { return &FCanvas; }
    // Paints into dc, whose origin and clip the parent has set to this control.
    void PaintControl(HDC dc);

protected:
    virtual void Paint() { }

private:
    TCanvas FCanvas;
};

// The control under the mouse (enter and leave follow it); null for none.
TControl* MouseControl();
// Only for the mouse routing: records the control under the mouse.
void SetMouseControlRaw(TControl* control);
