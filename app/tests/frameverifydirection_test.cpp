// The direction check in-process: the frame on a main-window-sized form, the
// page list's lock, real clicks on its options and OK, and what a terminal
// of the engine's list is sent.
#include "clmainpagelist.h"
#include "frameverifydirectionutil.h"
#include "mainpopupmaskutil.h"
#include "mainuifun.h"
#include "popupframeutil.h"
#include "tclframeverifydirection.h"

#include "../../engine/tests/enginelistsscope.h"
#include "appsetupiniutil.h"
#include "bcinifileutila.h"
#include "checkbuttons.h"
#include "imagebuttons.h"
#include "irelterminalini.h"
#include "labelcontrol.h"
#include "ledstripcontroller.h"
#include "msglangcreateutil.h"
#include "uitestutil.h"
#include "winmsglistutil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A switched-on terminal without a device that keeps what each LED was sent.
class ShownTerminal : public clLedStripController {
public:
    // Every LED of every header starts at 0x123456, which is neither black nor any colour the
    // check sends, so an LED that no send reached fails the comparisons instead of passing as 0.
    explicit ShownTerminal(const std::string& name)
    {
        HeaderCount = IrelTerminal_HeaderCount;
        Name = name;
        IrelTerminal_SettingsDefaults(Settings);
        Settings.IsStart = true;
        for (auto& header : Shown)
            header.assign(IrelTerminal_MaxLedCount, 0x123456);
    }
    bool SendColors(int header, int start, const LedColor* colors, int count) override
    {
        // Writes stop at IrelTerminal_MaxLedCount, so a send that runs past the strip's capacity
        // is cut off at the end of the vector. Returning true reports each send as delivered.
        for (int i = 0; i < count && start + i < IrelTerminal_MaxLedCount; ++i)
            Shown[header][start + i] = colors[i];
        return true;
    }
    // One vector per header, each IrelTerminal_MaxLedCount long and indexed by wiring position;
    // the tests read it after each step.
    std::vector<LedColor> Shown[IrelTerminal_HeaderCount];
};

std::string Narrow(const std::wstring& text)
{
    // Each wide character is cut to a char. That is faithful only for ASCII text, and every
    // literal these tests compare against is ASCII.
    return std::string(text.begin(), text.end());
}

std::wstring Text(int32_t id)
{
    const wchar_t* text = WinMsgList_GetText(id);
    // An id with no text gives an empty string, so a comparison fails rather than dereferencing
    // null.
    return text ? text : L"";
}

// One main-window-sized form with the mask, the page list and the check for
// the whole suite: hiding an activated window costs seconds under Wine.
class DirectionCheck : public testing::Test {
protected:
    // The tables are loaded and ENG is selected before the frame is made, so its first texts are
    // English. The frame is created last, after the form, the mask and the page list that the open
    // check is then expected to use.
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(MsgLangCreate_LoadTables());
        ASSERT_TRUE(WinMsgList_SelectByCode("ENG"));
        AppSetupIni_CreateFolders();
        Form = NewShownForm(0, 0, 920, 743);
        // The client area is set to exactly 920 x 743 because centring works from it. (920 - 358)
        // / 2 = 281 and (743 - 252) / 2 = 245 give the origin checked in the first fixture test.
        Form->SetClientWidth(920);
        Form->SetClientHeight(743);
        ASSERT_TRUE(MainPopupMask_Create(Form));
        MainPageList = new clMainPageList();
        ASSERT_TRUE(FrameVerifyDirection_Create(Form));
    }
    static void TearDownTestSuite()
    {
        // Both globals go back to null, so nothing later in the process reaches the deleted
        // objects.
        delete MainPageList;
        MainPageList = nullptr;
        delete Form;
        Form = nullptr;
    }
    void SetUp() override
    {
        // Each test checks again that the frame exists, and it gets a fresh engine list for its
        // terminals.
        ASSERT_NE(FrameVerifyDirection_Parts().Frame, nullptr);
        ASSERT_TRUE(EngineLists_Create());
    }
    void TearDown() override
    {
        // A check left open is closed before the engine lists are freed, because HeaderInTest
        // points into a terminal's settings. ModalDepth is forced to 0 so that a lock left by a
        // failing test does not carry into the next one.
        if (FrameVerifyDirection_IsOpen())
            FrameVerifyDirection_Confirm();
        EngineLists_Free();
        MainUi_RemoveHooks();
        MainPageList->ModalDepth = 0;
    }

    static ShownTerminal* AddTerminal(const std::string& name)
    {
        // The test keeps the raw pointer so it can read Shown after the engine's sends.
        auto* t = new ShownTerminal(name);
        EXPECT_TRUE(IrelTerminal_Insert(t));
        return t;
    }
    static const FrameVerifyParts& Parts() { return FrameVerifyDirection_Parts(); }
    // A real click on a control of the frame, at a point inside it.
    static void ClickOn(const TControl* control, int dx, int dy)
    {
        // Control positions are relative to the frame, and the frame's position is relative to the
        // form's client area, so the two add up to a client point. For example, OK gives 281 + 203
        // + 65 = 549 and 245 + 201 + 15 = 461. Pump lets the click be handled before any state is
        // read.
        const TclFrameVerifyDirection* frame = Parts().Frame;
        ClickClient(Form->GetHandle(), frame->GetLeft() + control->GetLeft() + dx,
            frame->GetTop() + control->GetTop() + dy);
        Pump(80);
    }
    static void ClickOption(const TclCaptionCheckButton* option) { ClickOn(option, 10, 10); }
    // 65, 15 is the centre of the 130 x 30 OK button.
    static void ClickOk() { ClickOn(Parts().OkButton, 65, 15); }
    // Each bool adds 0 or 1, so a result of 1 means exactly one option is checked.
    static int CheckedCount() { return Parts().FirstOption->IsChecked() + Parts().SecondOption->IsChecked(); }

    static TForm* Form;
};

TForm* DirectionCheck::Form = nullptr;

TEST(PopupFrameLayout, CentredOnTheWindowTruncatedTowardZero)
{
    const struct {
        int WindowWidth, WindowHeight, FrameWidth, FrameHeight, Left, Top;
    } cases[] = {
        { 920, 743, 358, 252, 281, 245 }, // the main window
        { 921, 744, 358, 252, 281, 246 },
        { 358, 252, 358, 252, 0, 0 },
        { 357, 251, 358, 252, 0, 0 }, // -1 / 2 is 0, not -1
        { 300, 200, 358, 252, -29, -26 },
    };
    // The origin is (window - frame) / 2 with C++ integer division. 491 / 2 gives 245, 492 / 2
    // gives 246, and -58 / 2 gives -29. A frame wider than the window gets a negative origin
    // rather than being clamped at 0.
    for (const auto& c : cases) {
        PopupFrameOrigin origin
            = PopupFrame_CenteredOrigin(c.WindowWidth, c.WindowHeight, c.FrameWidth, c.FrameHeight);
        EXPECT_EQ(origin.Left, c.Left) << c.WindowWidth << " x " << c.WindowHeight;
        EXPECT_EQ(origin.Top, c.Top) << c.WindowWidth << " x " << c.WindowHeight;
    }
}

TEST_F(DirectionCheck, MadeHiddenAndCentredWithItsControlsInPlace)
{
    const FrameVerifyParts& p = Parts();
    EXPECT_FALSE(p.Frame->GetVisible());
    EXPECT_EQ(p.HeaderInTest, nullptr);
    EXPECT_EQ(p.Frame->GetWidth(), 358);
    EXPECT_EQ(p.Frame->GetHeight(), 252);
    // These match the main-window case of the layout test above.
    EXPECT_EQ(p.Frame->GetLeft(), 281);
    EXPECT_EQ(p.Frame->GetTop(), 245);
    const struct {
        const char* Name;
        const TControl* Control;
        int Left, Top;
    } placed[] = {
        { "title", p.Title, 16, 5 },
        { "prompt", p.Prompt, 28, 42 },
        { "first option", p.FirstOption, 37, 77 },
        { "second option", p.SecondOption, 37, 117 },
        { "OK", p.OkButton, 203, 201 },
    };
    for (const auto& c : placed) {
        ASSERT_NE(c.Control, nullptr) << c.Name;
        EXPECT_EQ(c.Control->GetLeft(), c.Left) << c.Name;
        EXPECT_EQ(c.Control->GetTop(), c.Top) << c.Name;
    }
    EXPECT_EQ(p.OkButton->GetWidth(), 130);
    EXPECT_EQ(p.OkButton->GetHeight(), 30);
    EXPECT_EQ(p.OkButton->GetCursor(), crDefault) << "the arrow, not the kit's hand";
}

// The left strip of 15 LEDs on header 0: the question, the red half, the
// answer stored and written by SAVE, the header white afterwards.
TEST_F(DirectionCheck, LeftStripAnsweredBottomHalfStoresReverse)
{
    ShownTerminal* t = AddTerminal("direction-check-left");
    // A second terminal shows that only the terminal under check receives the red half.
    ShownTerminal* other = AddTerminal("direction-check-other");
    HeaderSettings& header = t->Settings.Headers[0];
    header.LedCount = 15;
    header.Reverse = false;
    IrelTerminal_LedMapSetAll(header);
    // LED 3 is mapped out, so after OK only 14 of the 15 LEDs turn white.
    IrelTerminal_LedMapClear(header, 3);

    // Opening lights the first 15 / 2 = 7 wired LEDs (0 to 6) red, including the mapped-out LED 3.
    FrameVerifyDirection_OpenVertical(&header);
    Pump(50);
    EXPECT_TRUE(Parts().Frame->GetVisible());
    EXPECT_EQ(Parts().HeaderInTest, &header);
    EXPECT_EQ(MainPageList->ModalDepth, 1) << "the page list is locked";
    EXPECT_TRUE(MainPopupMask_Visible()) << "the window is dimmed";
    EXPECT_EQ(Narrow(Parts().Title->GetText()), "VERIFY DIRECTION");
    EXPECT_EQ(Narrow(Parts().Prompt->GetText()), "Please verify which side of the LED is now red.");
    EXPECT_EQ(Narrow(Parts().FirstOption->Caption->GetText()), "Top Half");
    EXPECT_EQ(Narrow(Parts().SecondOption->Caption->GetText()), "Bottom Half");
    EXPECT_EQ(Narrow(Parts().OkButton->Caption->GetText()), "OK");
    EXPECT_TRUE(Parts().FirstOption->IsChecked()) << "Reverse 0 preselects the first option";
    // All IrelTerminal_MaxLedCount positions are checked, so LEDs past the 15 in use must have
    // been sent black, not left at the constructor's fill.
    for (int led = 0; led < IrelTerminal_MaxLedCount; ++led)
        ASSERT_EQ(t->Shown[0][led], led < 7 ? 0xFF0000u : 0u)
            << "LED " << led << " (wiring order, map ignored)";
    // Zero rather than the fill value means the open sent black to these headers as well.
    for (int h = 1; h < IrelTerminal_HeaderCount; ++h)
        EXPECT_EQ(t->Shown[h], std::vector<LedColor>(IrelTerminal_MaxLedCount, 0))
            << "header " << h << " dark";
    for (int h = 0; h < IrelTerminal_HeaderCount; ++h)
        EXPECT_EQ(other->Shown[h], std::vector<LedColor>(IrelTerminal_MaxLedCount, 0))
            << "other terminal's header " << h;

    // Choosing Bottom Half and then OK must store Reverse as true.
    ClickOption(Parts().SecondOption);
    EXPECT_TRUE(Parts().SecondOption->IsChecked());
    EXPECT_FALSE(Parts().FirstOption->IsChecked());
    ClickOk();
    EXPECT_TRUE(header.Reverse);
    EXPECT_FALSE(Parts().Frame->GetVisible());
    EXPECT_EQ(Parts().HeaderInTest, nullptr);
    EXPECT_EQ(MainPageList->ModalDepth, 0);
    EXPECT_FALSE(MainPopupMask_Visible());
    // After closing, header 0 shows white exactly on LEDs 0 to 14 except the mapped-out LED 3.
    for (int led = 0; led < IrelTerminal_MaxLedCount; ++led)
        ASSERT_EQ(t->Shown[0][led], led < 15 && led != 3 ? 0xFFFFFFu : 0u)
            << "the active LEDs white, LED " << led;

    // Saving must write the stored flag to the terminal ini under the terminal's name. The file is
    // deleted afterwards so that later runs start without it.
    const std::string file = AppSetupIni_GetTerminalIniPath();
    EXPECT_EQ(IrelTerminal_SaveAll(), 0u);
    EXPECT_TRUE(BcIniFile_ReadBool(file, t->Name, "LedReverse1", false));
    DeleteFileA(file.c_str());
}

TEST_F(DirectionCheck, PresetReverseChoosesTheOptionAndOkKeepsIt)
{
    const struct {
        bool Vertical;
        bool Reverse;
        const char* First;
        const char* Second;
    } cases[] = {
        { true, true, "Top Half", "Bottom Half" },
        { false, true, "Left Half", "Right Half" },
        { false, false, "Left Half", "Right Half" },
    };
    ShownTerminal* t = AddTerminal("direction-check-preset");
    // Every case reuses header 1; each case ends with OK, so the frame is closed before the next
    // open.
    for (const auto& c : cases) {
        HeaderSettings& header = t->Settings.Headers[1];
        header.LedCount = 20;
        header.Reverse = c.Reverse;
        // Vertical opens label the options Top and Bottom, horizontal opens Left and Right, and
        // Reverse preselects the second option in both.
        if (c.Vertical)
            FrameVerifyDirection_OpenVertical(&header);
        else
            FrameVerifyDirection_OpenHorizontal(&header);
        EXPECT_EQ(Parts().SecondOption->IsChecked(), c.Reverse) << c.First << " reverse " << c.Reverse;
        EXPECT_EQ(CheckedCount(), 1);
        EXPECT_EQ(Narrow(Parts().FirstOption->Caption->GetText()), c.First);
        EXPECT_EQ(Narrow(Parts().SecondOption->Caption->GetText()), c.Second);
        ClickOk();
        EXPECT_EQ(header.Reverse, c.Reverse) << "OK at once keeps the flag";
        EXPECT_FALSE(Parts().Frame->GetVisible());
    }
}

TEST_F(DirectionCheck, ExactlyOneOptionIsCheckedAfterEveryClick)
{
    ShownTerminal* t = AddTerminal("direction-check-clicks");
    HeaderSettings& header = t->Settings.Headers[2];
    header.LedCount = 10;
    FrameVerifyDirection_OpenHorizontal(&header);
    // Clicks on the option already checked too: the click toggles it off and
    // the handler sets the pair again.
    const bool clickSecond[] = { false, true, true, false, false, true };
    // The repeated entries click the option that is already checked, which is the toggle-off case
    // the handler has to undo.
    for (bool second : clickSecond) {
        ClickOption(second ? Parts().SecondOption : Parts().FirstOption);
        EXPECT_EQ(CheckedCount(), 1) << "after a click on the " << (second ? "second" : "first") << " option";
        EXPECT_EQ(Parts().SecondOption->IsChecked(), second);
    }
}

TEST_F(DirectionCheck, HalfRoundsDownSoOneLedLightsNothing)
{
    const struct {
        int Count;
        int Red;
    } cases[] = { { 1, 0 }, { 2, 1 }, { 15, 7 }, { 90, 45 } };
    ShownTerminal* t = AddTerminal("direction-check-counts");
    for (const auto& c : cases) {
        HeaderSettings& header = t->Settings.Headers[3];
        header.LedCount = c.Count;
        FrameVerifyDirection_OpenHorizontal(&header);
        for (int led = 0; led < IrelTerminal_MaxLedCount; ++led)
            ASSERT_EQ(t->Shown[3][led], led < c.Red ? 0xFF0000u : 0u) << c.Count << " LEDs, LED " << led;
        // Closing before the next case makes each open send a fresh frame of colours, and that
        // send covers the whole strip.
        FrameVerifyDirection_Confirm();
    }
}

TEST_F(DirectionCheck, RemovingTheTerminalUnderCheckClosesItWithoutStoring)
{
    // The hooks are installed for this test only; TearDown removes them.
    MainUi_InstallHooks();
    ShownTerminal* kept = AddTerminal("direction-check-kept");
    ShownTerminal* removed = AddTerminal("direction-check-removed");
    kept->Settings.Headers[0].LedCount = 10;
    removed->Settings.Headers[0].LedCount = 10;

    FrameVerifyDirection_OpenVertical(&removed->Settings.Headers[0]);
    // Removing the other terminal first shows that closing depends on which terminal is removed,
    // not on any removal at all.
    IrelTerminal_Remove(kept);
    EXPECT_TRUE(FrameVerifyDirection_IsOpen()) << "another terminal's removal leaves the check open";
    EXPECT_EQ(Parts().HeaderInTest, &removed->Settings.Headers[0]);

    // This is the terminal that owns the header under check.
    IrelTerminal_Remove(removed);
    EXPECT_FALSE(FrameVerifyDirection_IsOpen());
    EXPECT_EQ(Parts().HeaderInTest, nullptr) << "nothing points into the freed record";
    EXPECT_EQ(MainPageList->ModalDepth, 0) << "the check's lock went with it";
    FrameVerifyDirection_Confirm();
    EXPECT_EQ(MainPageList->ModalDepth, 0) << "a later OK takes no other pop-up's lock";
}

TEST_F(DirectionCheck, ALanguageChangeWhileOpenReTextsIt)
{
    ShownTerminal* t = AddTerminal("direction-check-language");
    FrameVerifyDirection_OpenVertical(&t->Settings.Headers[0]);
    // The assertion below confirms that the ESN table is loaded, and ids 20061 to 20064 are then
    // compared with that table's texts rather than with literals.
    ASSERT_TRUE(WinMsgList_SelectByCode("ESN"));
    ASSERT_EQ(Narrow(Text(20004)), "Aceptar");
    const std::wstring formFont = Form->GetFont()->GetName();
    // Changing the form's font name before the refresh shows that the refresh copies the form
    // font's name to the title, the prompt and the OK caption.
    Form->GetFont()->SetName(L"Tahoma");
    FrameVerifyDirection_RefreshTexts();
    EXPECT_EQ(Narrow(Parts().OkButton->Caption->GetText()), "Aceptar");
    EXPECT_EQ(Parts().Title->GetText(), Text(20061));
    EXPECT_EQ(Parts().Prompt->GetText(), Text(20062));
    EXPECT_EQ(Parts().FirstOption->Caption->GetText(), Text(20063));
    EXPECT_EQ(Parts().SecondOption->Caption->GetText(), Text(20064));
    const TControl* const followers[] = { Parts().Title, Parts().Prompt };
    for (const TControl* c : followers)
        EXPECT_EQ(Narrow(c->GetFont()->GetName()), "Tahoma") << "the form font's name";
    EXPECT_EQ(Narrow(Parts().OkButton->Caption->GetFont()->GetName()), "Tahoma");
    // The form and the language are shared by the whole suite, so both are put back for the tests
    // that follow.
    Form->GetFont()->SetName(formFont);
    ASSERT_TRUE(WinMsgList_SelectByCode("ENG"));
}

} // namespace
