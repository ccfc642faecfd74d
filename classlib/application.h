#pragma once

#include "forms.h"

#include <string>
#include <vector>

using TExceptionEvent = TClosure<TObject*, const Exception&>;

// The application object: the hidden top-level window of class
// "TApplication" (its text is the title, it holds the taskbar button and owns
// every form), the main form and the message loop.
class TApplication : public TComponent {
public:
    TApplication();
    ~TApplication() override;

    void Initialize() { }
    // Creates a form owned by the application; the first becomes the main form.
    template <typename T> void CreateForm(T*& reference)
    {
        const bool main = !FMainForm;
        FCreatingMainForm = main;
        T* form = new T(this);
        FCreatingMainForm = false;
        reference = form;
        if (main)
            FMainForm = form;
    }
    void Run();
    void Terminate();
    bool GetTerminated() const { return FTerminated; }
    // Handles every pending message, then returns.
    void ProcessMessages();
    // Handles one message, or waits for one when none is pending.
    void HandleMessage();

    TForm* GetMainForm() const { return FMainForm; }
    HWND GetHandle() const { return FHandle; }
    // The system's error when the application window could not be created.
    DWORD GetCreateError() const { return FCreateError; }
    const std::wstring& GetTitle() const { return FTitle; }
    void SetTitle(const std::wstring& title);
    HICON GetIcon() const { return FIcon; }
    void SetIcon(HICON icon);
    TBiDiMode GetBiDiMode() const { return FBiDiMode; }
    void SetBiDiMode(TBiDiMode mode) { FBiDiMode = mode; }

    // Minimising hides the forms explicitly: under Wine an owner's minimise
    // leaves owned windows on screen.
    void Minimize();
    void Restore();

    void ShowException(const Exception& e);
    // Inside a catch block: shows the exception being handled.
    void HandleException();

    // Called by forms.
    void AddForm(TForm* form);
    void RemoveForm(TForm* form);
    // Frees the form once the current message is done.
    void ReleaseForm(TForm* form);
    // Gives the process's first ShowWindow, which takes the start-up show
    // command, to the application window, so that forms show as asked.
    void TakeStartupShow();

    TExceptionEvent OnException;

private:
    friend LRESULT CALLBACK ApplicationWindowProc(HWND, UINT, WPARAM, LPARAM);
    bool ProcessMessage();
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam);
    void ActivateForm();

    HWND FHandle = nullptr;
    DWORD FCreateError = 0;
    HICON FIcon = nullptr;
    std::wstring FTitle;
    TForm* FMainForm = nullptr;
    std::vector<TForm*> FForms;
    std::vector<TForm*> FHiddenByMinimize;
    bool FTerminated = false;
    // A close that comes while the main form's constructor lets messages
    // through has no form to close yet: it ends the application instead.
    bool FCreatingMainForm = false;
    bool FStartupShown = false;
    TBiDiMode FBiDiMode = bdLeftToRight;
};

TApplication* ApplicationInstance();

// `Application->Title`: the one application object, made on first use.
struct TApplicationRef {
    TApplication* operator->() const { return ApplicationInstance(); }
    operator TApplication*() const { return ApplicationInstance(); }
};
inline constexpr TApplicationRef Application {};

struct TSysLocale {
    bool MiddleEast = false;
};
extern TSysLocale SysLocale;
