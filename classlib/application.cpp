/*
 * Implements the application object: a zero-sized top-level window made in the constructor, the
 * message loop, minimise and restore of the forms, and deferred freeing and activation of forms.
 * ApplicationWindowProc ties the window to the object through GWLP_USERDATA at WM_NCCREATE and
 * passes later messages to WindowProc. Forms register through AddForm and RemoveForm; Minimize
 * records which were visible and Restore shows only those again. ReleaseForm and activation post
 * private messages, so their work runs after the current message.
 */
#include "application.h"

#include "screen.h"
#include "windowclass.h"

#include <algorithm>

TSysLocale SysLocale;

namespace {

// Private messages above WM_APP, handled only by WindowProc; kReleaseForm carries the form pointer
// in lParam.
constexpr UINT kReleaseForm = WM_APP + 0x100;
constexpr UINT kActivateForm = WM_APP + 0x101;

// Cuts the executable's path after its last slash of either kind, then at the last dot: a path
// ending in \bin\viewer.exe gives viewer. A dot in a folder name is never taken, as the folders
// are already gone.
std::wstring ModuleBaseName()
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring name(path);
    size_t slash = name.find_last_of(L"\\/");
    if (slash != std::wstring::npos)
        name = name.substr(slash + 1);
    size_t dot = name.find_last_of(L'.');
    if (dot != std::wstring::npos)
        name = name.substr(0, dot);
    return name;
}

// Each byte becomes the UTF-16 unit of the same value (0 to 255), with no code page conversion; a
// null pointer gives an empty string.
std::wstring Widen(const char* text)
{
    std::wstring result;
    for (; text && *text; ++text)
        result.push_back(static_cast<unsigned char>(*text));
    return result;
}

} // namespace

LRESULT CALLBACK ApplicationWindowProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto* app = reinterpret_cast<TApplication*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // Messages before WM_NCCREATE find no object and go to DefWindowProcW. At WM_NCCREATE
    // lpCreateParams holds the this passed to CreateWindowExW, and FHandle is set here because
    // CreateWindowExW has not yet returned.
    if (!app && msg == WM_NCCREATE) {
        app = static_cast<TApplication*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(app));
        app->FHandle = window;
    }
    if (!app)
        return DefWindowProcW(window, msg, wParam, lParam);
    // Exceptions are not let through into the system's dispatcher; they are shown and the message
    // answers 0.
    try {
        return app->WindowProc(msg, wParam, lParam);
    } catch (...) {
        app->HandleException();
    }
    return 0;
}

void HandleLibraryException()
{
    ApplicationInstance()->HandleException();
}

TApplication* ApplicationInstance()
{
    static TApplication application;
    return &application;
}

TApplication::TApplication()
    : TComponent(nullptr)
    , FTitle(ModuleBaseName())
{
    HINSTANCE instance = GetModuleHandleW(nullptr);
    FIcon = LoadIconW(instance, L"MAINICON");
    if (!FIcon)
        FIcon = LoadIconW(nullptr, IDI_APPLICATION);
    // On failure FHandle stays null, and every method that checks FHandle then skips its window
    // work.
    if (!EnsureWindowClass(L"TApplication", ApplicationWindowProc, FIcon)) {
        FCreateError = GetLastError();
        return;
    }
    // Zero-sized: it is never seen, but it carries the title and the taskbar button.
    HWND window = CreateWindowExW(0, L"TApplication", FTitle.c_str(),
        WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX,
        GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 0, 0, nullptr, nullptr,
        instance, this);
    if (window)
        return;
    FCreateError = GetLastError();
    // A creation refused after WM_NCCREATE leaves no window behind.
    FHandle = nullptr;
}

TApplication::~TApplication()
{
    Destroying();
    DestroyComponents();
    // Left to the system, which destroys it with its thread: the one object
    // lives until the process ends, and a shown window's destruction costs a
    // hide (about 2 s under Wine without a window manager, measured).
    if (FHandle) {
        // Detached so that messages still reaching the window afterwards go to DefWindowProcW, not
        // to this destroyed object.
        SetWindowLongPtrW(FHandle, GWLP_USERDATA, 0);
        FHandle = nullptr;
    }
}

void TApplication::SetTitle(const std::wstring& title)
{
    FTitle = title;
    if (FHandle)
        SetWindowTextW(FHandle, FTitle.c_str());
}

void TApplication::SetIcon(HICON icon)
{
    FIcon = icon;
    if (FHandle) {
        SendMessageW(FHandle, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
        SendMessageW(FHandle, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    }
}

void TApplication::TakeStartupShow()
{
    if (FStartupShown || !FHandle)
        return;
    FStartupShown = true;
    ShowWindow(FHandle, SW_SHOWNORMAL);
}

void TApplication::Run()
{
    // A Terminate during CreateForm ends Run before anything is shown.
    if (FTerminated)
        return;
    // The application window is shown before the main form so that it, not the form, takes the
    // start-up show command.
    TakeStartupShow();
    if (FMainForm)
        FMainForm->Show();
    while (!FTerminated) {
        try {
            HandleMessage();
        } catch (...) {
            HandleException();
        }
    }
}

void TApplication::Terminate()
{
    FTerminated = true;
    // The posted WM_QUIT wakes a HandleMessage blocked in WaitMessage, so the loop sees
    // FTerminated.
    PostQuitMessage(0);
}

bool TApplication::ProcessMessage()
{
    MSG msg;
    if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        return false;
    if (msg.message == WM_QUIT) {
        FTerminated = true;
        return true;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
    return true;
}

void TApplication::ProcessMessages()
{
    while (ProcessMessage()) { }
}

void TApplication::HandleMessage()
{
    if (ProcessMessage())
        return;
    UpdateMouseControlFromCursor();
    WaitMessage();
}

void TApplication::Minimize()
{
    // Returns when already iconic so that a second minimise does not replace the list with an
    // empty one, the forms being hidden already.
    if (!FHandle || IsIconic(FHandle))
        return;
    FHiddenByMinimize.clear();
    for (TForm* form : FForms) {
        if (form->HandleAllocated() && IsWindowVisible(form->GetHandle())) {
            ShowWindow(form->GetHandle(), SW_HIDE);
            FHiddenByMinimize.push_back(form);
        }
    }
    ShowWindow(FHandle, SW_MINIMIZE);
}

void TApplication::Restore()
{
    if (!FHandle || !IsIconic(FHandle))
        return;
    ShowWindow(FHandle, SW_RESTORE);
    std::vector<TForm*> hidden;
    // The list is emptied before any form is shown, so RemoveForm calls made meanwhile do not
    // change the vector being walked. IsAlive skips forms already deleted, and SW_SHOWNA shows
    // without activating.
    hidden.swap(FHiddenByMinimize);
    for (TForm* form : hidden) {
        if (TControl::IsAlive(form) && form->GetVisible())
            ShowWindow(form->GetHandle(), SW_SHOWNA);
    }
    ActivateForm();
}

// The application window passes activation on to the form the user works with.
void TApplication::ActivateForm()
{
    TForm* form = ScreenInstance()->GetActiveForm();
    // Falls back to the main form when no form is active or the active one is hidden; a disabled
    // form window is left inactive.
    if (!form || !form->GetVisible())
        form = FMainForm;
    if (!TControl::IsAlive(form) || !form->HandleAllocated() || !IsWindowVisible(form->GetHandle()))
        return;
    if (IsWindowEnabled(form->GetHandle()))
        SetActiveWindow(form->GetHandle());
}

void TApplication::ShowException(const Exception& e)
{
    if (OnException) {
        OnException(this, e);
        return;
    }
    MessageBoxW(FHandle, e.Message.c_str(), FTitle.c_str(), MB_OK | MB_ICONSTOP);
}

void TApplication::HandleException()
{
    try {
        // Rethrowing the current exception sorts it by type: a std::exception's text is widened
        // byte by byte, and anything else shows an empty message.
        throw;
    } catch (const Exception& e) {
        ShowException(e);
    } catch (const std::exception& e) {
        ShowException(Exception(Widen(e.what())));
    } catch (...) {
        ShowException(Exception(L""));
    }
}

void TApplication::AddForm(TForm* form)
{
    FForms.push_back(form);
}

void TApplication::RemoveForm(TForm* form)
{
    // Erases every occurrence from both lists, and forgets the main form if it is this one.
    FForms.erase(std::remove(FForms.begin(), FForms.end(), form), FForms.end());
    FHiddenByMinimize.erase(
        std::remove(FHiddenByMinimize.begin(), FHiddenByMinimize.end(), form), FHiddenByMinimize.end());
    if (FMainForm == form)
        FMainForm = nullptr;
}

void TApplication::ReleaseForm(TForm* form)
{
    // Without an application window nothing is posted and the form is not freed here.
    if (FHandle)
        PostMessageW(FHandle, kReleaseForm, 0, reinterpret_cast<LPARAM>(form));
}

LRESULT TApplication::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CLOSE:
        // Closing the application window closes the main form instead; returning 0 without
        // DefWindowProcW keeps the window from being destroyed.
        if (FMainForm)
            FMainForm->Close();
        else if (FCreatingMainForm)
            Terminate();
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits of wParam are used by the system, so they are masked off before
        // comparing.
        switch (wParam & 0xFFF0) {
        case SC_MINIMIZE:
            Minimize();
            return 0;
        case SC_RESTORE:
            Restore();
            return 0;
        default:
            break;
        }
        break;
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE)
            PostMessageW(FHandle, kActivateForm, 0, 0);
        break;
    case WM_SETFOCUS:
        PostMessageW(FHandle, kActivateForm, 0, 0);
        return 0;
    case kActivateForm:
        if (!IsIconic(FHandle))
            ActivateForm();
        return 0;
    case kReleaseForm: {
        auto* form = reinterpret_cast<TForm*>(lParam);
        // The form may have been deleted between the post and now, or released twice; IsAlive
        // guards both.
        if (TControl::IsAlive(form))
            delete form;
        return 0;
    }
    default:
        break;
    }
    return DefWindowProcW(FHandle, msg, wParam, lParam);
}
