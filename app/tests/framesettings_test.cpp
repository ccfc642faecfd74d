// The settings frame in-process on the real main form (built, its start
// sequence left out): the lock, real clicks on its controls, the language
// list and a language choice that re-texts the window and is saved.
#include "clmainpagelist.h"
#include "formmainutil.h"
#include "framesettingsutil.h"
#include "frameverifydirectionutil.h"
#include "frmmain.h"
#include "mainhelputil.h"
#include "mainpopupmaskutil.h"
#include "mainuifun.h"
#include "panelwaitingutil.h"
#include "resetsaveutil.h"
#include "tclframesettings.h"

#include "appsetupiniutil.h"
#include "combobox.h"
#include "imagebuttons.h"
#include "irelterminalsettings.h"
#include "labelcontrol.h"
#include "msglangcreateutil.h"
#include "syslangutil.h"
#include "uitestutil.h"
#include "winmsglistutil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string Narrow(const std::wstring& text)
{
    // UTF-8, so accented captions compare with literals of this file.
    if (text.empty())
        return {};
    // With length -1 the count includes the closing null; the second call fills it, and pop_back
    // drops it.
    int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, &out[0], size, nullptr, nullptr);
    out.pop_back();
    return out;
}

std::string CurrentCode()
{
    const LangCode* code = WinMsgList_GetCurrentCode();
    // Exactly three letters are taken, as in "ENG" or "FRA"; no current code gives an empty
    // string.
    return code ? std::string(code->Letters, 3) : std::string();
}

std::string SavedLang()
{
    char value[16] = {};
    // The empty default makes a missing key read as "".
    GetPrivateProfileStringA(
        "General", "Lang", "", value, sizeof value, AppSetupIni_GetMainIniPath().c_str());
    return value;
}

// The main form with its frame, RESET/SAVE and the pop-up frames, for the
// whole suite: hiding an activated window costs seconds under Wine.
class SettingsFrame : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // English is chosen before the form is built, so every text starts in English.
        ASSERT_TRUE(MsgLangCreate_LoadTables());
        ASSERT_TRUE(WinMsgList_SelectByCode("ENG"));
        Form = new TFormMain(nullptr);
        ASSERT_NE(MainPageList, nullptr);
        // The frames are what is under test, not the start sequence.
        Form->OnActivate = TNotifyEvent();
        // The waiting panel would otherwise lie over the frames that real clicks must reach.
        PanelWaiting_Hide();
        ASSERT_TRUE(FormMain_CreateCommonPartsOnForm());
        ASSERT_TRUE(MainUi_CreateFrames());
        // Texts the pages and frames made above in the current language.
        MainPageList->UpdateTexts();
        Form->Show();
        // Real clicks and drags go to the foreground window.
        SetForegroundWindow(Form->GetHandle());
        Pump(100);
    }
    static void TearDownTestSuite()
    {
        FormMain_ClearResetSave();
        delete Form;
        Form = nullptr;
        // Leaves the process in English for any suite that follows.
        WinMsgList_SelectByCode("ENG");
    }
    void SetUp() override { ASSERT_NE(Parts().Frame, nullptr); }
    void TearDown() override
    {
        // A failed test may leave the frame open, a lock held or the mask shown; each is undone
        // here so the next test starts closed, unlocked and in English.
        FrameSettings_Close();
        MainPageList->ModalDepth = 0;
        MainPopupMask_Hide();
        if (CurrentCode() != "ENG") {
            ASSERT_TRUE(WinMsgList_SelectByCode("ENG"));
            MainPageList->UpdateTexts();
        }
        // The list and the combo's text on English too: only a choice in the
        // list moves them, and the frame is closed, so this chooses nothing.
        List()->SetItemIndex(RowOf("ENG"));
        Parts().LanguageCombo->ListChange(nullptr);
    }

    static const FrameSettingsParts& Parts() { return FrameSettings_Parts(); }
    static TclListBox* List() { return Parts().LanguageCombo->ListBox; }
    // A real click at a point of the frame.
    static void ClickFrame(int x, int y)
    {
        // Frame coordinates are turned into the form's client coordinates before the click.
        ClickClient(Form->GetHandle(), Parts().Frame->GetLeft() + x, Parts().Frame->GetTop() + y);
        Pump(100);
    }
    // The middle of the 130x30 language combo at 28, 50.
    static void ClickCombo() { ClickFrame(28 + 60, 50 + 15); }
    static void ClickRow(int row)
    {
        // Where the row is now: the list scrolls to the chosen row when it opens.
        ClickAt(List()->GetItem(row)->HitLabel->ClientToScreen(POINT { 30, 15 }));
        Pump(100);
    }
    static int RowOf(const char* code)
    {
        // Compares each row's table code with the given one; a row without data is skipped, and -1
        // means no table has that code.
        for (int i = 0; i < List()->GetCount(); ++i)
            if (clMsgObject* t = List()->GetItemData(i); t && std::string(t->Code.Letters) == code)
                return i;
        return -1;
    }

    static TFormMain* Form;
};

TFormMain* SettingsFrame::Form = nullptr;

TEST_F(SettingsFrame, MadeHiddenAndCentredWithItsControlsInPlace)
{
    const FrameSettingsParts& p = Parts();
    EXPECT_FALSE(p.Frame->GetVisible());
    EXPECT_EQ(p.Frame->GetWidth(), 358);
    EXPECT_EQ(p.Frame->GetHeight(), 252);
    EXPECT_EQ(p.Frame->GetLeft(), 281);
    EXPECT_EQ(p.Frame->GetTop(), 245);
    const struct {
        const char* Name;
        const TControl* Control;
        int Left, Top, Width, Height; // 0: not checked
    } placed[] = {
        { "title", p.Title, 16, 5, 0, 0 },
        { "close", p.CloseButton, 320, 4, 32, 18 },
        { "language list", p.LanguageCombo, 28, 50, 130, 30 },
        { "MANUAL", p.ManualButton, 28, 92, 130, 30 },
        { "version caption", p.Rows[0].Caption, 197, 50, 0, 0 },
        { "version", p.Rows[0].Value, 205, 70, 145, 80 },
        { "site caption", p.Rows[1].Caption, 197, 90, 0, 0 },
        { "site", p.Rows[1].Value, 205, 110, 145, 80 },
        { "page caption", p.Rows[2].Caption, 197, 130, 0, 0 },
        { "page", p.Rows[2].Value, 205, 150, 145, 80 },
    };
    for (const auto& c : placed) {
        ASSERT_NE(c.Control, nullptr) << c.Name;
        EXPECT_EQ(c.Control->GetLeft(), c.Left) << c.Name;
        EXPECT_EQ(c.Control->GetTop(), c.Top) << c.Name;
        if (c.Width) {
            EXPECT_EQ(c.Control->GetWidth(), c.Width) << c.Name;
        }
        if (c.Height) {
            EXPECT_EQ(c.Control->GetHeight(), c.Height) << c.Name;
        }
    }
    EXPECT_EQ(Narrow(p.Rows[0].Value->GetText()), "1.02.01");
    EXPECT_EQ(p.Rows[1].Value->GetText(), FrameSettings_KovaSiteText);
    EXPECT_EQ(p.Rows[2].Value->GetText(), FrameSettings_IrelSiteText);
    EXPECT_EQ(p.Rows[1].Value->GetCursor(), crHandPoint);
    // The values keep Arial whichever language's font the captions take.
    for (const SettingsRow& row : p.Rows)
        EXPECT_EQ(Narrow(row.Value->GetFont()->GetName()), "Arial") << "values keep their font";
}

TEST_F(SettingsFrame, ListNamesEveryLanguageInItsOwnLanguageAndFont)
{
    const struct {
        const char* Code;
        const char* Name;
    } expected[] = { { "ENG", "English" }, { "FRA", "Français" }, { "DEU", "Deutsch" } };
    for (const auto& e : expected) {
        const int row = RowOf(e.Code);
        ASSERT_GE(row, 0) << e.Code << " has a row";
        const TFont* font = List()->GetItem(row)->TextLabel->GetFont();
        EXPECT_EQ(Narrow(List()->GetItem(row)->TextLabel->GetText()), e.Name);
        // Each row's font name and charset come from its own language code; the height of -13
        // means a character height of 13 pixels under the Windows sign convention.
        EXPECT_EQ(font->GetName(), MsgLangCreate_GetFontName(e.Code)) << e.Code;
        EXPECT_EQ(font->GetCharset(), SysUtil_CharsetFromLangCode(e.Code)) << e.Code;
        EXPECT_EQ(font->GetHeight(), -13);
    }
    // Rows follow the load order of the tables.
    int row = 0;
    // The rows are checked against the tables in load order, and the count check below rules out
    // any extra rows.
    for (clQuonObject* t = WinMsgList_Tables()->First(); t; t = t->Next)
        EXPECT_EQ(List()->GetItemData(row++), t);
    EXPECT_EQ(List()->GetCount(), row);
    const int chinese = RowOf("CHS");
    ASSERT_GE(chinese, 0);
    EXPECT_NE(List()->GetItem(chinese)->TextLabel->GetFont()->GetName(),
        List()->GetItem(RowOf("ENG"))->TextLabel->GetFont()->GetName())
        << "a script of its own gets a font of its own";
    EXPECT_EQ(List()->GetItemIndex(), RowOf("ENG")) << "the current language is chosen";
    EXPECT_EQ(Narrow(Parts().LanguageCombo->TextLabel->GetText()), "English");
}

TEST_F(SettingsFrame, EachScriptsRowDrawsLettersNotBoxes)
{
    // Read back from the screen, the open list scrolled to the row.
    for (const char* code : { "KOR", "CHT", "CHS", "JPN", "RUS" }) {
        const int row = RowOf(code);
        ASSERT_GE(row, 0) << code << " has a row";
        // Chosen before opening, so the list scrolls to this row when it drops.
        List()->SetItemIndex(row);
        FrameSettings_Open();
        ClickCombo();
        ASSERT_TRUE(Parts().LanguageCombo->Dropped) << code << ": the list opened";
        const std::vector<int> runs = GlyphInkOnScreen(List()->GetItem(row)->TextLabel);
        ASSERT_GE(runs.size(), 2u) << code << ": the row shows its name";
        // Differing ink between glyph runs means real letters; equal ink in every run is the box
        // drawn for missing glyphs.
        EXPECT_FALSE(AllAlike(runs)) << code << ": every glyph holds the same ink, the missing-glyph box";
        // Closed for each script, so the next open starts from a closed list.
        FrameSettings_Close();
    }
}

TEST_F(SettingsFrame, OpenDimsAndLocksAndTheCloseButtonUnlocks)
{
    FrameSettings_Open();
    Pump(50);
    EXPECT_TRUE(Parts().Frame->GetVisible());
    // Opening takes one lock on the page list and shows the dimming mask.
    EXPECT_EQ(MainPageList->ModalDepth, 1);
    EXPECT_TRUE(MainPopupMask_Visible());
    EXPECT_EQ(Narrow(Parts().Title->GetText()), "SETTINGS");
    EXPECT_EQ(Narrow(Parts().ManualButton->Caption->GetText()), "MANUAL");
    EXPECT_EQ(Narrow(Parts().CloseButton->GetHint()), "Close");
    EXPECT_EQ(Narrow(Parts().Rows[0].Caption->GetText()), "Software Version :");
    EXPECT_EQ(Narrow(Parts().Rows[1].Caption->GetText()), "KOVA website :");
    EXPECT_EQ(Narrow(Parts().Rows[2].Caption->GetText()), "IrelHub website :");

    // The middle of the 32x18 close button at 320, 4.
    ClickFrame(320 + 16, 4 + 9);
    EXPECT_FALSE(Parts().Frame->GetVisible());
    EXPECT_EQ(MainPageList->ModalDepth, 0);
    EXPECT_FALSE(MainPopupMask_Visible());

    // Another pop-up's lock outlives the frame.
    MainPageList->Lock();
    FrameSettings_Open();
    FrameSettings_Close();
    EXPECT_EQ(MainPageList->ModalDepth, 1);
    EXPECT_TRUE(MainPopupMask_Visible());
    MainPageList->Unlock();
}

TEST_F(SettingsFrame, ChoosingFrenchReTextsTheWindowAndIsSaved)
{
    FrameSettings_Open();
    const int french = RowOf("FRA");
    ASSERT_GE(french, 0);
    ClickCombo();
    ASSERT_TRUE(Parts().LanguageCombo->Dropped) << "the list opened";
    // Nine languages in five rows: the thumb dragged to the end brings French up.
    TLabel* thumb = List()->ThumbLabel;
    ASSERT_TRUE(thumb->GetVisible());
    // The drag starts at the thumb's left edge, half-way down, and pulls it 150 down.
    const POINT from = thumb->ClientToScreen(POINT { 1, thumb->GetHeight() / 2 });
    DragBetween(from, POINT { from.x, from.y + 150 });
    Pump(100);
    ClickRow(french);
    EXPECT_FALSE(Parts().LanguageCombo->Dropped);
    EXPECT_EQ(CurrentCode(), "FRA");
    EXPECT_EQ(Narrow(Parts().Title->GetText()), "PARAMÈTRES");
    EXPECT_EQ(Narrow(Parts().ManualButton->Caption->GetText()), "MANUEL");
    EXPECT_EQ(Narrow(Parts().Rows[0].Caption->GetText()), "Version du logiciel :");
    // The reset caption follows the current table rather than staying "RESET".
    EXPECT_EQ(FormMain_ResetButton()->Caption->GetText(), WinMsgList_GetText(20040))
        << "the window's own buttons too";
    EXPECT_NE(Narrow(FormMain_ResetButton()->Caption->GetText()), "RESET");
    EXPECT_EQ(Narrow(List()->GetItem(RowOf("ENG"))->TextLabel->GetText()), "English")
        << "rows keep their names";
    EXPECT_EQ(Narrow(Parts().LanguageCombo->TextLabel->GetText()), "Français");
    EXPECT_EQ(SavedLang(), "FRA");

    // The next start reads it back.
    ASSERT_TRUE(WinMsgList_SelectByCode("ENG"));
    // Switching back to English first means the saved French must be what changes the code.
    EXPECT_TRUE(MainUi_ApplySavedLanguage());
    EXPECT_EQ(CurrentCode(), "FRA");
    // Deleting the key keeps later tests and programs from starting in French.
    WritePrivateProfileStringA("General", "Lang", nullptr, AppSetupIni_GetMainIniPath().c_str());
}

TEST_F(SettingsFrame, ABackgroundClickClosesTheOpenListWithoutChoosing)
{
    FrameSettings_Open();
    const int before = List()->GetItemIndex();
    ClickCombo();
    ASSERT_TRUE(Parts().LanguageCombo->Dropped);
    // A point of the frame's background, right of the combo and below the title.
    ClickFrame(250, 35);
    EXPECT_FALSE(Parts().LanguageCombo->Dropped);
    EXPECT_FALSE(List()->GetVisible());
    EXPECT_EQ(List()->GetItemIndex(), before);
    EXPECT_EQ(CurrentCode(), "ENG");
    EXPECT_TRUE(FrameSettings_IsOpen()) << "the frame itself stays";
}

TEST_F(SettingsFrame, AChoiceCountsOnlyWhileTheFrameIsOpen)
{
    FrameSettings_Open();
    FrameSettings_Close();
    // The change is made by hand while the frame is closed, so no click is involved.
    List()->SetItemIndex(RowOf("DEU"));
    Parts().LanguageCombo->ListChange(nullptr);
    EXPECT_EQ(CurrentCode(), "ENG");
    EXPECT_NE(SavedLang(), "DEU");
}

TEST_F(SettingsFrame, ManualCopiesTheGuideIntoTheSettingsFolder)
{
    const std::string folder = AppSetupIni_GetProductFolder("RIMO");
    ASSERT_FALSE(folder.empty());
    const std::string copy = folder + "\\ZEP_IREL_TERMINAL_QSG.pdf";
    ASSERT_NE(GetFileAttributesA(MainHelp_GuidePathInProgramDir("").c_str()), INVALID_FILE_ATTRIBUTES)
        << "the guide lies beside the program";
    DeleteFileA(copy.c_str());
    FrameSettings_Open();
    // The middle of the 130x30 MANUAL button at 28, 92.
    ClickFrame(28 + 65, 92 + 15);
    EXPECT_NE(GetFileAttributesA(copy.c_str()), INVALID_FILE_ATTRIBUTES) << "MANUAL reached the guide";
    EXPECT_TRUE(FrameSettings_IsOpen());
    // The prefix's settings folder is shared with later test programs.
    DeleteFileA(copy.c_str());
}

// The window's language change reaches an open direction check as well.
TEST_F(SettingsFrame, TheWindowsLanguageChangeReTextsAnOpenDirectionCheck)
{
    // A zeroed header is enough to open the check; only its texts are tested.
    HeaderSettings header = {};
    FrameVerifyDirection_OpenHorizontal(&header);
    ASSERT_TRUE(WinMsgList_SelectByCode("ESN"));
    // One UpdateTexts on the page list must reach the open direction check too.
    MainPageList->UpdateTexts();
    EXPECT_EQ(Narrow(FrameVerifyDirection_Parts().OkButton->Caption->GetText()), "Aceptar");
    // Confirming closes the check and drops its lock; TearDown then puts English back.
    FrameVerifyDirection_Confirm();
    EXPECT_EQ(MainPageList->ModalDepth, 0);
}

} // namespace
