/*
 * Implements the top-level form. Its window styles are derived from border style, border icons and
 * form style, set at creation through CreateParams and later on the live window by ApplyStyles.
 * Client size is read from the window when a handle exists, otherwise from the stored bounds less
 * the frame AdjustWindowRectEx would add. Showing places the form once, and Close routes through
 * OnClose to hide, minimise, release, cancel a modal loop or end the application. ShowModal pumps
 * the application's messages while the thread's other windows are disabled. TGlassFrame pushes its
 * margins through dwmapi, which is loaded on first use.
 */
#include "forms.h"

#include "application.h"
#include "screen.h"

#include <vector>

namespace {

// Field order left, right, top, bottom matches the DWM MARGINS structure, and Apply fills it in
// that order.
struct DwmMargins {
    int Left;
    int Right;
    int Top;
    int Bottom;
};
using ExtendFrameFn = HRESULT(WINAPI*)(HWND, const DwmMargins*);

// dwmapi is bound at run time, from System32 only (it is no known DLL): a
// system without it simply has no glass.
class DwmLibrary {
public:
    DwmLibrary()
        : FModule(LoadLibraryExW(L"dwmapi.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32))
    {
        // Without the module FExtend stays null, and Apply then does nothing.
        if (FModule)
            FExtend = reinterpret_cast<ExtendFrameFn>(
                reinterpret_cast<void*>(GetProcAddress(FModule, "DwmExtendFrameIntoClientArea")));
    }
    ~DwmLibrary()
    {
        if (FModule)
            FreeLibrary(FModule);
    }
    DwmLibrary(const DwmLibrary&) = delete;
    DwmLibrary& operator=(const DwmLibrary&) = delete;
    ExtendFrameFn Extend() const { return FExtend; }

private:
    HMODULE FModule;
    ExtendFrameFn FExtend = nullptr;
};

} // namespace

// Each setter stores its value without comparing and reapplies at once. Before the form's window
// exists nothing is sent, and HandleCreated applies the glass later.
void TGlassFrame::SetEnabled(bool enabled)
{
    FEnabled = enabled;
    Changed();
}
void TGlassFrame::SetLeft(int value)
{
    FLeft = value;
    Changed();
}
void TGlassFrame::SetTop(int value)
{
    FTop = value;
    Changed();
}
void TGlassFrame::SetRight(int value)
{
    FRight = value;
    Changed();
}
void TGlassFrame::SetBottom(int value)
{
    FBottom = value;
    Changed();
}

void TGlassFrame::Changed()
{
    if (FForm->HandleAllocated())
        Apply(FForm->GetHandle());
}

void TGlassFrame::Apply(HWND window) const
{
    // A function-local static, so dwmapi is loaded on the first Apply and kept for the rest of the
    // program.
    static DwmLibrary dwm;
    if (!dwm.Extend())
        return;
    // Disabled glass is sent as all-zero margins, which takes back an earlier extension.
    DwmMargins margins = { 0, 0, 0, 0 };
    if (FEnabled)
        margins = DwmMargins { FLeft, FRight, FTop, FBottom };
    // Failure (composition off) is ignored: the form then has no glass.
    dwm.Extend()(window, &margins);
}

TForm::TForm(TComponent* owner)
    : TWinControl(owner)
    , GlassFrame(this)
{
    FVisible = false;
    StoreBounds(0, 0, 320, 240);
    // The form registers with the application here and removes itself at the end of the
    // destructor.
    ApplicationInstance()->AddForm(this);
}

TForm::~TForm()
{
    // OnDestroy runs while the owned components still exist, and only then are they freed. The
    // screen's active form is cleared so that it does not point at this destroyed form.
    Destroying();
    OnDestroy(this);
    DestroyComponents();
    if (ScreenInstance()->GetActiveForm() == this)
        ScreenInstance()->SetActiveForm(nullptr);
    ApplicationInstance()->RemoveForm(this);
}

// Example: bsDialog with all icons gives the clip flags plus WS_CAPTION | DS_MODALFRAME |
// WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX. bsNone gets WS_POPUP and no icon bits at all.
DWORD TForm::WindowStyle() const
{
    DWORD style = WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
    switch (FBorderStyle) {
    case bsNone:
        style |= WS_POPUP;
        break;
    case bsSingle:
    case bsToolWindow:
        style |= WS_CAPTION | WS_BORDER;
        break;
    case bsDialog:
        style |= WS_CAPTION | DS_MODALFRAME;
        break;
    case bsSizeable:
    case bsSizeToolWin:
        style |= WS_CAPTION | WS_THICKFRAME;
        break;
    }
    if (FBorderStyle != bsNone) {
        if (FBorderIcons & biSystemMenu)
            style |= WS_SYSMENU;
        if (FBorderIcons & biMinimize)
            style |= WS_MINIMIZEBOX;
        if (FBorderIcons & biMaximize)
            style |= WS_MAXIMIZEBOX;
    }
    if (!FEnabled)
        style |= WS_DISABLED;
    return style;
}

DWORD TForm::WindowExStyle() const
{
    DWORD exStyle = 0;
    if (FFormStyle == fsStayOnTop)
        exStyle |= WS_EX_TOPMOST;
    if (FBorderStyle == bsDialog)
        exStyle |= WS_EX_DLGMODALFRAME;
    if (FBorderStyle == bsToolWindow || FBorderStyle == bsSizeToolWin)
        exStyle |= WS_EX_TOOLWINDOW;
    return exStyle;
}

void TForm::CreateParams(TCreateParams& params)
{
    TWinControl::CreateParams(params);
    params.ClassName = L"TForm";
    params.Style = WindowStyle();
    params.ExStyle = WindowExStyle();
    params.Parent = ApplicationInstance()->GetHandle();
}

// Glass enabled before the window existed is applied now.
void TForm::HandleCreated()
{
    TWinControl::HandleCreated();
    if (GlassFrame.GetEnabled())
        GlassFrame.Apply(FHandle);
}

// The live window takes the new styles; the outer size stays, as when the
// library rebuilds a window, so the client area changes with the frame.
void TForm::ApplyStyles()
{
    if (!FHandle)
        return;
    // WS_VISIBLE is carried over from the current style because WindowStyle never includes it;
    // dropping it would hide the window.
    SetWindowLongPtrW(FHandle, GWL_STYLE,
        static_cast<LONG_PTR>(WindowStyle() | (GetWindowLongPtrW(FHandle, GWL_STYLE) & WS_VISIBLE)));
    SetWindowLongPtrW(FHandle, GWL_EXSTYLE, static_cast<LONG_PTR>(WindowExStyle()));
    HWND order = FFormStyle == fsStayOnTop ? HWND_TOPMOST : HWND_NOTOPMOST;
    // SWP_FRAMECHANGED makes the system recompute the non-client area for the new styles. The
    // z-order argument moves the window into or out of the topmost band, which writing
    // WS_EX_TOPMOST alone does not do.
    SetWindowPos(FHandle, order, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    ClientSizeChanged();
}

void TForm::SetBorderStyle(TBorderStyle style)
{
    if (style == FBorderStyle)
        return;
    FBorderStyle = style;
    ApplyStyles();
    // Without a handle ApplyStyles returns early, but the client size computed from the stored
    // bounds still changes, because FrameExtra uses the new style.
    if (!FHandle)
        ClientSizeChanged();
}

void TForm::SetBorderIcons(TBorderIcons icons)
{
    if (icons == FBorderIcons)
        return;
    FBorderIcons = icons;
    ApplyStyles();
}

void TForm::SetFormStyle(TFormStyle style)
{
    if (style == FFormStyle)
        return;
    FFormStyle = style;
    ApplyStyles();
}

SIZE TForm::FrameExtra() const
{
    // With a window, the frame is measured as the window rectangle minus the client rectangle,
    // whose origin is 0,0.
    if (FHandle) {
        RECT window, client;
        GetWindowRect(FHandle, &window);
        ::GetClientRect(FHandle, &client);
        return SIZE { (window.right - window.left) - client.right,
            (window.bottom - window.top) - client.bottom };
    }
    // An empty rectangle grown by the frame on every side and by the caption gives the total
    // non-client width and height.
    RECT r = { 0, 0, 0, 0 };
    AdjustWindowRectEx(&r, WindowStyle(), FALSE, WindowExStyle());
    return SIZE { r.right - r.left, r.bottom - r.top };
}

int TForm::GetClientWidth() const
{
    if (FHandle)
        return TWinControl::GetClientWidth();
    // Example: a 320 x 240 form whose frame adds 16 x 39 reports a 304 x 201 client area. A frame
    // larger than the form clamps to 0.
    int width = FWidth - FrameExtra().cx;
    return width > 0 ? width : 0;
}

int TForm::GetClientHeight() const
{
    if (FHandle)
        return TWinControl::GetClientHeight();
    int height = FHeight - FrameExtra().cy;
    return height > 0 ? height : 0;
}

void TForm::SetClientWidth(int width)
{
    // Inverse of GetClientWidth: the outer width is the wanted client width plus the frame.
    SetWidth(width + FrameExtra().cx);
}

void TForm::SetClientHeight(int height)
{
    SetHeight(height + FrameExtra().cy);
}

void TForm::CenterOnScreen()
{
    TScreen* screen = ScreenInstance();
    // Integer halving: a 320-wide form on a 1920-wide screen lands at x = 800. The size is passed
    // on unchanged.
    SetBounds((screen->GetWidth() - FWidth) / 2, (screen->GetHeight() - FHeight) / 2, FWidth, FHeight);
}

void TForm::VisibleChanged()
{
    if (!FVisible) {
        if (FHandle)
            ShowWindow(FHandle, SW_HIDE);
        return;
    }
    // FPlaced limits centring to the first show, so a form the user has moved is not recentred
    // when shown again.
    if (!FPlaced) {
        FPlaced = true;
        if (FPosition == poScreenCenter)
            CenterOnScreen();
    }
    if (!GetHandle())
        return;
    // Set only while ShowNoActivate runs. The window is shown and raised without taking
    // activation.
    if (FShowingNoActivate) {
        ShowWindow(FHandle, SW_SHOWNOACTIVATE);
        SetWindowPos(FHandle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        return;
    }
    ApplicationInstance()->TakeStartupShow();
    ShowWindow(FHandle, SW_SHOWNORMAL);
    SetWindowPos(FHandle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void TForm::ShowNoActivate()
{
    // VisibleChanged reads the flag, and it is cleared right after Show returns, so later shows
    // activate normally.
    FShowingNoActivate = true;
    Show();
    FShowingNoActivate = false;
}

bool TForm::GetActive() const
{
    return FHandle && GetActiveWindow() == FHandle;
}

void TForm::Close()
{
    // caHide is the default. OnClose may change the action, and caNone cancels the close entirely.
    TCloseAction action = caHide;
    OnClose(this, action);
    if (action == caNone)
        return;
    // A modal form is not hidden or freed here. Setting mrCancel ends the ShowModal loop, and the
    // loop does the hiding.
    if (FModal) {
        FModalResult = mrCancel;
        return;
    }
    TApplication* application = ApplicationInstance();
    // Closing the main form ends the application whatever action OnClose chose.
    if (application->GetMainForm() == this) {
        application->Terminate();
        return;
    }
    switch (action) {
    case caHide:
        Hide();
        break;
    case caMinimize:
        if (FHandle)
            ShowWindow(FHandle, SW_MINIMIZE);
        break;
    case caFree:
        // The form is handed to the application to free rather than deleted here.
        application->ReleaseForm(this);
        break;
    default:
        break;
    }
}

namespace {

struct DisabledWindows {
    HWND Skip;
    std::vector<HWND> Windows;
};

// Callback for EnumThreadWindows. It disables each visible, enabled window other than the modal
// form and records it, so only windows this call disabled are re-enabled afterwards. Returning
// TRUE keeps the enumeration going.
BOOL CALLBACK DisableWindow(HWND window, LPARAM data)
{
    auto* list = reinterpret_cast<DisabledWindows*>(data);
    if (window != list->Skip && IsWindowVisible(window) && IsWindowEnabled(window)) {
        EnableWindow(window, FALSE);
        list->Windows.push_back(window);
    }
    return TRUE;
}

} // namespace

TModalResult TForm::ShowModal()
{
    // A form already running its own modal loop gets mrCancel instead of nesting itself. A form
    // whose window cannot be had gets mrCancel as well.
    if (FModal || !GetHandle())
        return mrCancel;
    // Remembered so that activation can be handed back when the loop ends.
    HWND previous = GetActiveWindow();
    DisabledWindows disabled = { FHandle, {} };
    EnumThreadWindows(GetCurrentThreadId(), DisableWindow, reinterpret_cast<LPARAM>(&disabled));
    FModal = true;
    FModalResult = mrNone;
    Show();
    TApplication* application = ApplicationInstance();
    // Loops until SetModalResult or Close sets a result, or until the application terminates. An
    // exception from a handler is passed to HandleLibraryException and the loop goes on.
    while (FModalResult == mrNone) {
        if (application->GetTerminated()) {
            FModalResult = mrCancel;
            break;
        }
        try {
            application->HandleMessage();
        } catch (...) {
            HandleLibraryException();
        }
    }
    TModalResult result = FModalResult;
    // Re-enable before hiding, so that activation can pass to the window below.
    for (auto it = disabled.Windows.rbegin(); it != disabled.Windows.rend(); ++it) {
        if (IsWindow(*it))
            EnableWindow(*it, TRUE);
    }
    Hide();
    FModal = false;
    // Activation goes back only to a window that still exists and is visible.
    if (previous && IsWindow(previous) && IsWindowVisible(previous))
        SetActiveWindow(previous);
    return result;
}

void TForm::ConstrainTracking(MINMAXINFO* info) const
{
    // The system's minimum for captioned windows would widen a small form
    // (a 10 x 10 client area) at creation: the program's size is the minimum.
    if (FWidth < info->ptMinTrackSize.x)
        info->ptMinTrackSize.x = FWidth;
    // Example: a form created at 120 x 40 with a system minimum of 132 x 38 lowers the minimum x
    // to 120. Any constraint above 0 then overrides the matching limit.
    if (FHeight < info->ptMinTrackSize.y)
        info->ptMinTrackSize.y = FHeight;
    if (Constraints.GetMinWidth() > 0)
        info->ptMinTrackSize.x = Constraints.GetMinWidth();
    if (Constraints.GetMinHeight() > 0)
        info->ptMinTrackSize.y = Constraints.GetMinHeight();
    if (Constraints.GetMaxWidth() > 0)
        info->ptMaxTrackSize.x = Constraints.GetMaxWidth();
    if (Constraints.GetMaxHeight() > 0)
        info->ptMaxTrackSize.y = Constraints.GetMaxHeight();
}

void TForm::WndProc(TMessage& message)
{
    switch (message.Msg) {
    case WM_CLOSE:
        Close();
        return;
    case WM_GETMINMAXINFO:
        // Default processing fills in the system limits first, and ConstrainTracking then adjusts
        // them.
        DefaultHandler(message);
        ConstrainTracking(reinterpret_cast<MINMAXINFO*>(message.LParam));
        return;
    case WM_SYSCOMMAND:
        // The low four bits of a system command are masked off before comparing. Minimising the
        // main form minimises the whole application instead.
        if ((message.WParam & 0xFFF0) == SC_MINIMIZE && ApplicationInstance()->GetMainForm() == this) {
            ApplicationInstance()->Minimize();
            return;
        }
        break;
    case WM_ACTIVATE:
        TWinControl::WndProc(message);
        // Base handling runs first. Any activation other than WA_INACTIVE then makes this the
        // screen's active form and fires OnActivate.
        if (LOWORD(message.WParam) != WA_INACTIVE) {
            ScreenInstance()->SetActiveForm(this);
            Activate();
        }
        return;
    default:
        break;
    }
    TWinControl::WndProc(message);
}
