/*
 * Implements windowed controls: each object gets a Win32 window on demand, either of a class the
 * library registers or of a system class that is subclassed afterwards, and is bound to it through
 * GWLP_USERDATA. Every message enters at ClasslibWindowProc, goes through Dispatch to WndProc, and
 * falls to DefaultHandler, which calls the saved system procedure or DefWindowProcW. WndProc
 * paints the library's own windows through a double-buffered PaintTree and passes parent
 * notifications back to system-control children as CN_ messages. Mouse input is hit-tested against
 * windowless children in ControlAtPos, with a capture control keeping a left press until release,
 * and hover kept in the shared mouse control and the hint manager. Size changes are read back into
 * the stored bounds and then re-anchor the children.
 */
#include "wincontrol.h"

#include "hints.h"
#include "windowclass.h"

#include <windowsx.h>

#include <algorithm>

namespace {

// Turns the MK_ flags of a mouse message into a shift set; Alt is not among those flags, so it is
// read from the keyboard state, where a negative value means the key is down.
TShiftState ShiftFromKeys(WPARAM keys)
{
    TShiftState shift = 0;
    if (keys & MK_SHIFT)
        shift |= ssShift;
    if (keys & MK_CONTROL)
        shift |= ssCtrl;
    if (keys & MK_LBUTTON)
        shift |= ssLeft;
    if (keys & MK_RBUTTON)
        shift |= ssRight;
    if (keys & MK_MBUTTON)
        shift |= ssMiddle;
    if (GetKeyState(VK_MENU) < 0)
        shift |= ssAlt;
    return shift;
}

// The MK_ flags of the keyboard and mouse buttons now.
WPARAM CurrentKeys()
{
    WPARAM keys = 0;
    if (GetKeyState(VK_SHIFT) < 0)
        keys |= MK_SHIFT;
    if (GetKeyState(VK_CONTROL) < 0)
        keys |= MK_CONTROL;
    if (GetKeyState(VK_RBUTTON) < 0)
        keys |= MK_RBUTTON;
    if (GetKeyState(VK_MBUTTON) < 0)
        keys |= MK_MBUTTON;
    return keys;
}

// Offset of a routed control within the window that routes to it.
POINT OffsetIn(const TControl* control, const TWinControl* window)
{
    // A window routes to itself with no offset; a windowless child's left and top are client
    // coordinates of the window, so subtracting them gives child-local points. Example: child at
    // (10,20), press at (15,25) becomes (5,5).
    if (control == window)
        return POINT { 0, 0 };
    return POINT { control->GetLeft(), control->GetTop() };
}

// The control whose window is being created: WM_GETMINMAXINFO comes before
// WM_NCCREATE and must reach it too.
TWinControl* gCreating = nullptr;

} // namespace

// The object is found through GWLP_USERDATA; on the first message of a window being created, that
// slot is still empty, so the object comes from gCreating, is bound there and gets FHandle before
// any handler runs.
LRESULT CALLBACK ClasslibWindowProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto* control = reinterpret_cast<TWinControl*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!control && gCreating) {
        control = gCreating;
        // Cleared at once so that only this one window is bound to the object.
        gCreating = nullptr;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(control));
        control->FHandle = window;
    }
    // Windows with no bound object get plain default handling.
    if (!control)
        return DefWindowProcW(window, msg, wParam, lParam);
    TMessage message = { msg, wParam, lParam, 0 };
    // Exceptions must not leave through the system callback, so they go to HandleLibraryException
    // and the message returns whatever Result was set so far.
    try {
        control->Dispatch(message);
    } catch (...) {
        HandleLibraryException();
    }
    // After WM_NCDESTROY the handle is dead: unbind it, but only if the object still exists and
    // still owns this window, because the destructor may already have cleared FHandle.
    if (msg == WM_NCDESTROY && TControl::IsAlive(control) && control->FHandle == window) {
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        control->FHandle = nullptr;
    }
    return message.Result;
}

TWinControl::TWinControl(TComponent* owner)
    : TControl(owner)
{
    // TControl::SetColor is called directly, skipping this class's override, which only
    // invalidates and notifies children; there are none yet.
    SetParentColor(false);
    TControl::SetColor(clBtnFace);
}

TWinControl::~TWinControl()
{
    // Owned components and children go first, so their windows are destroyed before this one.
    Destroying();
    DestroyComponents();
    DestroyChildren();
    if (!FHandle)
        return;
    HWND window = FHandle;
    FHandle = nullptr;
    // The binding is cleared and the system procedure is restored before DestroyWindow, so the
    // destroy messages no longer reach this object.
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    if (FDefWndProc)
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FDefWndProc));
    DestroyWindow(window);
}

void TWinControl::DestroyChildren()
{
    // Each child is removed from the list before it is deleted, and the loop rereads FControls
    // every pass, so it never walks a freed pointer.
    while (!FControls.empty()) {
        TControl* last = FControls.back();
        RemoveControl(last);
        delete last;
    }
}

void TWinControl::InsertControl(TControl* control)
{
    // The end of the list is the front: ControlAtPos searches from the back and PaintTree paints
    // from the front.
    FControls.push_back(control);
    control->FParent = this;
}

void TWinControl::RemoveControl(TControl* control)
{
    auto it = std::find(FControls.begin(), FControls.end(), control);
    if (it == FControls.end())
        return;
    FControls.erase(it);
    control->FParent = nullptr;
    // A removed child that held the left press loses it, and the mouse capture taken for it is
    // released.
    if (FCaptureControl == control) {
        FCaptureControl = nullptr;
        if (FHandle && GetCapture() == FHandle)
            ReleaseCapture();
    }
}

void TWinControl::MoveInZOrder(TControl* control, bool toFront)
{
    auto it = std::find(FControls.begin(), FControls.end(), control);
    if (it == FControls.end())
        return;
    FControls.erase(it);
    FControls.insert(toFront ? FControls.end() : FControls.begin(), control);
    // List order governs windowless children; a child with its own window is also moved in the
    // system z-order, without activation.
    if (control->IsWindowed()) {
        auto* windowed = static_cast<TWinControl*>(control);
        if (windowed->FHandle)
            SetWindowPos(windowed->FHandle, toFront ? HWND_TOP : HWND_BOTTOM, 0, 0, 0, 0,
                SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    control->Invalidate();
}

// With no window yet, one is created only if the new parent has a window. An existing window moves
// under a parent window, or else is hidden and parked so its handle survives.
void TWinControl::SetParent(TWinControl* parent)
{
    if (parent == GetParent())
        return;
    TControl::SetParent(parent);
    if (!FHandle) {
        if (parent && parent->FHandle)
            CreateHandle();
        return;
    }
    if (parent && parent->FHandle) {
        AttachToParentWindow();
        return;
    }
    // The window is kept for a later parent: parked under the message-only root.
    ShowWindow(FHandle, SW_HIDE);
    ::SetParent(FHandle, HWND_MESSAGE);
}

// Can still return null, for example when a child-style window has no parent to go under.
HWND TWinControl::GetHandle()
{
    if (!FHandle)
        CreateHandle();
    return FHandle;
}

void TWinControl::CreateParams(TCreateParams& params)
{
    params.ClassName = L"TWinControl";
    params.Style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    if (FVisible)
        params.Style |= WS_VISIBLE;
    if (!FEnabled)
        params.Style |= WS_DISABLED;
    params.X = FLeft;
    params.Y = FTop;
    params.Width = FWidth;
    params.Height = FHeight;
    // Asking for the parent's handle creates the parent's window first, so the chain is built from
    // the top down.
    params.Parent = GetParent() ? GetParent()->GetHandle() : nullptr;
}

void TWinControl::CreateHandle()
{
    if (FHandle)
        return;
    TCreateParams params;
    CreateParams(params);
    // A child window cannot exist without a parent; SetParent and VisibleChanged call CreateHandle
    // again later.
    if ((params.Style & WS_CHILD) && !params.Parent)
        return;
    HINSTANCE instance = GetModuleHandleW(nullptr);
    std::wstring text = GetText();
    if (params.SystemClass.empty()) {
        // For the library's own class, ClasslibWindowProc binds the object from gCreating, so
        // FHandle is set by the time CreateWindowExW returns.
        if (!EnsureWindowClass(params.ClassName.c_str(), ClasslibWindowProc))
            return;
        gCreating = this;
        CreateWindowExW(params.ExStyle, params.ClassName.c_str(), text.c_str(), params.Style, params.X,
            params.Y, params.Width, params.Height, params.Parent, nullptr, instance, this);
        // Cleared again in case no message arrived, so a later window is not bound to this object.
        gCreating = nullptr;
    } else {
        // A system class is created unbound, then bound and subclassed; FDefWndProc keeps the
        // system procedure, which DefaultHandler calls and which WndProc reads as not painting
        // itself.
        HWND window = CreateWindowExW(params.ExStyle, params.SystemClass.c_str(), text.c_str(), params.Style,
            params.X, params.Y, params.Width, params.Height, params.Parent, nullptr, instance, nullptr);
        if (window) {
            SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
            FHandle = window;
            FDefWndProc = reinterpret_cast<WNDPROC>(
                SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ClasslibWindowProc)));
        }
    }
    if (FHandle)
        HandleCreated();
}

void TWinControl::HandleCreated()
{
    // A copy is iterated, so changes to FControls during the calls do not break the loop.
    for (TControl* child : std::vector<TControl*>(FControls)) {
        if (!child->IsWindowed())
            continue;
        auto* windowed = static_cast<TWinControl*>(child);
        if (windowed->FHandle)
            windowed->AttachToParentWindow(); // kept from an earlier parent
        else
            windowed->CreateHandle();
    }
    // Compared against the last known size, which starts at 0 by 0, so anchored children are
    // placed against the real client size.
    ClientSizeChanged();
}

// A kept window is re-parented, given the stored bounds, put on top and shown or hidden to match
// FVisible, all without activation.
void TWinControl::AttachToParentWindow()
{
    TWinControl* parent = GetParent();
    if (!FHandle || !parent || !parent->FHandle)
        return;
    ::SetParent(FHandle, parent->FHandle);
    SetWindowPos(FHandle, HWND_TOP, FLeft, FTop, FWidth, FHeight, SWP_NOACTIVATE);
    ShowWindow(FHandle, FVisible ? SW_SHOWNA : SW_HIDE);
}

int TWinControl::GetClientWidth() const
{
    // Without a window the full width is the client width; with one, the client rect, whose left
    // is 0.
    if (!FHandle)
        return FWidth;
    RECT r;
    ::GetClientRect(FHandle, &r);
    return r.right;
}

int TWinControl::GetClientHeight() const
{
    if (!FHandle)
        return FHeight;
    RECT r;
    ::GetClientRect(FHandle, &r);
    return r.bottom;
}

void TWinControl::ApplyBounds()
{
    if (FHandle)
        SetWindowPos(FHandle, nullptr, FLeft, FTop, FWidth, FHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    ClientSizeChanged();
}

// Reads bounds back after the system moved or sized the window. A child window's screen rect is
// mapped into parent-client coordinates. Example: (110,220)-(210,270) under a parent whose client
// starts at (100,200) gives left 10, top 20, width 100, height 50.
void TWinControl::UpdateBoundsFromWindow()
{
    if (!FHandle)
        return;
    RECT r;
    GetWindowRect(FHandle, &r);
    HWND parent = ::GetParent(FHandle);
    if (parent && (GetWindowLongPtrW(FHandle, GWL_STYLE) & WS_CHILD))
        MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&r), 2);
    int width = r.right - r.left;
    int height = r.bottom - r.top;
    // Compared before StoreBounds overwrites the fields, so Resize fires only on a real size
    // change and not on a plain move.
    bool resized = width != FWidth || height != FHeight;
    StoreBounds(r.left, r.top, width, height);
    ClientSizeChanged();
    if (resized)
        Resize();
}

void TWinControl::ClientSizeChanged()
{
    int width = GetClientWidth();
    int height = GetClientHeight();
    // WM_SIZE and ApplyBounds both end here; an unchanged client size does no work.
    if (width == FKnownClientWidth && height == FKnownClientHeight)
        return;
    FKnownClientWidth = width;
    FKnownClientHeight = height;
    for (TControl* child : std::vector<TControl*>(FControls)) {
        // Children that are no longer alive, or no longer children of this control, are skipped.
        if (TControl::IsAlive(child) && child->GetParent() == this)
            AnchorChild(child, width, height);
    }
}

void TWinControl::AnchorChild(TControl* child, int clientWidth, int clientHeight)
{
    TAnchors anchors = child->FAnchors;
    // Pinned left and top only, the default, the child stays where it is.
    if ((anchors & (akRight | akBottom)) == 0 && (anchors & (akLeft | akTop)) == (akLeft | akTop))
        return;
    // Placement is always computed from the bounds and parent size captured for anchoring, not
    // from the current bounds, so repeated resizes do not drift.
    const RECT& b = child->FAnchorBounds; // left, top, width, height
    int dx = clientWidth - child->FAnchorParentWidth;
    int dy = clientHeight - child->FAnchorParentHeight;
    int left = b.left, width = b.right, top = b.top, height = b.bottom;
    // Example: anchored left and right, width 100 against a parent width of 300; the parent grows
    // to 340, so dx is 40 and width becomes 140. Right only moves left by 40; neither left nor
    // right moves left by 20.
    if (anchors & akRight) {
        if (anchors & akLeft)
            width += dx;
        else
            left += dx;
    } else if (!(anchors & akLeft)) {
        left += dx / 2;
    }
    if (anchors & akBottom) {
        if (anchors & akTop)
            height += dy;
        else
            top += dy;
    } else if (!(anchors & akTop)) {
        top += dy / 2;
    }
    child->FAnchoring = true;
    child->SetBounds(left, top, width, height);
    child->FAnchoring = false;
}

void TWinControl::VisibleChanged()
{
    // A control hidden so far may have no window; showing it creates one once the parent has a
    // window.
    if (!FHandle) {
        if (FVisible && GetParent() && GetParent()->FHandle)
            CreateHandle();
        return;
    }
    SetWindowPos(FHandle, nullptr, 0, 0, 0, 0,
        SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE
            | (FVisible ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
}

void TWinControl::EnabledChanged()
{
    if (FHandle)
        EnableWindow(FHandle, FEnabled ? TRUE : FALSE);
    Invalidate();
}

void TWinControl::TextChanged()
{
    if (FHandle) {
        std::wstring text = GetText();
        SetWindowTextW(FHandle, text.c_str());
    }
    Invalidate();
}

void TWinControl::FontChanged()
{
    Invalidate();
    PropagateFont();
}

void TWinControl::PropagateFont()
{
    // A copy is iterated so a child's handler cannot break the loop.
    for (TControl* child : std::vector<TControl*>(FControls))
        child->ParentFontChanged();
}

void TWinControl::SetColor(TColor color)
{
    TControl::SetColor(color);
    Invalidate();
    for (TControl* child : std::vector<TControl*>(FControls))
        child->ParentColorChanged();
}

void TWinControl::SetBevelInner(TBevelCut value)
{
    FBevelInner = value;
    Invalidate();
}

void TWinControl::SetBevelOuter(TBevelCut value)
{
    FBevelOuter = value;
    Invalidate();
}

void TWinControl::SetBorderWidth(int value)
{
    FBorderWidth = value;
    Invalidate();
}

void TWinControl::SetFocus()
{
    // Focus needs a window, so one is created first if possible.
    if (GetHandle())
        ::SetFocus(FHandle);
}

bool TWinControl::Focused() const
{
    return FHandle && GetFocus() == FHandle;
}

void TWinControl::Invalidate()
{
    // RDW_ALLCHILDREN reaches child windows as well.
    if (FHandle)
        RedrawWindow(FHandle, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
}

// Goes straight through Dispatch, not the system queue, and returns the handler's Result.
LRESULT TWinControl::Perform(UINT msg, WPARAM wParam, LPARAM lParam)
{
    TMessage message = { msg, wParam, lParam, 0 };
    Dispatch(message);
    return message.Result;
}

void TWinControl::Dispatch(TMessage& message)
{
    WndProc(message);
}

void TWinControl::DefaultHandler(TMessage& message)
{
    // With no window there is nothing to pass the message to, and Result stays 0.
    if (!FHandle)
        return;
    if (FDefWndProc)
        message.Result = CallWindowProcW(FDefWndProc, FHandle, message.Msg, message.WParam, message.LParam);
    else
        message.Result = DefWindowProcW(FHandle, message.Msg, message.WParam, message.LParam);
}

void TWinControl::WndProc(TMessage& message)
{
    // True for the library's own class; a subclassed system control paints itself, so paint
    // messages go on to its procedure.
    bool own = FDefWndProc == nullptr;
    switch (message.Msg) {
    case WM_PAINT:
        if (own) {
            PaintHandler();
            return;
        }
        break;
    case WM_ERASEBKGND:
        if (own) {
            // Reporting the erase as done (1) leaves all drawing to WM_PAINT, which paints the
            // background off-screen.
            message.Result = 1;
            return;
        }
        break;
    case WM_PRINTCLIENT:
        if (own) {
            PaintTree(reinterpret_cast<HDC>(message.WParam), false);
            return;
        }
        break;
    // The default procedure runs first, so the window's new rect is in place before bounds are
    // read back.
    case WM_SIZE:
    case WM_MOVE:
        DefaultHandler(message);
        UpdateBoundsFromWindow();
        return;
    case WM_CAPTURECHANGED:
        // Losing the capture to another window means a held press is gone; a change to this window
        // itself is ignored.
        if (reinterpret_cast<HWND>(message.LParam) != FHandle)
            CaptureLost();
        break;
    case WM_SETCURSOR:
        if (HandleSetCursor(message))
            return;
        break;
    case WM_COMMAND:
        // A system child's notification goes back to that child; one that cannot be reflected gets
        // default handling.
        if (ReflectToChild(message, reinterpret_cast<HWND>(message.LParam)))
            return;
        break;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORLISTBOX:
        if (ReflectToChild(message, reinterpret_cast<HWND>(message.LParam)))
            return;
        break;
    case WM_DRAWITEM: {
        const auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(message.LParam);
        // Menu items have no child window, so only control items are reflected.
        if (draw->CtlType != ODT_MENU && ReflectToChild(message, draw->hwndItem))
            return;
        break;
    }
    case CN_COMMAND:
        // A reflected command the control did not handle is dropped.
        return;
    case CN_CTLCOLOREDIT:
    case CN_CTLCOLORSTATIC:
    case CN_CTLCOLORLISTBOX:
        // Not handled by the control: the system's colours.
        message.Result = DefWindowProcW(FHandle, message.Msg - CN_BASE, message.WParam, message.LParam);
        return;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MOUSELEAVE:
        // HandleMouse always handles the message; afterwards a subclassed system control still
        // gets it through DefaultHandler, so its own mouse behaviour keeps working.
        if (!HandleMouse(message) || !own)
            break;
        return;
    default:
        break;
    }
    DefaultHandler(message);
}

// A system control's notification goes back to its own object.
bool TWinControl::ReflectToChild(TMessage& message, HWND child)
{
    // Reflection goes only to a direct child window bound to a library object. The code sent is
    // the original message plus CN_BASE, and the child's Result becomes this message's Result.
    if (!child || ::GetParent(child) != FHandle
        || GetWindowLongPtrW(child, GWLP_WNDPROC) != reinterpret_cast<LONG_PTR>(ClasslibWindowProc))
        return false;
    auto* control = reinterpret_cast<TWinControl*>(GetWindowLongPtrW(child, GWLP_USERDATA));
    if (!control || !IsAlive(control))
        return false;
    message.Result = control->Perform(CN_BASE + message.Msg, message.WParam, message.LParam);
    return true;
}

TControl* TWinControl::ControlAtPos(int x, int y, bool allowDisabled) const
{
    // Searched from the back, the front of the z-order, so the topmost child wins. Right and
    // bottom edges are exclusive: a 10-wide child at 0 covers 0 to 9.
    for (auto it = FControls.rbegin(); it != FControls.rend(); ++it) {
        TControl* c = *it;
        if (c->IsWindowed() || !c->FVisible || (!allowDisabled && !c->FEnabled))
            continue;
        if (x >= c->FLeft && x < c->FLeft + c->FWidth && y >= c->FTop && y < c->FTop + c->FHeight)
            return c;
    }
    return nullptr;
}

namespace {

// The leave goes out before the enter; the enter is sent only if the leave handler left the mouse
// control unchanged, and the hint manager is told the final one.
void SetMouseControl(TControl* hover)
{
    TControl* old = MouseControl();
    if (old == hover)
        return;
    SetMouseControlRaw(hover);
    if (TControl::IsAlive(old))
        old->MouseLeave();
    if (TControl::IsAlive(hover) && MouseControl() == hover)
        hover->MouseEnter();
    HintManager()->MouseControlChanged(MouseControl());
}

} // namespace

void UpdateMouseControlFromCursor()
{
    HWND capture = GetCapture();
    // While a library window holds the capture, its own routing keeps the hover.
    if (capture && GetWindowLongPtrW(capture, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(ClasslibWindowProc))
        return;
    POINT cursor;
    if (!GetCursorPos(&cursor))
        return;
    HWND window = WindowFromPoint(cursor);
    TControl* hover = nullptr;
    // Only library windows are hit-tested further; over any other window, or none, the hover
    // becomes null, which sends the leave.
    if (window && GetWindowLongPtrW(window, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(ClasslibWindowProc)) {
        auto* control = reinterpret_cast<TWinControl*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (control && TControl::IsAlive(control)) {
            ScreenToClient(window, &cursor);
            hover = control->ControlAtPos(cursor.x, cursor.y, true);
            // Disabled children count for hover; with no windowless child at the point, the window
            // itself is hovered.
            if (!hover)
                hover = control;
        }
    }
    SetMouseControl(hover);
}

void TWinControl::TrackMouseLeave()
{
    // The system is asked once for WM_MOUSELEAVE; if the request fails the flag stays false, so
    // the next move asks again.
    if (FTrackingLeave || !FHandle)
        return;
    TRACKMOUSEEVENT track = { sizeof(track), TME_LEAVE, FHandle, 0 };
    FTrackingLeave = TrackMouseEvent(&track) != FALSE;
}

bool TWinControl::HandleMouse(TMessage& message)
{
    if (message.Msg == WM_MOUSELEAVE) {
        FTrackingLeave = false;
        TControl* hover = MouseControl();
        // The leave clears the hover only when it is this window or its child, and not during a
        // captured press.
        if (hover && (hover == this || hover->GetParent() == this) && !FCaptureControl)
            SetMouseControl(nullptr);
        return true;
    }
    // Signed extraction, because captured coordinates go negative outside the window.
    int x = GET_X_LPARAM(message.LParam);
    int y = GET_Y_LPARAM(message.LParam);
    TShiftState shift = ShiftFromKeys(message.WParam);
    switch (message.Msg) {
    case WM_MOUSEMOVE:
        RouteMouseMove(shift, x, y);
        break;
    case WM_LBUTTONDOWN:
        RouteButtonDown(mbLeft, shift, x, y);
        break;
    case WM_RBUTTONDOWN:
        RouteButtonDown(mbRight, shift, x, y);
        break;
    case WM_MBUTTONDOWN:
        RouteButtonDown(mbMiddle, shift, x, y);
        break;
    case WM_LBUTTONUP:
        RouteButtonUp(mbLeft, shift, x, y);
        break;
    case WM_RBUTTONUP:
        RouteButtonUp(mbRight, shift, x, y);
        break;
    case WM_MBUTTONUP:
        RouteButtonUp(mbMiddle, shift, x, y);
        break;
    default:
        break;
    }
    return true;
}

void TWinControl::RouteMouseMove(TShiftState shift, int x, int y)
{
    TrackMouseLeave();
    TControl* hover = ControlAtPos(x, y, true);
    SetMouseControl(hover ? hover : this);
    // Enter and leave handlers may have destroyed this control.
    if (!IsAlive(this))
        return;
    // The move goes to the capture control, else the enabled child under the point, else the
    // window itself.
    TControl* target = FCaptureControl;
    if (!target)
        target = ControlAtPos(x, y, false);
    if (!target)
        target = this;
    POINT offset = OffsetIn(target, this);
    target->MouseMove(shift, x - offset.x, y - offset.y);
}

void TWinControl::RouteButtonDown(TMouseButton button, TShiftState shift, int x, int y)
{
    HintManager()->MousePressed();
    TControl* target = ControlAtPos(x, y, false);
    if (!target)
        target = this;
    // Only the left button starts a capture and a click; the target then gets moves and the
    // release even outside its rect.
    if (button == mbLeft) {
        FCaptureControl = target;
        target->FClicked = true;
        // System controls (edit, combo box) manage the capture themselves.
        if (!FDefWndProc)
            SetCapture(FHandle);
    }
    POINT offset = OffsetIn(target, this);
    target->MouseDown(button, shift, x - offset.x, y - offset.y);
}

void TWinControl::RouteButtonUp(TMouseButton button, TShiftState shift, int x, int y)
{
    // The left release goes to the control that took the press, wherever the mouse is; other
    // buttons go to the control under the point.
    TControl* target = button == mbLeft ? FCaptureControl : nullptr;
    if (!target)
        target = ControlAtPos(x, y, false);
    if (!target)
        target = this;
    POINT offset = OffsetIn(target, this);
    int cx = x - offset.x;
    int cy = y - offset.y;
    if (button == mbLeft) {
        FCaptureControl = nullptr;
        if (!FDefWndProc && GetCapture() == FHandle)
            ReleaseCapture();
        if (target->FClicked) {
            target->FClicked = false;
            // Click fires only when the release is inside the target's client area. Example: for
            // an 80 by 24 target, a release at local (85,10) gives no click.
            if (cx >= 0 && cy >= 0 && cx < target->GetClientWidth() && cy < target->GetClientHeight())
                target->Click();
        }
    }
    // The click handler may have freed the target.
    if (IsAlive(target))
        target->MouseUp(button, shift, cx, cy);
    if (!IsAlive(this) || !FHandle)
        return;
    // A press that ended outside the window: nothing else will report the leave.
    POINT cursor;
    GetCursorPos(&cursor);
    if (WindowFromPoint(cursor) != FHandle) {
        TControl* hover = MouseControl();
        if (hover && (hover == this || hover->GetParent() == this))
            SetMouseControl(nullptr);
    }
}

// Another window took the mouse (a modal box, a system drag) while a press
// was held: the pressed control gets its release, without a click, so that a
// pressed or hover look does not stay behind.
void TWinControl::CaptureLost()
{
    TControl* target = FCaptureControl;
    // Cleared first, so a second capture change cannot report the release again.
    FCaptureControl = nullptr;
    if (!target || !IsAlive(target) || IsDestroying() || !FHandle)
        return;
    target->FClicked = false;
    POINT cursor = { 0, 0 };
    GetCursorPos(&cursor);
    ::ScreenToClient(FHandle, &cursor);
    POINT offset = OffsetIn(target, this);
    // No mouse message carries the position or keys here, so both are read now.
    TShiftState shift = ShiftFromKeys(CurrentKeys());
    target->MouseUp(mbLeft, shift, cursor.x - offset.x, cursor.y - offset.y);
}

bool TWinControl::HandleSetCursor(TMessage& message)
{
    // Only for the cursor over this window's client area. Each crDefault falls through, from the
    // capture or hit control to this control and then to the arrow; a subclassed system control
    // sets its own cursor instead.
    if (reinterpret_cast<HWND>(message.WParam) != FHandle || LOWORD(message.LParam) != HTCLIENT)
        return false;
    POINT cursor;
    GetCursorPos(&cursor);
    ::ScreenToClient(FHandle, &cursor);
    TControl* control = FCaptureControl;
    if (!control)
        control = ControlAtPos(cursor.x, cursor.y, false);
    TCursor shape = control ? control->GetCursor() : crDefault;
    if (shape == crDefault)
        shape = GetCursor();
    if (shape == crDefault) {
        if (FDefWndProc)
            return false;
        shape = crArrow;
    }
    ::SetCursor(CursorHandle(shape));
    message.Result = TRUE;
    return true;
}

void TWinControl::PaintBackground(HDC dc)
{
    TColor color = GetColor();
    // clNone leaves the DC unfilled.
    if (color == clNone)
        return;
    RECT r = { 0, 0, GetClientWidth(), GetClientHeight() };
    HBRUSH brush = CreateSolidBrush(ColorToRGB(color));
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

void TWinControl::PaintTree(HDC dc, bool withChildWindows)
{
    // This code cannot draw a subclassed system control, so the control is asked to print itself
    // into dc.
    if (FDefWndProc) {
        if (FHandle)
            SendMessageW(
                FHandle, WM_PRINT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT | PRF_ERASEBKGND | PRF_NONCLIENT);
        return;
    }
    PaintBackground(dc);
    PaintWindow(dc);
    // Windowless children are painted in list order, so later ones land on top. Each gets a saved
    // DC whose origin is at its top left and is clipped to its size.
    for (TControl* child : std::vector<TControl*>(FControls)) {
        auto* graphic = dynamic_cast<TGraphicControl*>(child);
        if (!graphic || !IsAlive(child) || !graphic->GetVisible())
            continue;
        int saved = SaveDC(dc);
        OffsetViewportOrgEx(dc, graphic->GetLeft(), graphic->GetTop(), nullptr);
        IntersectClipRect(dc, 0, 0, graphic->GetWidth(), graphic->GetHeight());
        graphic->PaintControl(dc);
        RestoreDC(dc, saved);
    }
    // Child windows paint in their own WM_PAINT; they are drawn here only when the whole tree
    // renders into one DC.
    if (!withChildWindows)
        return;
    for (TControl* child : std::vector<TControl*>(FControls)) {
        if (!child->IsWindowed() || !IsAlive(child) || !child->GetVisible())
            continue;
        auto* windowed = static_cast<TWinControl*>(child);
        int saved = SaveDC(dc);
        OffsetViewportOrgEx(dc, windowed->GetLeft(), windowed->GetTop(), nullptr);
        IntersectClipRect(dc, 0, 0, windowed->GetWidth(), windowed->GetHeight());
        windowed->PaintTree(dc, true);
        RestoreDC(dc, saved);
    }
}

// The tree is painted into a client-sized bitmap clipped to the invalid rectangle, then only that
// rectangle is copied to the screen. A zero-sized client skips drawing but still ends the paint,
// which validates the region.
void TWinControl::PaintHandler()
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(FHandle, &ps);
    int width = GetClientWidth();
    int height = GetClientHeight();
    if (dc && width > 0 && height > 0) {
        HDC memory = CreateCompatibleDC(dc);
        HBITMAP bitmap = CreateCompatibleBitmap(dc, width, height);
        HGDIOBJ old = SelectObject(memory, bitmap);
        IntersectClipRect(memory, ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right, ps.rcPaint.bottom);
        PaintTree(memory, false);
        BitBlt(dc, ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right - ps.rcPaint.left,
            ps.rcPaint.bottom - ps.rcPaint.top, memory, ps.rcPaint.left, ps.rcPaint.top, SRCCOPY);
        SelectObject(memory, old);
        DeleteObject(bitmap);
        DeleteDC(memory);
    }
    EndPaint(FHandle, &ps);
}

void TCustomControl::PaintWindow(HDC dc)
{
    // The canvas holds the DC only while Paint runs.
    FCanvas.SetHandle(dc);
    Paint();
    FCanvas.SetHandle(nullptr);
}
