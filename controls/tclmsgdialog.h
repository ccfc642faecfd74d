#pragma once

#include "events.h"
#include "sysversionutil.h"

#include <cstdint>

class tclMsgDialog;

// What each program gives the shared message box: its own form unit, which
// builds, fills and shows the form (one per program).
struct TclMsgDialogForm {
    // Builds the form, with the two buttons' clicks bound to the dialog;
    // false when a part cannot be made.
    bool (*CreateForm)(tclMsgDialog* dialog);
    // True once CreateForm has made every part.
    bool (*IsComplete)();
    void (*SetErrorText)(const wchar_t* text);
    // Places the form over the program's main form.
    void (*Center)();
    // Centres the form and shows it modally; returns when the form closes.
    void (*ShowModal)();
    void (*Close)();
    // True once the form's modal loop was asked to end (Alt+F4 included).
    bool (*IsClosing)();
};

// The program's one message box: its result and whether it is open.
class tclMsgDialog {
public:
    explicit tclMsgDialog(const TclMsgDialogForm* form)
        : FForm(form)
    {
    }
    tclMsgDialog(const tclMsgDialog&) = delete;
    tclMsgDialog& operator=(const tclMsgDialog&) = delete;
    virtual ~tclMsgDialog() = default;

    virtual void OnOkClick();
    virtual void OnCancelClick();

    // Targets of the buttons' click closures; the data is the dialog.
    static void OkClickThunk(void* dialog, TObject* sender);
    static void CancelClickThunk(void* dialog, TObject* sender);
    TNotifyEvent OkClickEvent() { return TNotifyEvent(&OkClickThunk, this); }
    TNotifyEvent CancelClickEvent() { return TNotifyEvent(&CancelClickThunk, this); }

    // Returns when the box closes. Asked while the box is open already (a
    // second text from a timer or message handler inside its modal loop),
    // the open box shows the new text in place, this call waits for it to
    // close, and every call whose text was replaced returns as cancelled.
    void ShowModal();
    void Close();

    const TclMsgDialogForm* Form() const { return FForm; }

    uint8_t Result = 0;
    uint8_t Shown = 0;

private:
    void RunBox();
    void ShowInOpenBox();
    void EndUnanswered();

    const TclMsgDialogForm* FForm;
    // Counts the calls that showed a text; a call whose text was replaced ends cancelled.
    uint32_t FShowings = 0;
};

// The Windows versions the tray application runs on.
bool TclMsgDialog_IsSupportedVersion();
bool TclMsgDialog_IsSupportedX86();
bool TclMsgDialog_IsSupportedX64();
bool TclMsgDialog_IsSupportedWindows();
bool TclMsgDialog_IsSupportedBuild();

// The same decisions on given values.
bool TclMsgDialog_IsSupportedVersionType(WindowsVersionType type);
bool TclMsgDialog_IsSupportedOn(WinArchitecture architecture, WindowsVersionType type);
bool TclMsgDialog_IsSupportedBuildNumbers(uint32_t major, uint32_t minor);
