/*
 * Drives edit mode in-process on one shared form: where RESET and SAVE stand and how SAVE's
 * enabling follows MainUi_BeginEdit. It also covers MainUi_Save writing Terminal.ini and ending
 * the edit, MainUi_Reset deleting the file and restoring defaults, and what both do when a folder
 * holds the file's place or the last terminal has gone. Each test gets fresh engine lists and adds
 * terminals through AddTerminal, while the form and both click counters live for the whole suite.
 * A BoxAnswerer thread closes the message box a failing command shows and keeps its text for
 * comparison with MainUi_SystemErrorText.
 */
#include "editmodefun.h"
#include "resetsaveutil.h"

#include "../../engine/tests/enginelistsscope.h"
#include "appsetupiniutil.h"
#include "bcinifileutila.h"
#include "controlstestutil.h"
#include "imagebuttons.h"
#include "irelterminallist.h"
#include "ledmonitorutil.h"
#include "ledstripcontroller.h"
#include "ledstripkernelfun.h"
#include "ledstriputil.h"
#include "sysfileutil.h"
#include "uitestutil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// A terminal without a device: only its settings matter here.
class QuietTerminal : public clLedStripController {
public:
    // Only the name is set; the settings keep whatever the base class starts them with.
    explicit QuietTerminal(const std::string& name) { Name = name; }
};

// The engine's lists made for one test and freed after it.
class EngineLists : public testing::Test {
protected:
    // A fatal failure here skips the test body, and TearDown still frees whatever lists were made.
    void SetUp() override { ASSERT_TRUE(EngineLists_Create()); }
    void TearDown() override { EngineLists_Free(); }
    clLedStripController* AddTerminal(const std::string& name)
    {
        // A failed insert fails the test, but the terminal is still returned for the test to edit.
        auto* t = new QuietTerminal(name);
        EXPECT_TRUE(IrelTerminal_Insert(t));
        return t;
    }
};

// The main window's size, with RESET and SAVE on it; shared by the suite
// because hiding an activated window costs seconds under Wine.
class EditMode : public EngineLists {
protected:
    static void SetUpTestSuite()
    {
        Form = new TForm(nullptr);
        Form->SetClientWidth(920);
        Form->SetClientHeight(743);
        Form->Show();
    }
    static void TearDownTestSuite()
    {
        FormMain_ClearResetSave();
        delete Form;
        Form = nullptr;
    }
    void SetUp() override
    {
        EngineLists::SetUp();
        // The buttons are made once for the suite, on the first test, and bound to the static
        // counters that outlive each test.
        if (!FormMain_ResetButton()) {
            ASSERT_TRUE(FormMain_CreateResetSave(Form, MakeEvent<&ClickCounter::OnClick>(&ResetClicks),
                MakeEvent<&ClickCounter::OnClick>(&SaveClicks)));
        }
        // Every test starts with SAVE disabled and both counts at 0, whatever the test before
        // left.
        FormMain_DisableSave();
        ResetClicks.Count = SaveClicks.Count = 0;
    }
    void ClickButton(TclImageCaptionButton* button)
    {
        // 70 right and 16 down is the middle of a 140x32 button, the size the first test measures.
        ClickClient(Form->GetHandle(), button->GetLeft() + 70, button->GetTop() + 16);
        Pump(100);
    }

    struct ClickCounter {
        int Count = 0;
        void OnClick(TObject*) { ++Count; }
    };
    static TForm* Form;
    // Static, because the events made in the first SetUp point at them for the rest of the suite.
    static ClickCounter ResetClicks, SaveClicks;
};

TForm* EditMode::Form = nullptr;
EditMode::ClickCounter EditMode::ResetClicks;
EditMode::ClickCounter EditMode::SaveClicks;

// Answers the next message box of this process and keeps its text.
class BoxAnswerer {
public:
    // The thread starts at construction, so it is already looking when the command under test
    // shows its box.
    BoxAnswerer()
        : thread_([this] { Run(); })
    {
    }
    ~BoxAnswerer()
    {
        // stop_ ends the search if no box came; the join keeps the thread from outliving text_.
        stop_ = true;
        thread_.join();
    }
    std::wstring Text() const { return text_; }

private:
    void Run()
    {
        // Up to 1000 tries 10 ms apart, about ten seconds in all.
        for (int i = 0; i < 1000 && !stop_; ++i) {
            HWND box = FindBox();
            if (box) {
                wchar_t text[512] = {};
                // 0xFFFF is the control id of a standard message box's text.
                GetDlgItemTextW(box, 0xFFFF, text, 512);
                text_ = text;
                // Posted rather than sent, so this thread does not wait on the box's own thread.
                PostMessageW(box, WM_COMMAND, IDOK, 0);
                return;
            }
            Sleep(10);
        }
    }
    static HWND FindBox()
    {
        HWND found = nullptr;
        EnumWindows(TakeBox, reinterpret_cast<LPARAM>(&found));
        return found;
    }
    static BOOL CALLBACK TakeBox(HWND window, LPARAM data)
    {
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        wchar_t name[16] = {};
        GetClassNameW(window, name, 16);
        // "#32770" is the dialog class that message boxes use; only a visible one of this process
        // counts, and returning FALSE stops the enumeration at the first found.
        if (process != GetCurrentProcessId() || lstrcmpW(name, L"#32770") != 0 || !IsWindowVisible(window))
            return TRUE;
        *reinterpret_cast<HWND*>(data) = window;
        return FALSE;
    }
    std::atomic<bool> stop_ { false };
    std::wstring text_;
    std::thread thread_;
};

} // namespace

TEST_F(EditMode, ResetAndSaveStandAtTheBottomAndSaveFollowsTheEdit)
{
    TclImageCaptionButton* reset = FormMain_ResetButton();
    TclImageCaptionButton* save = FormMain_SaveButton();
    struct {
        TclImageCaptionButton* button;
        int left;
    } places[] = { { reset, 597 }, { save, 749 } };
    for (const auto& p : places) {
        EXPECT_EQ(p.button->GetLeft(), p.left);
        EXPECT_EQ(p.button->GetTop(), 678);
        EXPECT_EQ(p.button->GetWidth(), 140);
        EXPECT_EQ(p.button->GetHeight(), 32);
        EXPECT_TRUE(p.button->GetVisible());
    }
    EXPECT_TRUE(reset->GetEnabled());
    EXPECT_FALSE(save->GetEnabled());
    // Each shows its state's picture, which the resources hold as PNG.
    EXPECT_TRUE(ImageShowsPng(reset->Image, 21518)) << "RESET, normal";
    EXPECT_TRUE(ImageShowsPng(save->Image, 21520)) << "SAVE, disabled";

    // Still disabled from SetUp, so the click must not reach the counter.
    ClickButton(save);
    EXPECT_EQ(SaveClicks.Count, 0) << "a disabled SAVE takes no click";
    MainUi_BeginEdit();
    EXPECT_TRUE(LedStrip_Editing);
    ClickButton(save);
    EXPECT_EQ(SaveClicks.Count, 1);
    ClickButton(reset);
    EXPECT_EQ(ResetClicks.Count, 1);
}

TEST_F(EditMode, SaveStoresTheEditAndEndsIt)
{
    // The folders must exist before the path is used for writing.
    AppSetupIni_CreateFolders();
    const std::string file = AppSetupIni_GetTerminalIniPath();
    clLedStripController* t = AddTerminal("edit-mode-save");
    MainUi_BeginEdit();
    t->Settings.Headers[0].Reverse = true;

    EXPECT_EQ(MainUi_Save(), 0u);
    EXPECT_FALSE(LedStrip_Editing);
    EXPECT_FALSE(FormMain_SaveButton()->GetEnabled());
    // Header index 0 is stored under LedReverse1: the key's number is the index plus one.
    EXPECT_TRUE(BcIniFile_ReadBool(file, t->Name, "LedReverse1", false));

    MainUi_BeginEdit();
    // RESET deletes the file, puts Reverse back to false and ends the edit, as the checks below
    // show.
    MainUi_Reset();
    EXPECT_EQ(GetFileAttributesA(file.c_str()), INVALID_FILE_ATTRIBUTES) << "RESET deletes Terminal.ini";
    EXPECT_FALSE(t->Settings.Headers[0].Reverse);
    EXPECT_FALSE(LedStrip_Editing);
    EXPECT_FALSE(FormMain_SaveButton()->GetEnabled());
}

namespace {

// SAVE or RESET run while a folder stands in Terminal.ini's place, which
// neither can write nor delete: the error and the text of the box it showed.
DWORD RunWithFolderInTheFilesPlace(DWORD (*command)(), std::wstring& shown)
{
    const std::string file = AppSetupIni_GetTerminalIniPath();
    // The old file goes first so that a folder can take its exact path; SAVE then cannot write it
    // and RESET cannot delete it as a file.
    SysUtil_DeleteFileForced(file.c_str());
    if (!CreateDirectoryA(file.c_str(), nullptr)) {
        ADD_FAILURE() << "no folder in the file's place: " << GetLastError();
        return 0;
    }
    DWORD error;
    {
        // The scope joins the answerer before the folder is removed; Pump lets the posted OK be
        // handled first.
        BoxAnswerer answerer;
        error = command();
        Pump(50);
        shown = answerer.Text();
    }
    // Removed so that the retry in the calling test and the later tests find the place free.
    RemoveDirectoryA(file.c_str());
    return error;
}

} // namespace

TEST_F(EditMode, SaveThatCannotStoreKeepsTheEditAndShowsTheSystemsReason)
{
    AppSetupIni_CreateFolders();
    clLedStripController* t = AddTerminal("edit-mode-save-fails");
    MainUi_BeginEdit();
    t->Settings.Headers[2].Reverse = true;

    std::wstring shown;
    const DWORD error = RunWithFolderInTheFilesPlace(MainUi_Save, shown);
    ASSERT_NE(error, 0u);
    EXPECT_EQ(shown, MainUi_SystemErrorText(error));
    EXPECT_FALSE(shown.empty());
    EXPECT_TRUE(LedStrip_Editing) << "the edit goes on";
    EXPECT_TRUE(FormMain_SaveButton()->GetEnabled()) << "SAVE can be tried again";
    EXPECT_TRUE(t->Settings.Headers[2].Reverse) << "nothing of the edit is lost";

    // Same edit, same call, and it now succeeds, which proves the earlier failure came only from
    // the folder.
    EXPECT_EQ(MainUi_Save(), 0u) << "with the file's place free again";
    // Headers[2] is stored under LedReverse3.
    EXPECT_TRUE(BcIniFile_ReadBool(AppSetupIni_GetTerminalIniPath(), t->Name, "LedReverse3", false));
}

// The window ends the edit when the last terminal leaves; a SAVE pressed
// before that still clicks at its release, with nothing left to store.
TEST_F(EditMode, SaveReleasedAfterTheLastTerminalLeftSaysNothingWasStored)
{
    AppSetupIni_CreateFolders();
    clLedStripController* t = AddTerminal("edit-mode-save-gone");
    MainUi_BeginEdit();
    t->Settings.Headers[0].LedCount = 60;
    TclImageCaptionButton* save = FormMain_SaveButton();
    // The press happens while SAVE is still enabled; the terminal is then removed and the edit
    // ended before the release.
    MoveCursor(ClientToScreenPoint(Form->GetHandle(), save->GetLeft() + 70, save->GetTop() + 16));
    LeftDown();
    IrelTerminal_Remove(t);
    MainUi_EndEdit();
    LeftUp();
    Pump(100);
    ASSERT_EQ(SaveClicks.Count, 1) << "the release on the disabled SAVE still clicks it";

    std::wstring shown;
    DWORD error;
    {
        BoxAnswerer answerer;
        error = MainUi_Save();
        Pump(50);
        shown = answerer.Text();
    }
    // With no terminal left, Save reports ERROR_DEVICE_NOT_CONNECTED instead of 0.
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_DEVICE_NOT_CONNECTED));
    EXPECT_EQ(shown, MainUi_SystemErrorText(error)) << "SAVE says it stored nothing";
    EXPECT_FALSE(FormMain_SaveButton()->GetEnabled());
}

TEST_F(EditMode, ResetThatCannotDeleteTheFileKeepsTheEditAndShowsTheSystemsReason)
{
    AppSetupIni_CreateFolders();
    clLedStripController* t = AddTerminal("edit-mode-reset-fails");
    MainUi_BeginEdit();
    t->Settings.Headers[1].LedCount = 40;

    std::wstring shown;
    const DWORD error = RunWithFolderInTheFilesPlace(MainUi_Reset, shown);
    EXPECT_NE(error, 0u) << "a folder in the file's place cannot be deleted as a file";
    EXPECT_EQ(shown, MainUi_SystemErrorText(error));
    EXPECT_TRUE(LedStrip_Editing) << "the edit goes on";
    EXPECT_TRUE(FormMain_SaveButton()->GetEnabled()) << "SAVE can still store the edit";
    EXPECT_EQ(t->Settings.Headers[1].LedCount, 40) << "nothing of the edit is lost";

    EXPECT_EQ(MainUi_Reset(), 0u) << "with the file's place free again";
    // RESET puts header 1 back to 15 LEDs, the edge's count in the other tests.
    EXPECT_EQ(t->Settings.Headers[1].LedCount, 15);
    EXPECT_FALSE(LedStrip_Editing);
}
