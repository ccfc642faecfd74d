#include "appsetupiniutil.h"
#include "clinstallpagelist.h"
#include "clpageinstallfinal.h"
#include "clpageinstalloptions.h"
#include "clpageinstallprogress.h"
#include "clpageinstallstart.h"
#include "clpagelisence.h"
#include "forminstall.h"
#include "installcomponentutil.h"
#include "installwizardtestkit.h"
#include "labelcontrol.h"
#include "licenseutil.h"
#include "msglangcreateutil.h"
#include "setupcomponentutil.h"
#include "setupmsgdialogutil.h"
#include "setupprocessutil.h"
#include "strutil.h"
#include "syserrortextutil.h"
#include "sysfileutil.h"
#include "sysfolderutil.h"
#include "syslangutil.h"
#include "testfolder.h"
#include "uitestutil.h"
#include "uninstallfixture.h"
#include "winmsgdialogfun.h"
#include "winmsglistutil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class InstallWizard : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SharedInstallWizard()) << "the wizard could not be built";
        Form = SharedInstallWizard();
        List = InstallPageList();
        ASSERT_NE(nullptr, List);
        F = &List->Frame;
        ASSERT_EQ(PageInstallStart(), List->ActivePage) << "each test starts on the Start page";
    }
    // Shown again after a test that closed it, so that the next one, whichever
    // it is, meets the wizard on its Start page.
    void TearDown() override
    {
        if (Form && !Form->GetVisible()) {
            Form->Show();
            SetForegroundWindow(Form->GetHandle());
            Pump(150);
        }
        ReturnToEnglishStart();
    }

    // Install pressed with the licence accepted; the run's boxes answered with OK.
    BoxAnswer Install()
    {
        AcceptLicence();
        return ClickAndAnswer(Form, F->MiddleButton, true);
    }

    // Made before the wizard's first build: each run installs into the prefix.
    ProductTracesRemoved Traces;
    TFormInstall* Form = nullptr;
    clInstallPageList* List = nullptr;
    SetupFrame* F = nullptr;
};

TEST_F(InstallWizard, StartPageShowsStepOneAndInstallWaitsForTheLicence)
{
    EXPECT_EQ(L"Welcome to the Setup Wizard", F->TitleLabel->GetCaption());
    EXPECT_EQ(L"Options", ButtonText(F->LeftButton));
    EXPECT_EQ(L"Install", ButtonText(F->MiddleButton));
    EXPECT_EQ(L"Quit", ButtonText(F->RightButton));
    EXPECT_EQ("1 0 0", StepsShown(List)) << "step 1 current, three badges";
    EXPECT_TRUE(InstallComponent_LanguageCombo()->GetVisible()) << "nine tables are loaded";
    clPageInstallStart* start = PageInstallStart();
    EXPECT_EQ(L"I have read and accepted the Licensing Agreement.", start->LicenseLink->GetCaption());

    EXPECT_FALSE(F->MiddleButton->GetEnabled()) << "the licence is not accepted yet";
    ClickOn(Form, start->LicenseCheckBox);
    EXPECT_TRUE(TclCheckBox_IsChecked(start->LicenseCheckBox));
    EXPECT_TRUE(F->MiddleButton->GetEnabled());
    ClickOn(Form, start->LicenseCheckBox);
    EXPECT_FALSE(F->MiddleButton->GetEnabled()) << "unchecking disables Install again";
}

// The glyph ink of a text as a label draws it on the wizard in a face,
// character set and height, black on white, as a list row is drawn.
std::vector<int> InkInFace(const std::wstring& text, const std::wstring& face, BYTE charset, int height)
{
    auto* label = new TLabel(SharedInstallWizard());
    label->SetParent(SharedInstallWizard());
    label->SetTransparent(false);
    label->SetColor(clWhite);
    label->GetFont()->SetName(face);
    label->GetFont()->SetCharset(charset);
    label->GetFont()->SetHeight(height);
    label->GetFont()->SetColor(clBlack);
    label->SetBounds(4, 4, 0, 0);
    label->SetCaption(text);
    Pump(50);
    std::vector<int> runs = GlyphInkOnScreen(label);
    delete label;
    return runs;
}

// The language list names each language in its own script, in the face and
// character set its texts take, as the settings list of the tray application
// does: not in one set for every row (the Simplified Chinese name came out as
// two boxes and its last two glyphs in the Korean set).
TEST_F(InstallWizard, LanguageListDrawsEachNameInItsLanguagesFace)
{
    TLanguageCombo* combo = InstallComponent_LanguageCombo();
    COMBOBOXINFO info = {};
    info.cbSize = sizeof(info);
    ASSERT_TRUE(GetComboBoxInfo(combo->GetHandle(), &info));
    int checked = 0;
    for (int row = 0; row < combo->GetItemCount(); ++row) {
        const char* code = combo->TableAt(row)->Code.Letters;
        if (row == combo->GetItemIndex())
            continue; // drawn highlighted
        const std::vector<int> expected = InkInFace(combo->GetItemText(row), MsgLangCreate_GetFontName(code),
            SysUtil_CharsetFromLangCode(code), combo->GetFont()->GetHeight());
        SendMessageW(combo->GetHandle(), CB_SHOWDROPDOWN, TRUE, 0);
        ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(info.hwndList) != FALSE; }, 1000))
            << "the list opened";
        Pump(50);
        RECT item;
        SendMessageW(
            info.hwndList, LB_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
        POINT origin { item.left, item.top };
        ClientToScreen(info.hwndList, &origin);
        const int width = item.right - item.left, height = item.bottom - item.top;
        const std::vector<int> shown = GlyphInk(ScreenPixels(origin, width, height), width, height);
        SendMessageW(combo->GetHandle(), CB_SHOWDROPDOWN, FALSE, 0);
        Pump(50);
        EXPECT_EQ(expected, shown) << code << ": the row's glyphs are not its language's";
        ++checked;
    }
    EXPECT_GE(checked, 8) << "every row but the chosen one was read";
}

TEST_F(InstallWizard, OptionsAreKeptAcrossBack)
{
    ClickOn(Form, F->LeftButton);
    clPageInstallOptions* options = PageInstallOptions();
    ASSERT_EQ(options, List->ActivePage);
    EXPECT_EQ(L"Options", F->TitleLabel->GetCaption());
    EXPECT_EQ(L"< Back", ButtonText(F->LeftButton));
    EXPECT_FALSE(F->MiddleButton->GetVisible());
    EXPECT_FALSE(F->RightButton->GetVisible());
    EXPECT_EQ("- - -", StepsShown(List)) << "no step on the Options page";
    EXPECT_EQ(StrUtil_AnsiToWide(SetupProcess_GetInstallDir()), InstallComponent_PathText()->GetCaption());
    EXPECT_EQ(L"Create desktop shortcut", options->DesktopLabel->GetCaption());
    EXPECT_EQ(L"Auto-launch after startup", options->AutoLaunchLabel->GetCaption());
    EXPECT_TRUE(TclCheckBox_IsChecked(options->DesktopCheckBox)) << "both options start checked";
    EXPECT_TRUE(TclCheckBox_IsChecked(options->AutoLaunchCheckBox));

    ClickOn(Form, options->DesktopCheckBox);
    ClickOn(Form, F->LeftButton);
    ASSERT_EQ(PageInstallStart(), List->ActivePage);
    EXPECT_EQ("1 0 0", StepsShown(List));
    EXPECT_FALSE(options->DesktopCheckBox->GetVisible());

    ClickOn(Form, F->LeftButton);
    ASSERT_EQ(options, List->ActivePage);
    EXPECT_FALSE(TclCheckBox_IsChecked(options->DesktopCheckBox)) << "kept as the user left it";
    EXPECT_TRUE(TclCheckBox_IsChecked(options->AutoLaunchCheckBox));
    ClickOn(Form, options->DesktopCheckBox);
    EXPECT_TRUE(TclCheckBox_IsChecked(options->DesktopCheckBox));
    ClickOn(Form, F->LeftButton);
}

// The link keeps its visited colour for the rest of the run: only a wizard
// whose link no test clicked yet, a fresh copy of the program's (a death
// test's child), shows the colour before the visit.
[[noreturn]] void ExitAfterCheckingTheUnvisitedLink()
{
    ChildChecks c;
    c.Check(
        PageInstallStart()->LicenseLink->GetFont()->GetColor() == clBlue, "the unvisited link is not blue");
    c.Exit();
}

TEST_F(InstallWizard, LicenceLinkIsBlueUntilVisited)
{
    EXPECT_EXIT(ExitAfterCheckingTheUnvisitedLink(), ::testing::ExitedWithCode(0), "");
}

TEST_F(InstallWizard, LicenceLinkShowsTheLicenceOfTheLanguage)
{
    clPageInstallStart* start = PageInstallStart();
    ClickOn(Form, start->LicenseLink);
    ASSERT_EQ(PageLisence(), List->ActivePage);
    EXPECT_EQ(L"Licensing Agreement of RIMO  ", F->TitleLabel->GetCaption());
    EXPECT_EQ("- - -", StepsShown(List));
    EXPECT_TRUE(PageLisence()->Memo->GetVisible());
    EXPECT_EQ(MemoText(), LicenceText(21100));
    ClickOn(Form, F->LeftButton);
    ASSERT_EQ(start, List->ActivePage);
    EXPECT_EQ(clPurple, start->LicenseLink->GetFont()->GetColor()) << "the visited colour";
    EXPECT_FALSE(PageLisence()->Memo->GetVisible());
}

TEST_F(InstallWizard, ChoosingALanguageRetextsThePagesAndTheLicence)
{
    ASSERT_TRUE(ChooseLanguage("JPN"));
    EXPECT_STREQ("JPN", WinMsgList_GetCurrentCode()->Letters);
    EXPECT_EQ(WinMsgList_GetText(20032), F->TitleLabel->GetCaption());
    EXPECT_EQ(WinMsgList_GetText(20031), ButtonText(F->MiddleButton));
    EXPECT_EQ(WinMsgList_GetText(20007), PageInstallStart()->LanguageLabel->GetCaption());
    EXPECT_EQ(std::wstring(L"MS UI Gothic"), F->TitleLabel->GetFont()->GetName());
    ClickOn(Form, PageInstallStart()->LicenseLink);
    ASSERT_EQ(PageLisence(), List->ActivePage);
    EXPECT_EQ(MemoText(), LicenceText(21103)) << "the Japanese licence";
    ClickOn(Form, F->LeftButton);

    ASSERT_TRUE(ChooseLanguage("FRA"));
    EXPECT_EQ(L"Options", ButtonText(F->LeftButton)) << "the same word in French";
    EXPECT_EQ(WinMsgList_GetText(20020), ButtonText(F->RightButton));
    ClickOn(Form, PageInstallStart()->LicenseLink);
    EXPECT_EQ(MemoText(), LicenceText(21100)) << "no French licence: the English one";
    ClickOn(Form, F->LeftButton);
}

// An installed version makes the wizard ask before replacing it; No returns
// to the Start page without running anything.
TEST_F(InstallWizard, InstalledVersionAsksAndNoReturnsToStart)
{
    ScopedInstalledVersion installed(10000);
    struct Row {
        const char* Language;
        const wchar_t* Question;
    };
    const Row rows[] = {
        { "ENG", L"RIMO  Version 1.00.00 is already installed. Do you want to replace Version 1.02.01 ?" },
        { "FRA",
            L"La version 1.00.00 de RIMO  est d\u00E9j\u00E0 install\u00E9e. Voulez-vous la remplacer par la "
            L"version 1.02.01 ?" },
    };
    for (const Row& row : rows) {
        ASSERT_TRUE(ChooseLanguage(row.Language));
        AcceptLicence();
        BoxAnswer answer = ClickAndAnswer(Form, F->MiddleButton, false);
        EXPECT_EQ(1, answer.Boxes) << row.Language;
        EXPECT_EQ(row.Question, answer.Text) << row.Language;
        EXPECT_EQ(PageInstallStart(), List->ActivePage) << row.Language;
        EXPECT_EQ(0, answer.RunsSeen) << "No runs nothing";
        EXPECT_EQ("1 0 0", StepsShown(List));
    }
}

// Closing the form while the run pumps its messages is refused; Cancel ends
// the run and the wizard returns to the Start page without a message.
TEST_F(InstallWizard, CloseIsRefusedDuringTheRunAndCancelReturnsToStart)
{
    RunningTrayStandin tray;
    ASSERT_TRUE(tray.Started());
    AcceptLicence();
    RunScript script = CloseThenCancelDuringTheRun(Form);
    ASSERT_EQ(PageInstallStart(), List->ActivePage);
    EXPECT_TRUE(script.SawRun) << "the run started";
    EXPECT_EQ("0 1 0", script.StepsDuringRun) << "step 2 during the run";
    EXPECT_EQ(L"Cancel", script.RightButtonDuringRun);
    EXPECT_FALSE(script.OtherButtonsDuringRun);
    EXPECT_TRUE(Form->GetVisible()) << "WM_CLOSE and Alt+F4 were refused";
    EXPECT_EQ(List, InstallPageList());
    EXPECT_EQ(0, script.Boxes) << "a cancel shows no message";
    EXPECT_FALSE(SetupComponent_ProgressBar()->GetVisible());
    EXPECT_EQ(L"Install", ButtonText(F->MiddleButton));
}

// A file the run cannot write shows the system's text of the error, and
// the wizard returns to the Start page; Install then repeats the whole run.
TEST_F(InstallWizard, FailureShowsTheSystemTextAndInstallRunsAgain)
{
    std::string why;
    std::unique_ptr<ChildProcess> holder = HoldProgramFile(&why);
    ASSERT_TRUE(holder) << why;
    BoxAnswer failed = Install();
    EXPECT_EQ(1, failed.Boxes);
    EXPECT_EQ(SysUtil_GetSystemErrorTextLang(0, ERROR_SHARING_VIOLATION, nullptr), failed.Text);
    EXPECT_FALSE(failed.Text.empty());
    ASSERT_EQ(PageInstallStart(), List->ActivePage);
    EXPECT_TRUE(TclCheckBox_IsChecked(PageInstallStart()->LicenseCheckBox)) << "the choices are kept";
    holder->Terminate();

    BoxAnswer again = Install();
    EXPECT_EQ(0, again.Boxes);
    ASSERT_EQ(PageInstallFinal(), List->ActivePage);
    EXPECT_EQ("0 0 1", StepsShown(List));
    EXPECT_EQ(L"Installation complete.", F->TitleLabel->GetCaption());
    EXPECT_EQ(FileBytes(SetupProcess_GetInstallDir() + "\\RIMO.exe"), ResourceBytes(21401));
}

std::wstring SystemText(DWORD error)
{
    std::wstring text = SysUtil_GetSystemErrorTextLang(0, error, nullptr);
    return text.substr(0, text.find_last_not_of(L" \r\n") + 1);
}

// A user's hard link at the settings file: the run completes, the Final page
// says what was refused, the user's file stays as it was; a run with nothing
// refused says nothing.
TEST_F(InstallWizard, ARefusedLinkIsSaidOnTheFinalPage)
{
    TestFolder outside;
    const std::string target = outside.Path("theirs.ini");
    ASSERT_TRUE(WriteTestFile(target, "[General]\r\nLang=THEIRS\r\n"));
    const std::string folder = AppSetupIni_GetProductFolder("RIMO");
    ASSERT_EQ(SysUtil_EnsureDirectory(folder.c_str()), 0u);
    ASSERT_TRUE(CreateHardLinkA((folder + "\\RIMO.ini").c_str(), target.c_str(), nullptr)) << GetLastError();
    BoxAnswer run = Install();
    EXPECT_EQ(0, run.Boxes) << "no message box";
    ASSERT_EQ(PageInstallFinal(), List->ActivePage);
    TLabel* note = PageInstallFinal()->Note;
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->GetVisible());
    EXPECT_FALSE(SystemText(ERROR_TOO_MANY_LINKS).empty());
    EXPECT_EQ(SystemText(ERROR_TOO_MANY_LINKS), note->GetCaption());
    EXPECT_EQ(ReadTestFile(target), "[General]\r\nLang=THEIRS\r\n");
    EXPECT_EQ(FileBytes(SetupProcess_GetInstallDir() + "\\RIMO.exe"), ResourceBytes(21401));

    ASSERT_TRUE(DeleteFileA((folder + "\\RIMO.ini").c_str()));
    List->SetActivePage(PageInstallStart());
    run = Install();
    ASSERT_EQ(PageInstallFinal(), List->ActivePage);
    EXPECT_FALSE(note->GetVisible()) << "nothing was refused";
}

// The entry names a folder the setup programs would not find as named (the
// ANSI or the batch's OEM code page cannot spell it, or a folder name ends in
// a dot or a blank) or one whose files' paths would pass MAX_PATH: the run
// refuses it with the system's text, back on the Start page, and nothing is
// written anywhere.
TEST_F(InstallWizard, AFolderTheSetupProgramsCannotNameIsRefusedWithItsText)
{
    TestFolder outside;
    const std::wstring base = StrUtil_AnsiToWide(outside.Path());
    struct Case {
        std::wstring folder;
        std::wstring landsIn;
        DWORD result;
    };
    const Case cases[] = {
        { L"C:\\\u03a9mega\\RIMO", L"C:\\\u03a9mega\\RIMO", ERROR_NO_UNICODE_TRANSLATION },
        { L"C:\\\u20acuro\\RIMO", L"C:\\\u20acuro\\RIMO", ERROR_NO_UNICODE_TRANSLATION },
        { L"C:\\Tools.\\RIMO", L"C:\\Tools\\RIMO", ERROR_INVALID_NAME },
        { base + L"\\" + std::wstring(240 - base.size() - 1, L'L'),
            base + L"\\" + std::wstring(240 - base.size() - 1, L'L'), ERROR_FILENAME_EXCED_RANGE },
    };
    for (const Case& c : cases) {
        const std::string shown(c.landsIn.begin(), c.landsIn.end());
        ASSERT_TRUE(WriteUninstallStringW(L"\"" + c.folder + L"\\Uninstall.exe\""));
        BoxAnswer failed = Install();
        EXPECT_EQ(1, failed.Boxes) << shown;
        EXPECT_EQ(SysUtil_GetSystemErrorTextLang(0, c.result, nullptr), failed.Text) << shown;
        EXPECT_FALSE(failed.Text.empty()) << shown;
        EXPECT_EQ(PageInstallStart(), List->ActivePage) << shown;
        EXPECT_FALSE(FileExists(SysUtil_GetProgramFilesFolder() + "\\RIMO\\RIMO.exe")) << shown;
        EXPECT_EQ(GetFileAttributesW(c.landsIn.c_str()), INVALID_FILE_ATTRIBUTES) << shown;
        EXPECT_FALSE(IsFolder(AppSetupIni_GetProductFolder("RIMO"))) << shown << ": no settings";
    }
    RemoveKeyTree(HKEY_LOCAL_MACHINE, kUninstallKey, KEY_WOW64_32KEY);
}

TEST_F(InstallWizard, BothOptionsOffMakeOnlyTheStartMenuShortcut)
{
    ClickOn(Form, F->LeftButton);
    SetOption(PageInstallOptions()->DesktopCheckBox, false);
    SetOption(PageInstallOptions()->AutoLaunchCheckBox, false);
    ClickOn(Form, F->LeftButton);
    BoxAnswer run = Install();
    EXPECT_EQ(0, run.Boxes);
    ASSERT_EQ(PageInstallFinal(), List->ActivePage);
    EXPECT_EQ("programs - -", InstalledShortcuts());

    List->SetActivePage(PageInstallOptions());
    SetOption(PageInstallOptions()->DesktopCheckBox, true);
    SetOption(PageInstallOptions()->AutoLaunchCheckBox, true);
    List->SetActivePage(PageInstallStart());
    run = Install();
    ASSERT_EQ(PageInstallFinal(), List->ActivePage);
    EXPECT_EQ("programs desktop startup", InstalledShortcuts()) << "both options on";
}

// No keeps the wizard; Yes closes the form. The form is shown again after.
TEST_F(InstallWizard, QuitAsksAndYesCloses)
{
    BoxAnswer no = ClickAndAnswer(Form, F->RightButton, false);
    EXPECT_EQ(1, no.Boxes);
    EXPECT_EQ(L"RIMO  setup is not complete. Are you sure you want to quit?", no.Text);
    EXPECT_TRUE(Form->GetVisible());
    EXPECT_EQ(PageInstallStart(), List->ActivePage);

    BoxAnswer yes = ClickAndAnswer(Form, F->RightButton, true);
    EXPECT_EQ(1, yes.Boxes);
    EXPECT_TRUE(PumpUntil([this] { return !Form->GetVisible(); }, 10000)) << "Yes closes the form";
}

TEST_F(InstallWizard, DoneClosesTheWizard)
{
    BoxAnswer run = Install();
    ASSERT_EQ(PageInstallFinal(), List->ActivePage);
    EXPECT_EQ(L"Done", ButtonText(F->RightButton));
    EXPECT_EQ(500 - 100 - 16, F->RightButton->GetLeft()) << "16 pixels from the right edge";
    EXPECT_FALSE(F->MiddleButton->GetVisible());
    EXPECT_FALSE(F->LeftButton->GetVisible());
    ClickOn(Form, F->RightButton);
    EXPECT_TRUE(PumpUntil([this] { return !Form->GetVisible(); }, 10000)) << "Done closes the form";
}

} // namespace
