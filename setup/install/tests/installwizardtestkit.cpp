#include "installwizardtestkit.h"

#include "clpageinstallstart.h"
#include "clpagelisence.h"
#include "installcomponentutil.h"
#include "installprocessutil.h"
#include "licenseutil.h"
#include "setupmsgdialogutil.h"
#include "setupprocessutil.h"
#include "sysfolderutil.h"
#include "sysregutil.h"
#include "sysresutil.h"
#include "syssetupfileutil.h"
#include "winmsgdialogfun.h"
#include "winmsglistutil.h"

#include <cstring>

namespace {
constexpr int kWizardLeft = 100;
constexpr int kWizardTop = 60;
constexpr char kProductKey[] = "Software\\QUON\\RIMO";
constexpr DWORD kRunWaitMs = 60000;

// Null is returned when the page list is missing or not on the Start page; otherwise the form is
// placed at 100,60 with poDesigned so that position holds, and it is pumped for 150 ms before the
// first click.
TFormInstall* MakeWizard()
{
    auto* form = new TFormInstall(nullptr);
    clInstallPageList* list = InstallPageList();
    if (!list || list->ActivePage != PageInstallStart())
        return nullptr;
    form->SetPosition(poDesigned);
    form->SetLeft(kWizardLeft);
    form->SetTop(kWizardTop);
    form->Show();
    SetForegroundWindow(form->GetHandle());
    Pump(150);
    return form;
}

bool BoxShown()
{
    tclMsgDialog* dialog = WinMsgDialog_Dialog();
    // A box counts as shown only when the dialog exists, its Shown flag is set and the message
    // form is visible.
    return dialog && dialog->Shown && SetupMsgDialog_Parts()->Form->GetVisible();
}

void PostAltF4(HWND window)
{
    SetForegroundWindow(window);
    // Zeroed entries have dwFlags 0, which means key down, so the order is Alt down, F4 down, F4
    // up, Alt up, and Alt is held while F4 is pressed.
    INPUT input[4] = {};
    for (INPUT& i : input)
        i.type = INPUT_KEYBOARD;
    input[0].ki.wVk = VK_MENU;
    input[1].ki.wVk = VK_F4;
    input[2].ki.wVk = VK_F4;
    input[2].ki.dwFlags = KEYEVENTF_KEYUP;
    input[3].ki.wVk = VK_MENU;
    input[3].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(4, input, sizeof(INPUT));
}
} // namespace

TFormInstall* SharedInstallWizard()
{
    // A function-local static is built on the first call only; a null result is kept for every
    // later call as well.
    static TFormInstall* form = MakeWizard();
    return form;
}

void ReturnToEnglishStart()
{
    clInstallPageList* list = InstallPageList();
    if (!list)
        return;
    list->SetActivePage(PageInstallStart());
    ChooseLanguage("ENG");
    TclCheckBox_SetChecked(PageInstallStart()->LicenseCheckBox, false);
    Pump(50);
}

std::wstring ButtonText(const TclCaptionButton* button)
{
    return button->Caption->GetCaption();
}

std::string StepsShown(clInstallPageList* list)
{
    std::string shown;
    for (int32_t i = 0; i < list->StepIndicators->Count; ++i) {
        StepIndicatorItem* item = StepIndicators_Item(list->StepIndicators, i);
        const char* mark = "-";
        if (item->Badge->GetVisible())
            mark = item->Badge->GetBrush().Color == list->StepIndicators->CurrentBrushColor ? "1" : "0";
        shown += (shown.empty() ? "" : " ") + std::string(mark);
    }
    return shown;
}

std::wstring MemoText()
{
    return PageLisence()->Memo->GetText();
}

std::wstring LicenceText(uint16_t id)
{
    DWORD size = 0;
    const void* data = SysUtil_LoadBinRes(id, &size);
    if (!data)
        return {};
    // License_CopyText drops an odd trailing byte, just as the memo's text does.
    std::unique_ptr<wchar_t[]> text = License_CopyText(data, size);
    return text ? text.get() : L"";
}

bool ChooseLanguage(const char* code)
{
    TLanguageCombo* combo = InstallComponent_LanguageCombo();
    int target = -1;
    // The loop does not stop at a match, so when a code appears twice the last index wins.
    for (int i = 0; i < combo->GetItemCount(); ++i) {
        if (std::strcmp(combo->TableAt(i)->Code.Letters, code) == 0)
            target = i;
    }
    if (target < 0)
        return false;
    // The combo gets focus and messages are pumped before the keys, so the arrows reach it; each
    // press moves one item until the index equals the target, and the check of the current code
    // confirms that the selection switched the table.
    SetFocus(combo->GetHandle());
    Pump(30);
    while (combo->GetItemIndex() > target)
        PressKey(VK_UP);
    while (combo->GetItemIndex() < target)
        PressKey(VK_DOWN);
    const LangCode* current = WinMsgList_GetCurrentCode();
    return current && std::strcmp(current->Letters, code) == 0;
}

void AcceptLicence()
{
    clPageInstallStart* start = PageInstallStart();
    // A click toggles the box, so it is clicked only while unchecked.
    if (!TclCheckBox_IsChecked(start->LicenseCheckBox))
        ClickOn(SharedInstallWizard(), start->LicenseCheckBox);
}

ScopedInstalledVersion::ScopedInstalledVersion(DWORD version)
{
    DWORD error = 0;
    // The value is written only when the HKLM key opens or is created; the destructor deletes only
    // "Version" and leaves the key.
    if (HKEY key = SysUtil_RegOpenOrCreateKey(HKEY_LOCAL_MACHINE, kProductKey, &error)) {
        SysUtil_RegSetDword(key, "Version", version);
        RegCloseKey(key);
    }
}

ScopedInstalledVersion::~ScopedInstalledVersion()
{
    DWORD error = 0;
    if (HKEY key = SysUtil_RegOpenOrCreateKey(HKEY_LOCAL_MACHINE, kProductKey, &error)) {
        RegDeleteValueA(key, "Version");
        RegCloseKey(key);
    }
}

// The answered flag stays set while a box stays visible, so each box is counted and clicked once,
// and it clears as soon as no box shows. No is clicked only when yes is false and the second
// button is visible, otherwise OK. RunsSeen counts the steps during which the install runs; the
// wait ends when neither a box nor a run remains, or after 60 s.
BoxAnswer ClickAndAnswerBoxes(const std::function<void()>& click, bool yes)
{
    BoxAnswer answer;
    bool answered = false;
    TickScript script;
    script.Step = [&](int) {
        if (InstallProcess_IsRunning())
            ++answer.RunsSeen;
        if (!BoxShown()) {
            answered = false;
            return;
        }
        if (answered)
            return;
        answered = true;
        ++answer.Boxes;
        MsgForm* parts = SetupMsgDialog_Parts();
        answer.Text = parts->Text->GetCaption();
        PostClickOn(yes || !parts->SecondButton->GetVisible() ? parts->OkButton : parts->SecondButton);
    };
    click();
    PumpUntil([] { return !BoxShown() && !InstallProcess_IsRunning(); }, kRunWaitMs);
    Pump(100);
    return answer;
}

RunningTrayStandin::RunningTrayStandin()
    : App(std::make_unique<ChildProcess>("RimoAppWindowStandin.exe", "/refuse"))
{
    if (App->Started())
        Window = WaitForAppWindow("RIMO ");
}

RunningTrayStandin::~RunningTrayStandin()
{
    // The window is looked up again by class and title, sent WM_APP, and the process gets up to 10
    // s to exit.
    if (HWND window = FindWindowA("TApplication", "RIMO "))
        PostMessageW(window, WM_APP, 0, 0);
    App->WaitExit(10000);
}

RunScript CloseThenCancelDuringTheRun(TForm* form)
{
    RunScript run;
    int runTick = 0;
    SetupFrame* frame = InstallPageList_Frame();
    TickScript script;
    // On the first step that sees the run, the badges, the right button's caption and the
    // visibility of the other buttons are recorded and WM_CLOSE is posted; Alt+F4 follows three
    // ticks later and the right-button click eight ticks later, so a run first seen at tick 12
    // gets them at 15 and 20.
    script.Step = [&](int tick) {
        if (BoxShown())
            ++run.Boxes;
        if (!InstallProcess_IsRunning())
            return;
        if (!run.SawRun) {
            run.SawRun = true;
            runTick = tick;
            run.StepsDuringRun = StepsShown(InstallPageList());
            run.RightButtonDuringRun = ButtonText(frame->RightButton);
            run.OtherButtonsDuringRun = frame->LeftButton->GetVisible() || frame->MiddleButton->GetVisible();
            PostMessageW(form->GetHandle(), WM_CLOSE, 0, 0);
        } else if (tick == runTick + 3) {
            PostAltF4(form->GetHandle());
        } else if (tick == runTick + 8) {
            PostClickOn(frame->RightButton);
        }
    };
    // The run starts from a real click on the frame's middle button, and the wait ends when the
    // install process stops or after 60 s.
    ClickOn(form, frame->MiddleButton);
    PumpUntil([] { return !InstallProcess_IsRunning(); }, kRunWaitMs);
    Pump(100);
    return run;
}

std::string InstalledShortcuts()
{
    std::string programs = SysUtil_GetProgramsFolder() + "\\KOVA\\RIMO.LNK";
    std::string desktop = SysUtil_GetCommonDesktopFolder() + "\\RIMO.LNK";
    std::string startup = SysUtil_GetStartupFolder() + "\\RIMO.LNK";
    // For example, "programs - startup" means that the desktop link alone is missing.
    return std::string(FileExists(programs) ? "programs" : "-") + " "
        + (FileExists(desktop) ? "desktop" : "-") + " " + (FileExists(startup) ? "startup" : "-");
}

std::unique_ptr<ChildProcess> HoldProgramFile(std::string* why)
{
    std::string folder = SetupProcess_GetInstallDir();
    // The folder is created first so the file path can be opened; the result is ignored, so a
    // folder that already exists also works.
    CreateDirectoryA(folder.c_str(), nullptr);
    return HoldFileOpen(folder + "\\RIMO.exe", why);
}

void SetOption(TclCheckBox* box, bool checked)
{
    if (TclCheckBox_IsChecked(box) != checked)
        ClickOn(SharedInstallWizard(), box);
}

std::string ResourceBytes(uint16_t id)
{
    DWORD size = 0;
    const void* data = SysUtil_LoadBinRes(id, &size);
    // The bytes are copied as they stand; a missing resource gives an empty string.
    return data ? std::string(static_cast<const char*>(data), size) : std::string();
}
