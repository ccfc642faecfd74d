// The wizard as Uninstall.exe builds it, with the program's own language
// tables and art, and a settings file that asks for French.
#include "cluninstallpagelist.h"
#include "frmuninstall.h"
#include "setuprebootactionutil.h"
#include "setuptestkit.h"
#include "testfolder.h"
#include "uitestutil.h"
#include "uninstallfixture.h"
#include "uninstallpages.h"
#include "uninstallrestartutil.h"

#include <gtest/gtest.h>

#include <string>

namespace {

int gRestartCalls = 0;

BOOL WINAPI RecordRestart(UINT flags, DWORD)
{
    if (flags == EWX_REBOOT)
        ++gRestartCalls;
    return TRUE;
}

std::string Utf8(const std::wstring& text)
{
    int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string narrow(size > 0 ? size - 1 : 0, '\0');
    if (size > 1)
        WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, &narrow[0], size, nullptr, nullptr);
    return narrow;
}

std::wstring CaptionOf(TclCaptionButton* button)
{
    return button->Caption ? button->Caption->GetCaption() : L"<none>";
}

void CheckText(ChildChecks& c, const std::wstring& shown, const std::wstring& expected, const char* what)
{
    c.Check(shown == expected, (std::string(what) + " shows \"" + Utf8(shown) + "\"").c_str());
}

void CheckNumber(ChildChecks& c, int value, int expected, const char* what)
{
    c.Check(value == expected, (std::string(what) + " is " + std::to_string(value)).c_str());
}

// The wizard as Uninstall.exe builds it, over an installed product whose
// settings ask for French; a restart goes to RecordRestart meanwhile.
struct FreshWizard {
    FreshWizard()
    {
        UninstallExitWindowsCall = RecordRestart;
        WriteTestFile(Product.MainIni, "[General]\r\nLang=FRA\r\n");
        Form = new TFormUninstall(nullptr);
        Form->Show();
        SetForegroundWindow(Form->GetHandle());
        Pump(200);
    }
    ~FreshWizard()
    {
        delete Form;
        UninstallExitWindowsCall = ExitWindowsEx;
    }
    FreshWizard(const FreshWizard&) = delete;
    FreshWizard& operator=(const FreshWizard&) = delete;

    InstalledProduct Product;
    TFormUninstall* Form = nullptr;
};

SetupFrame& Frame()
{
    return UninstallPageList->Frame;
}

void ShowFinalPage(uint8_t restart)
{
    UninstallPageList->SetActivePage(PageUninstallStart);
    PageUninstallFinal->Restart = restart;
    UninstallPageList->SetActivePage(PageUninstallFinal);
}

// Each test runs in a fresh copy of the test program (a death test's child),
// as Uninstall.exe builds its one wizard once: the message box it makes is
// made once per process, so a second wizard in one process fails to build
// and shows that box modally, with nobody to answer it (measured: the test
// then waits until its time-out). The parent removes what a crashed child left.
template <typename Checks>
[[noreturn]] void ExitAfterChecksOnAFreshWizard(Checks checks)
{
    ChildChecks c;
    {
        FreshWizard wizard;
        c.Check(wizard.Product.Made, "the installed product was not made");
        c.Check(UninstallPageList != nullptr, "the wizard was not built");
        if (UninstallPageList)
            checks(c, wizard);
    }
    c.Exit();
}

class WizardForm : public testing::Test {
protected:
    void TearDown() override { RemoveProductTraces(); }
};

void CheckStartPage(ChildChecks& c, FreshWizard&)
{
    c.Check(UninstallPageList->ActivePage == PageUninstallStart, "another page is active");
    CheckText(c, Frame().TitleLabel->GetCaption(), L"D\u00e9sinstaller RIMO ", "the title");
    CheckText(c, PageUninstallStart->Question->GetCaption(), L"Voulez-vous d\u00e9sinstaller RIMO  ?", "the question");
    c.Check(PageUninstallStart->Question->GetVisible(), "the question is hidden");
    CheckText(c, CaptionOf(Frame().MiddleButton), L"Oui", "the middle button");
    CheckText(c, CaptionOf(Frame().RightButton), L"Non", "the right button");
    c.Check(!Frame().LeftButton->GetVisible(), "the left button shows");
    c.Check(Frame().MiddleButton->GetVisible(), "the middle button is hidden");
    c.Check(Frame().RightButton->GetVisible(), "the right button is hidden");
}

TEST_F(WizardForm, StartsOnTheStartPageInTheLanguageOfTheSettings)
{
    EXPECT_EXIT(ExitAfterChecksOnAFreshWizard(CheckStartPage), ::testing::ExitedWithCode(0), "");
}

void CheckFinalPages(ChildChecks& c, FreshWizard&)
{
    ShowFinalPage(0);
    CheckText(c, Frame().TitleLabel->GetCaption(), L"La d\u00e9sinstallation est termin\u00e9e.", "the done title");
    c.Check(!Frame().MiddleButton->GetVisible(), "done: the middle button shows");
    c.Check(!Frame().LeftButton->GetVisible(), "done: the left button shows");
    c.Check(Frame().RightButton->GetVisible(), "done: the right button is hidden");
    CheckText(c, CaptionOf(Frame().RightButton), L"Terminer", "the done button");
    CheckNumber(c, Frame().RightButton->GetLeft(), 390, "the done button's left");
    CheckNumber(c, Frame().RightButton->GetWidth(), 100, "the done button's width");
    c.Check(!PageUninstallStart->Question->GetVisible(), "the question still shows");

    ShowFinalPage(1);
    c.Check(!Frame().LeftButton->GetVisible(), "restart: the left button shows");
    c.Check(Frame().MiddleButton->GetVisible(), "restart: the middle button is hidden");
    c.Check(Frame().RightButton->GetVisible(), "restart: the right button is hidden");
    CheckText(c, CaptionOf(Frame().MiddleButton), L"Red\u00e9marrer plus tard", "the reboot-later button");
    CheckText(c, CaptionOf(Frame().RightButton), L"Red\u00e9marrer maintenant", "the reboot-now button");
    CheckNumber(c, Frame().MiddleButton->GetLeft(), 16, "the reboot-later button's left");
    CheckNumber(c, Frame().RightButton->GetLeft(), 284, "the reboot-now button's left");
    CheckNumber(c, Frame().MiddleButton->GetWidth(), 200, "the reboot-later button's width");
    CheckNumber(c, Frame().RightButton->GetWidth(), 200, "the reboot-now button's width");
}

TEST_F(WizardForm, FinalPageShowsDoneOrBothRestartButtons)
{
    EXPECT_EXIT(ExitAfterChecksOnAFreshWizard(CheckFinalPages), ::testing::ExitedWithCode(0), "");
}

void CheckRebootNow(ChildChecks& c, FreshWizard& wizard)
{
    ShowFinalPage(1);
    gRestartCalls = 0;
    ClickClient(wizard.Form->GetHandle(), 284 + 100, 368 + 12);
    c.Check(PumpUntil([] { return gRestartCalls > 0; }, 10000), "Reboot Now did not restart");
    CheckNumber(c, gRestartCalls, 1, "the restart calls");
    c.Check(RunOnceValueData() == "\"" + BatchPath() + "\"", ("the run-once value is " + RunOnceValueData()).c_str());
    c.Check(FileExists(BatchPath()), "no batch");
    HWND window = wizard.Form->GetHandle();
    c.Check(PumpUntil([window] { return !IsWindowVisible(window); }, 10000), "the form stays open");
}

TEST_F(WizardForm, RebootNowRegistersTheBatchThenRestartsAndCloses)
{
    EXPECT_EXIT(ExitAfterChecksOnAFreshWizard(CheckRebootNow), ::testing::ExitedWithCode(0), "");
}

} // namespace
