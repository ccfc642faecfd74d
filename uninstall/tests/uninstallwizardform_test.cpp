// The wizard as Uninstall.exe builds it, with the program's own language
// tables and art, and a settings file that asks for French.
#include "cluninstallpagelist.h"
#include "frmuninstall.h"
#include "setuprebootactionutil.h"
#include "setuptestkit.h"
#include "testfolder.h"
#include "testlink.h"
#include "uitestutil.h"
#include "uninstallfixture.h"
#include "uninstallpages.h"
#include "uninstallrestartutil.h"

#include <gtest/gtest.h>

#include <memory>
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

// How the settings file that asks for French is there: a file of the
// settings folder, or a user's link to a file elsewhere.
enum class FrenchSettings { File, Link, HardLink };

// The wizard as Uninstall.exe builds it, over an installed product whose
// settings ask for French; a restart goes to RecordRestart meanwhile.
struct FreshWizard {
    explicit FreshWizard(FrenchSettings settings = FrenchSettings::File)
    {
        UninstallExitWindowsCall = RecordRestart;
        const std::string french = "[General]\r\nLang=FRA\r\n";
        const std::string elsewhere = Outside.Path("french.ini");
        DeleteFileA(Product.MainIni.c_str());
        if (settings == FrenchSettings::File) {
            Planted = WriteTestFile(Product.MainIni, french);
        } else if (WriteTestFile(elsewhere, french)) {
            if (settings == FrenchSettings::Link) {
                Link = std::make_unique<TestLink>(elsewhere, Product.MainIni);
                Planted = Link->Made();
            } else {
                Planted = CreateHardLinkA(Product.MainIni.c_str(), elsewhere.c_str(), nullptr) != FALSE;
            }
        }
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
    TestFolder Outside;
    std::unique_ptr<TestLink> Link;
    bool Planted = false;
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
[[noreturn]] void ExitAfterChecksOnAFreshWizard(Checks checks, FrenchSettings settings = FrenchSettings::File)
{
    ChildChecks c;
    {
        FreshWizard wizard(settings);
        c.Check(wizard.Product.Made, "the installed product was not made");
        c.Check(wizard.Planted, "the settings file was not made");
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
    CheckText(c, PageUninstallStart->Question->GetCaption(), L"Voulez-vous d\u00e9sinstaller RIMO  ?",
        "the question");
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

void CheckSystemLanguage(ChildChecks& c, FreshWizard&)
{
    c.Check(UninstallPageList->ActivePage == PageUninstallStart, "another page is active");
    CheckText(c, Frame().TitleLabel->GetCaption(), L"Uninstall RIMO ", "the title");
}

// The elevated wizard reads the settings through the held folder and, as
// every settings step, reads no file through a user's link: the language
// stays the system's.
TEST_F(WizardForm, ALinkedSettingsFileIsNotReadForTheLanguage)
{
    TestFolder probe;
    TestLink link(probe.Path("target"), probe.Path("link"));
    if (!link.Made())
        GTEST_SKIP() << "no link can be made here (" << link.Error << ")";
    for (FrenchSettings settings : { FrenchSettings::Link, FrenchSettings::HardLink }) {
        EXPECT_EXIT(
            ExitAfterChecksOnAFreshWizard(CheckSystemLanguage, settings), ::testing::ExitedWithCode(0), "")
            << (settings == FrenchSettings::Link ? "symbolic link" : "hard link");
    }
}

void CheckFinalPages(ChildChecks& c, FreshWizard&)
{
    ShowFinalPage(0);
    CheckText(
        c, Frame().TitleLabel->GetCaption(), L"La d\u00e9sinstallation est termin\u00e9e.", "the done title");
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
    c.Check(RunOnceValueData() == "\"" + BatchPath() + "\"",
        ("the run-once value is " + RunOnceValueData()).c_str());
    c.Check(FileExists(BatchPath()), "no batch");
    HWND window = wizard.Form->GetHandle();
    c.Check(PumpUntil([window] { return !IsWindowVisible(window); }, 10000), "the form stays open");
}

TEST_F(WizardForm, RebootNowRegistersTheBatchThenRestartsAndCloses)
{
    EXPECT_EXIT(ExitAfterChecksOnAFreshWizard(CheckRebootNow), ::testing::ExitedWithCode(0), "");
}

} // namespace
