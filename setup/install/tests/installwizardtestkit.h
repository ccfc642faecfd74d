#pragma once

#include "clinstallpagelist.h"
#include "forminstall.h"
#include "setuptestkit.h"
#include "tclcaptionbutton.h"
#include "tclcheckbox.h"
#include "uitestutil.h"

#include <memory>
#include <string>

// The one installer form of the test program, built as the installer builds
// it, shown and never hidden until the last test closes it.
TFormInstall* SharedInstallWizard();
// Back to the Start page in English with the licence box unchecked.
void ReturnToEnglishStart();

std::wstring ButtonText(const TclCaptionButton* button);
// Per badge: "1" current, "0" shown, "-" hidden.
std::string StepsShown(clInstallPageList* list);
std::wstring MemoText();
// A licence resource as the memo shows it.
std::wstring LicenceText(uint16_t id);

// A real click at the middle of a control of the form.
template <typename Control> void ClickOn(TForm* form, Control* control)
{
    ClickClient(form->GetHandle(), control->GetLeft() + control->GetWidth() / 2,
        control->GetTop() + control->GetHeight() / 2);
}

// Picks the language in the combo with the keyboard, as a user does.
bool ChooseLanguage(const char* code);
void AcceptLicence();

// "Version" of the product key for the test's duration.
class ScopedInstalledVersion {
public:
    explicit ScopedInstalledVersion(DWORD version);
    ~ScopedInstalledVersion();
    ScopedInstalledVersion(const ScopedInstalledVersion&) = delete;
    ScopedInstalledVersion& operator=(const ScopedInstalledVersion&) = delete;
};

struct BoxAnswer {
    int Boxes = 0;
    std::wstring Text;
    int RunsSeen = 0;
};
// Clicks a control and answers every setup message box that shows up with
// Yes (OK) or No; returns once the click's work is done.
template <typename Control> BoxAnswer ClickAndAnswer(TForm* form, Control* control, bool yes);
BoxAnswer ClickAndAnswerBoxes(const std::function<void()>& click, bool yes);
template <typename Control> BoxAnswer ClickAndAnswer(TForm* form, Control* control, bool yes)
{
    return ClickAndAnswerBoxes([form, control] { ClickOn(form, control); }, yes);
}

// The tray application's window, refusing WM_CLOSE, so the run waits in its
// close loop until it is cancelled.
class RunningTrayStandin {
public:
    RunningTrayStandin();
    ~RunningTrayStandin();
    bool Started() const { return Window != nullptr; }

private:
    std::unique_ptr<ChildProcess> App;
    HWND Window = nullptr;
};

struct RunScript {
    bool SawRun = false;
    std::string StepsDuringRun;
    std::wstring RightButtonDuringRun;
    bool OtherButtonsDuringRun = true;
    int Boxes = 0;
};
// Presses Install; during the run posts WM_CLOSE and Alt+F4 to the form, then
// clicks Cancel.
RunScript CloseThenCancelDuringTheRun(TForm* form);

// "programs desktop startup": which of the product's shortcuts exist (a name, or "-").
std::string InstalledShortcuts();
// The installation folder's RIMO.exe held open without sharing, as a running
// program holds its file.
std::unique_ptr<ChildProcess> HoldProgramFile(std::string* why);
void SetOption(TclCheckBox* box, bool checked);
// A "BINRES" resource of the test program.
std::string ResourceBytes(uint16_t id);
