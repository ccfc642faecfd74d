// The wizard built in this process, with the program's own language tables
// and art, and a settings file that asks for French.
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

std::wstring CaptionOf(TclCaptionButton* button)
{
    return button->Caption ? button->Caption->GetCaption() : L"<none>";
}

class WizardForm : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // For the whole suite: a click that reaches Reboot Now late must never restart the shared prefix.
        UninstallExitWindowsCall = RecordRestart;
        Product = std::make_unique<InstalledProduct>();
        WriteTestFile(Product->MainIni, "[General]\r\nLang=FRA\r\n");
        Form = new TFormUninstall(nullptr);
        Form->Show();
        SetForegroundWindow(Form->GetHandle());
        Pump(200);
    }
    static void TearDownTestSuite()
    {
        delete Form;
        Form = nullptr;
        UninstallExitWindowsCall = ExitWindowsEx;
        Product.reset();
    }
    void SetUp() override { ASSERT_NE(UninstallPageList, nullptr) << "the wizard was not built"; }

    static SetupFrame& Frame() { return UninstallPageList->Frame; }
    static void ShowFinalPage(uint8_t restart)
    {
        UninstallPageList->SetActivePage(PageUninstallStart);
        PageUninstallFinal->Restart = restart;
        UninstallPageList->SetActivePage(PageUninstallFinal);
    }

    static std::unique_ptr<InstalledProduct> Product;
    static TFormUninstall* Form;
};

std::unique_ptr<InstalledProduct> WizardForm::Product;
TFormUninstall* WizardForm::Form = nullptr;

TEST_F(WizardForm, StartsOnTheStartPageInTheLanguageOfTheSettings)
{
    EXPECT_EQ(UninstallPageList->ActivePage, PageUninstallStart);
    EXPECT_EQ(Frame().TitleLabel->GetCaption(), L"D\u00e9sinstaller RIMO ");
    EXPECT_EQ(PageUninstallStart->Question->GetCaption(), L"Voulez-vous d\u00e9sinstaller RIMO  ?");
    EXPECT_TRUE(PageUninstallStart->Question->GetVisible());
    EXPECT_EQ(CaptionOf(Frame().MiddleButton), L"Oui");
    EXPECT_EQ(CaptionOf(Frame().RightButton), L"Non");
    EXPECT_FALSE(Frame().LeftButton->GetVisible());
    EXPECT_TRUE(Frame().MiddleButton->GetVisible());
    EXPECT_TRUE(Frame().RightButton->GetVisible());
}

TEST_F(WizardForm, FinalPageShowsDoneOrBothRestartButtons)
{
    ShowFinalPage(0);
    EXPECT_EQ(Frame().TitleLabel->GetCaption(), L"La d\u00e9sinstallation est termin\u00e9e.");
    EXPECT_FALSE(Frame().MiddleButton->GetVisible());
    EXPECT_FALSE(Frame().LeftButton->GetVisible());
    ASSERT_TRUE(Frame().RightButton->GetVisible());
    EXPECT_EQ(CaptionOf(Frame().RightButton), L"Terminer");
    EXPECT_EQ(Frame().RightButton->GetLeft(), 390);
    EXPECT_EQ(Frame().RightButton->GetWidth(), 100);
    EXPECT_FALSE(PageUninstallStart->Question->GetVisible());

    ShowFinalPage(1);
    EXPECT_FALSE(Frame().LeftButton->GetVisible());
    ASSERT_TRUE(Frame().MiddleButton->GetVisible());
    ASSERT_TRUE(Frame().RightButton->GetVisible());
    EXPECT_EQ(CaptionOf(Frame().MiddleButton), L"Red\u00e9marrer plus tard");
    EXPECT_EQ(CaptionOf(Frame().RightButton), L"Red\u00e9marrer maintenant");
    EXPECT_EQ(Frame().MiddleButton->GetLeft(), 16);
    EXPECT_EQ(Frame().RightButton->GetLeft(), 284);
    EXPECT_EQ(Frame().MiddleButton->GetWidth(), 200);
    EXPECT_EQ(Frame().RightButton->GetWidth(), 200);
}

// Runs last: the click closes the form.
TEST_F(WizardForm, RebootNowRegistersTheBatchThenRestartsAndCloses)
{
    ShowFinalPage(1);
    gRestartCalls = 0;
    ClickClient(Form->GetHandle(), 284 + 100, 368 + 12);
    bool restarted = PumpUntil([] { return gRestartCalls > 0; }, 10000);
    EXPECT_TRUE(restarted) << "Reboot Now did not restart";
    EXPECT_EQ(gRestartCalls, 1);
    EXPECT_EQ(RunOnceValueData(), "\"" + BatchPath() + "\"");
    EXPECT_TRUE(FileExists(BatchPath()));
    EXPECT_TRUE(PumpUntil([] { return !IsWindowVisible(Form->GetHandle()); }, 10000)) << "the form stays open";
}

} // namespace
