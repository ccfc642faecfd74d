/*
 * Tests the Display page's strip editor: four strip buttons placed round the chosen monitors'
 * rectangle, a drop-down header list that swaps headers between edges, and the header editor with
 * its LED count, 90 LED checks, Select all and Reverse. The controls are built once per suite and
 * bound to the static Strips and Editor through a DisplayStripsContext. Its terminal callback
 * returns Current, so setting Current to nullptr takes the terminal away. Each test resets the
 * recording terminal's record, places the strips on kTwoMonitors and clicks at real screen points,
 * so hit testing runs too. The terminal logs its sends to Log and keeps the colours it shows per
 * header in Shown.
 */
#include "pagedisplayeditorutil.h"

#include "checkbuttons.h"
#include "clpagedisplay.h"
#include "controlstestutil.h"
#include "frameverifydirectionutil.h"
#include "imagebuttons.h"
#include "labelcontrol.h"
#include "listbox.h"
#include "mainpopupmaskutil.h"
#include "msglangcreateutil.h"
#include "pagedisplaystripsutil.h"
#include "tclintedit.h"
#include "tclstripbutton.h"
#include "winmsglistutil.h"

// The engine's recording terminal names its log as the UI helpers name theirs.
#define EventLog TerminalEventLog
#include "recordingterminal.h"
#undef EventLog

#include <gtest/gtest.h>

#include <string>

namespace {

// LitLeds counts an LED as lit only when its shown colour is exactly this value.
constexpr LedColor kWhite = 0xFFFFFF;
// Monitors 1 and 2 chosen (code 4): the rectangle round both selection frames.
constexpr RECT kTwoMonitors = { 200, 190, 640, 298 };

// The Display page's lower half on a form the size of the main window, with
// one terminal whose record it edits. The controls live for the whole
// program; each test starts from the defaults with nothing selected.
class StripEditor : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The language tables load and ENG is chosen before any control gets text, since the tests
        // compare English captions and hints.
        ASSERT_TRUE(MsgLangCreate_LoadTables());
        ASSERT_TRUE(WinMsgList_SelectByCode("ENG"));
        Form = NewShownForm(0, 0, 920, 743);
        Form->SetColor(clBlack);
        // The engine lists exist before the terminal is inserted into them.
        ASSERT_TRUE(EngineLists_Create());
        Device = new RecordingTerminal(Log, "T");
        ASSERT_TRUE(IrelTerminal_Insert(Device));
        Page = new clPageDisplay();
        DisplayStripsContext context;
        context.Form = Form;
        context.Page = Page;
        // The lambda reads Current at each call, so a test can clear Current later and the page
        // sees no terminal from then on.
        context.Terminal = [] { return Current; };
        context.Strips = &Strips;
        context.Editor = &Editor;
        // Binding comes first because creation fills Strips and Editor through the pointers in the
        // context.
        PageDisplay_BindStrips(context);
        ASSERT_TRUE(PageDisplay_CreateStrips());
        ASSERT_TRUE(PageDisplay_CreateHeaderEditor());
        // Texts are set only after the strips and editor exist.
        PageDisplay_UpdateStripTexts();
        PageDisplay_UpdateHeaderEditorTexts();
        ASSERT_TRUE(MainPopupMask_Create(Form));
        // Needed by the Reverse test, which opens this dialog and reads its parts.
        ASSERT_TRUE(FrameVerifyDirection_Create(Form));
    }

    void SetUp() override
    {
        MoveAway();
        // Cleared so a test can see a click or Reverse turn edit mode on.
        LedStrip_Editing = false;
        IrelTerminal_SettingsDefaults(Device->Settings);
        // A started terminal sends colours; monitor code 4 is the two-monitor choice that
        // kTwoMonitors surrounds.
        Device->Settings.IsStart = true;
        Device->Settings.Monitor = 4;
        Current = Device;
        // Placed after Current is set, since placement hides the buttons when there is no
        // terminal.
        PageDisplay_PlaceStripsOn(&kTwoMonitors);
        Pump(50);
        // Emptied after placement so each test counts only its own sends.
        Log.clear();
    }

    void TearDown() override
    {
        // A Reverse dialog left open is confirmed so the next test starts without it.
        if (FrameVerifyDirection_IsOpen())
            FrameVerifyDirection_Confirm();
        MoveAway();
    }

    TclStripButton* Button(int strip) { return PageDisplay_StripButton(strip); }
    TerminalSettings& Record() { return Device->Settings; }

    // A real click at x inside a strip button (the mark's hit area starts past 80).
    void ClickStrip(int strip, int x) { ClickAt(ScreenPointOf(Button(strip)->Face, x, 15)); }
    void ClickLed(int led) { ClickAt(ScreenPointOf(Editor.LedChecks[led]->Face, 10, 10)); }
    void ClickFace(TclImageButton* button) { ClickAt(ScreenPointOf(button->Face, 10, 10)); }
    void ClickListRow(int row) { ClickAt(ScreenPointOf(Strips.HeaderList->GetItem(row)->HitLabel, 20, 15)); }
    // EM_SETSEL from 0 to -1 selects all the text, so the typed digits replace the old count
    // instead of joining it; the pump lets the change handler run.
    void TypeCount(const std::wstring& text)
    {
        ClickAt(ScreenPointOf(Editor.LedCountEdit, 10, 8));
        SendMessageW(Editor.LedCountEdit->GetHandle(), EM_SETSEL, 0, -1);
        TypeChars(text);
        Pump(50);
    }

    // After a header is shown this equals its LED count; with nothing selected it is 0.
    int VisibleChecks() const
    {
        int shown = 0;
        for (TclCheckButton* check : Editor.LedChecks)
            shown += check->GetVisible() ? 1 : 0;
        return shown;
    }
    // Reads what the terminal last showed for that header.
    int LitLeds(int header) const
    {
        int lit = 0;
        for (LedColor c : Device->Shown[header])
            lit += c == kWhite ? 1 : 0;
        return lit;
    }

    static TForm* Form;
    static clPageDisplay* Page;
    static RecordingTerminal* Device;
    static clLedStripController* Current;
    static TerminalEventLog Log;
    static DisplayStripButtons Strips;
    static DisplayHeaderEditor Editor;
};

TForm* StripEditor::Form = nullptr;
clPageDisplay* StripEditor::Page = nullptr;
RecordingTerminal* StripEditor::Device = nullptr;
clLedStripController* StripEditor::Current = nullptr;
TerminalEventLog StripEditor::Log;
DisplayStripButtons StripEditor::Strips;
DisplayHeaderEditor StripEditor::Editor;

TEST_F(StripEditor, ControlsStandAtTheirPlaces)
{
    // The expected places show the grid: groups of five LEDs 115 apart, 20 apart inside a group,
    // and rows 31 apart. LED 29 is the fifth of group 6: 114 + 115 × 5 + 4 × 20. LED 89 sits two
    // rows down: 546 + 2 × 31 = 608.
    const struct {
        const char* Name;
        TControl* Control;
        int Left, Top;
    } cases[] = {
        { "header label", Editor.HeaderLabel, 32, 476 },
        { "LED count label", Editor.LedNumLabel, 154, 476 },
        { "Select all", Editor.SelectAllButton->Face, 732, 495 },
        { "Reverse", Editor.ReverseButton->Face, 773, 495 },
        { "map frame", Editor.LedMapFrame, 104, 524 },
        { "LED 0", Editor.LedChecks[0]->Face, 114, 546 },
        { "LED 5, second group", Editor.LedChecks[5]->Face, 229, 546 },
        { "LED 29, row end", Editor.LedChecks[29]->Face, 114 + 115 * 5 + 80, 546 },
        { "LED 89, last", Editor.LedChecks[89]->Face, 114 + 115 * 5 + 80, 608 },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.Control->GetLeft(), c.Left) << c.Name;
        EXPECT_EQ(c.Control->GetTop(), c.Top) << c.Name;
    }
    // The count sits in its frame, right of the label whatever its text's width.
    const int frameLeft = Editor.LedNumLabel->GetLeft() + Editor.LedNumLabel->GetWidth() + 8;
    EXPECT_GT(Editor.LedNumLabel->GetWidth(), 0);
    EXPECT_EQ(Editor.LedCountFrame->GetLeft(), frameLeft);
    EXPECT_EQ(Editor.LedCountFrame->GetTop(), 471);
    EXPECT_EQ(Editor.LedCountEdit->GetLeft(), frameLeft + 4);
    EXPECT_EQ(Editor.LedCountEdit->GetTop(), 473);
    // The count's limit matches the 90 checks, LEDs 0 to 89.
    EXPECT_EQ(Editor.LedCountEdit->MaxValue, 90);
    EXPECT_EQ(Editor.LedNumLabel->GetCaption(), L"LED Num :");
    EXPECT_EQ(Editor.SelectAllButton->Face->GetHint(), L"Select all");
    EXPECT_EQ(Editor.ReverseButton->Face->GetHint(), L"Reverse");
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(
            Strips.HeaderList->GetItem(row)->TextLabel->GetCaption(), L"Header" + std::to_wstring(row + 1));
}

TEST_F(StripEditor, StripsStandOnTheChosenMonitorsWithTheRecordsHeaders)
{
    Record().StripTop = 2;
    Record().StripLeft = 1;
    Record().StripRight = 0;
    PageDisplay_PlaceStripsOn(&kTwoMonitors);
    // Lefts come from the same function the page uses, so only their use is checked, not fixed
    // numbers.
    int lefts[PageDisplay_StripCount] = {};
    PageDisplay_StripLefts(kTwoMonitors, PageDisplay_StripWidth, lefts);
    // Buttons run left, top, right, bottom; each Strip field is a 0-based header index, so
    // StripTop 2 puts Header3 on button 1. The bottom keeps its default, which shows Header4.
    const wchar_t* captions[] = { L"Header2", L"Header3", L"Header1", L"Header4" };
    const int tops[] = { 229, 170, 229, 288 };
    for (int strip = 0; strip < 4; ++strip) {
        EXPECT_TRUE(Button(strip)->GetVisible()) << strip;
        EXPECT_EQ(Button(strip)->GetLeft(), lefts[strip]) << strip;
        EXPECT_EQ(Button(strip)->GetTop(), tops[strip]) << strip;
        EXPECT_EQ(Button(strip)->Caption->GetCaption(), captions[strip]) << strip;
    }
    // Placing the strips selects no edge.
    EXPECT_EQ(PageDisplay_SelectedStrip(), -1);
    EXPECT_FALSE(Editor.LedMapFrame->GetVisible()) << "no edge selected, no editor";

    // No chosen monitor, or no terminal: the buttons go.
    PageDisplay_PlaceStripsOn(nullptr);
    for (int strip = 0; strip < 4; ++strip)
        EXPECT_FALSE(Button(strip)->GetVisible()) << "no rectangle, strip " << strip;
    PageDisplay_PlaceStripsOn(&kTwoMonitors);
    // The callback now yields no terminal.
    Current = nullptr;
    PageDisplay_PlaceStripsOn(&kTwoMonitors);
    for (int strip = 0; strip < 4; ++strip)
        EXPECT_FALSE(Button(strip)->GetVisible()) << "no terminal, strip " << strip;
}

TEST_F(StripEditor, ClickSelectsTheEdgeAndShowsItsHeader)
{
    // Button 2 (right) shows Headers[3]: 20 LEDs, with LED 4 cleared.
    Record().StripRight = 3;
    Record().StripBottom = 2;
    Record().Headers[3].LedCount = 20;
    IrelTerminal_LedMapClear(Record().Headers[3], 4);
    PageDisplay_PlaceStripsOn(&kTwoMonitors);

    // x 30 lies left of the mark, so it selects without opening the list.
    ClickStrip(2, 30);
    EXPECT_EQ(PageDisplay_SelectedStrip(), 2);
    EXPECT_TRUE(Button(2)->Highlighted);
    EXPECT_FALSE(Button(2)->DropDownOpen) << "a click left of the mark leaves the list closed";
    EXPECT_FALSE(Strips.HeaderList->GetVisible());
    EXPECT_TRUE(LedStrip_Editing) << "the click starts edit mode";
    EXPECT_EQ(Editor.HeaderLabel->GetCaption(), L"Header4");
    EXPECT_TRUE(Editor.LedMapFrame->GetVisible());
    EXPECT_TRUE(Editor.LedCountEdit->GetVisible());
    EXPECT_EQ(Editor.LedCountEdit->Value, 20);
    EXPECT_EQ(Record().Headers[3].LedCount, 20) << "showing the count does not reset the header";
    EXPECT_EQ(VisibleChecks(), 20);
    EXPECT_FALSE(Editor.LedChecks[4]->IsChecked());
    EXPECT_TRUE(Editor.LedChecks[5]->IsChecked());
    // 20 active LEDs less the cleared LED 4 leaves 19.
    EXPECT_EQ(LitLeds(3), 19) << "the terminal lights the header's active LEDs";

    // Another edge moves the highlight; clearing the selection hides the editor and darkens the terminal.
    ClickStrip(0, 30);
    EXPECT_FALSE(Button(2)->Highlighted);
    EXPECT_TRUE(Button(0)->Highlighted);
    EXPECT_EQ(Editor.HeaderLabel->GetCaption(), L"Header1");
    // -1 is how a caller clears the selection.
    PageDisplay_SelectStrip(-1);
    EXPECT_EQ(PageDisplay_EditedHeader(), nullptr);
    EXPECT_FALSE(Editor.LedMapFrame->GetVisible());
    EXPECT_FALSE(Editor.HeaderLabel->GetVisible());
    EXPECT_EQ(VisibleChecks(), 0);
    for (int header = 0; header < 4; ++header)
        EXPECT_EQ(LitLeds(header), 0) << "header " << header << " dark";
}

TEST_F(StripEditor, ClickOnTheMarkOpensTheListUnderTheButtonAndKeepsItOpen)
{
    Record().StripTop = 2;
    Record().StripLeft = 0;
    Record().StripRight = 1;
    PageDisplay_PlaceStripsOn(&kTwoMonitors);
    // x 90 falls on the mark's hit area.
    ClickStrip(1, 90);
    ASSERT_TRUE(Button(1)->DropDownOpen);
    EXPECT_TRUE(Strips.HeaderList->GetVisible());
    // The list opens 30 below the button's top, aligned with its left.
    EXPECT_EQ(Strips.HeaderList->GetTop(), Button(1)->GetTop() + 30);
    EXPECT_EQ(Strips.HeaderList->GetLeft(), Button(1)->GetLeft());
    // StripTop is 2, so the top edge's list marks row 2.
    EXPECT_EQ(Strips.HeaderList->GetItemIndex(), 2) << "the list marks the edge's header";

    ClickStrip(1, 90);
    EXPECT_TRUE(Button(1)->DropDownOpen) << "a second click on the mark leaves it open";
    EXPECT_TRUE(Strips.HeaderList->GetVisible());

    // The page closes it at Lock and on a click on the window's background.
    Page->OnBackgroundClick(nullptr);
    EXPECT_FALSE(Button(1)->DropDownOpen);
    EXPECT_FALSE(Strips.HeaderList->GetVisible());
    EXPECT_TRUE(Button(1)->Highlighted) << "closing the list keeps the edge selected";
}

TEST_F(StripEditor, ChoosingARowSwapsHeadersBetweenEdges)
{
    Record().StripLeft = 0;
    Record().StripTop = 2;
    Record().StripRight = 1;
    Record().StripBottom = 3;
    PageDisplay_PlaceStripsOn(&kTwoMonitors);
    ASSERT_EQ(Button(1)->Caption->GetCaption(), L"Header3");

    // The top edge holds header 2 and the left edge header 0. Row 0 picks header 0, so the two
    // edges trade: top 0, left 2, while right and bottom stay.
    ClickStrip(1, 90);
    ASSERT_TRUE(Strips.HeaderList->GetVisible());
    ClickListRow(0);
    EXPECT_EQ(Record().StripTop, 0);
    EXPECT_EQ(Record().StripLeft, 2);
    EXPECT_EQ(Record().StripRight, 1);
    EXPECT_EQ(Record().StripBottom, 3);
    EXPECT_EQ(Button(1)->Caption->GetCaption(), L"Header1");
    EXPECT_EQ(Button(0)->Caption->GetCaption(), L"Header3");
    EXPECT_FALSE(Strips.HeaderList->GetVisible());
    EXPECT_EQ(PageDisplay_SelectedStrip(), 1) << "the edge stays selected";
    EXPECT_EQ(Editor.HeaderLabel->GetCaption(), L"Header1") << "the editor shows the new header";

    // The edge's own header changes nothing.
    ClickStrip(1, 90);
    // Row 0 is now the top edge's own header.
    ClickListRow(0);
    EXPECT_EQ(Record().StripTop, 0);
    EXPECT_EQ(Record().StripLeft, 2);
}

TEST_F(StripEditor, TypedCountResetsTheHeader)
{
    HeaderSettings& header = Record().Headers[1];
    header.Reverse = true;
    header.LedCount = 60;
    // Only bit 7 is left set, so the later check of LED 8 shows the map was refilled.
    IrelTerminal_LedMapClearAll(header);
    IrelTerminal_LedMapSet(header, 7);
    Record().StripLeft = 1;
    Record().StripTop = 0;
    PageDisplay_PlaceStripsOn(&kTwoMonitors);
    ClickStrip(0, 30);
    ASSERT_EQ(Editor.LedCountEdit->Value, 60);

    // Typing a count sets it, turns Reverse off and sets all 96 bits of the map, though only the
    // first 40 checks show.
    TypeCount(L"40");
    EXPECT_EQ(header.LedCount, 40);
    EXPECT_FALSE(header.Reverse);
    EXPECT_TRUE(IrelTerminal_LedMapIsAllOn(header));
    EXPECT_TRUE(IrelTerminal_LedMapTest(header, 95)) << "all 96 bits on";
    EXPECT_EQ(VisibleChecks(), 40);
    EXPECT_TRUE(Editor.LedChecks[39]->GetVisible());
    EXPECT_FALSE(Editor.LedChecks[40]->GetVisible());
    EXPECT_TRUE(Editor.LedChecks[7]->IsChecked());
    EXPECT_TRUE(Editor.LedChecks[8]->IsChecked());
    EXPECT_EQ(LitLeds(1), 40);
}

TEST_F(StripEditor, SelectAllAlternatesAllAndNone)
{
    const struct {
        const char* Name;
        int Count;
        int Off; // one LED cleared first, -1 for a full map
        bool AllAfterFirst, AllAfterSecond;
    } cases[] = {
        { "full map clears, then sets", 15, -1, false, true },
        { "a gap sets all, then clears", 15, 3, true, false },
        { "count 0 always clears", 0, -1, false, false },
    };
    // Headers[0] is reset for each case and the left edge reselected directly, without a click.
    for (const auto& c : cases) {
        HeaderSettings& header = Record().Headers[0];
        IrelTerminal_HeaderDefaults(header);
        header.LedCount = c.Count;
        if (c.Off >= 0)
            IrelTerminal_LedMapClear(header, c.Off);
        PageDisplay_SelectStrip(0);

        ClickFace(Editor.SelectAllButton);
        EXPECT_EQ(IrelTerminal_LedMapTest(header, 0), c.AllAfterFirst) << c.Name;
        EXPECT_EQ(IrelTerminal_LedMapTest(header, 95), c.AllAfterFirst)
            << c.Name << ": every one of the 96 bits";
        EXPECT_EQ(Editor.LedChecks[0]->IsChecked(), c.AllAfterFirst) << c.Name;
        ClickFace(Editor.SelectAllButton);
        EXPECT_EQ(IrelTerminal_LedMapTest(header, 0), c.AllAfterSecond) << c.Name << ", second press";
        EXPECT_EQ(IrelTerminal_LedMapTest(header, 95), c.AllAfterSecond) << c.Name << ", second press";
        EXPECT_TRUE(LedStrip_Editing) << c.Name;
    }
}

TEST_F(StripEditor, OneLedCheckSetsItsBitAndLightsThePattern)
{
    // Button 3 (bottom) shows Headers[2], left at its defaults.
    Record().StripBottom = 2;
    Record().StripRight = 3;
    PageDisplay_PlaceStripsOn(&kTwoMonitors);
    ClickStrip(3, 30);
    HeaderSettings& header = Record().Headers[2];
    Log.clear();

    // Clearing LED 6 leaves 14 lit and index 14 still white, so the header's 15 active LEDs run 0
    // to 14 less the one cleared.
    ClickLed(6);
    EXPECT_FALSE(IrelTerminal_LedMapTest(header, 6));
    EXPECT_FALSE(Editor.LedChecks[6]->IsChecked());
    // The off and on pictures are told apart only by image id.
    EXPECT_EQ(Editor.LedChecks[6]->CurrentImageId, 21573) << "an LED off shows the off picture";
    EXPECT_EQ(Editor.LedChecks[7]->CurrentImageId, 21576);
    EXPECT_EQ(LitLeds(2), 14) << "the header shows its active LEDs white";
    EXPECT_EQ(Device->Shown[2][14], kWhite);
    EXPECT_EQ(LitLeds(0) + LitLeds(1) + LitLeds(3), 0) << "every other header dark";
    // The send is logged with the header's index.
    EXPECT_GT(CountEvents(Log, "T send 2"), 0);

    ClickLed(6);
    EXPECT_TRUE(IrelTerminal_LedMapTest(header, 6));
    EXPECT_EQ(LitLeds(2), 15);
}

TEST_F(StripEditor, StoppedTerminalChangesTheRecordButLightsNothing)
{
    // Stopping the terminal after SetUp keeps the placement but should stop every send.
    Device->Settings.IsStart = false;
    const int sendsBefore = Device->Sends;
    ClickStrip(0, 30);
    ClickLed(2);
    EXPECT_FALSE(IrelTerminal_LedMapTest(Record().Headers[0], 2));
    ClickFace(Editor.SelectAllButton);
    EXPECT_TRUE(IrelTerminal_LedMapIsAllOn(Record().Headers[0]));
    // The record changed yet the send counter did not move.
    EXPECT_EQ(Device->Sends, sendsBefore);
    EXPECT_EQ(CountEvents(Log, "T send"), 0);
}

TEST_F(StripEditor, WithoutATerminalTheEditorChangesNothing)
{
    ClickStrip(0, 30);
    // Copied so every header can be compared after the calls.
    const TerminalSettings before = Record();
    Current = nullptr;
    PageDisplay_SelectAllLeds();
    // Each entry point is called directly with no terminal; none may touch the record.
    PageDisplay_LedCheckClicked(Editor.LedChecks[0]);
    PageDisplay_LedCountChanged();
    PageDisplay_SwapHeader();
    // A sender that is none of the strip buttons.
    PageDisplay_StripClicked(Form); // not one of the page's buttons
    for (int h = 0; h < 4; ++h) {
        const HeaderSettings& now = Record().Headers[h];
        EXPECT_EQ(now.LedCount, before.Headers[h].LedCount) << h;
        EXPECT_EQ(now.Reverse, before.Headers[h].Reverse) << h;
        EXPECT_EQ(memcmp(now.LedMap, before.Headers[h].LedMap, sizeof now.LedMap), 0) << h;
    }
    EXPECT_EQ(Record().StripLeft, before.StripLeft);
}

TEST_F(StripEditor, HidingThePageTakesStripsListAndEditorAway)
{
    ClickStrip(1, 90);
    ASSERT_TRUE(Strips.HeaderList->GetVisible());
    ASSERT_TRUE(Editor.LedMapFrame->GetVisible());
    // The list, highlight, selection and editor are all checked after one call.
    PageDisplay_HideStrips();
    for (int strip = 0; strip < 4; ++strip) {
        EXPECT_FALSE(Button(strip)->GetVisible()) << strip;
        EXPECT_FALSE(Button(strip)->Highlighted) << strip;
    }
    EXPECT_FALSE(Button(1)->DropDownOpen);
    EXPECT_FALSE(Strips.HeaderList->GetVisible());
    EXPECT_EQ(PageDisplay_SelectedStrip(), -1);
    EXPECT_FALSE(Editor.LedMapFrame->GetVisible());
    EXPECT_FALSE(Editor.LedCountEdit->GetVisible());
    EXPECT_EQ(VisibleChecks(), 0);
}

TEST_F(StripEditor, ReverseAsksTheQuestionOfTheEdge)
{
    // Left and right edges ask top or bottom; top and bottom ask left or right.
    const struct {
        const char* Name;
        int Strip;
        bool Vertical;
    } cases[] = {
        { "left: top or bottom", 0, true },
        { "top: left or right", 1, false },
        { "right: top or bottom", 2, true },
        { "bottom: left or right", 3, false },
    };
    for (const auto& c : cases) {
        LedStrip_Editing = false;
        // Edit mode is cleared after the click, which itself turns it on, so only Reverse can set
        // it again.
        ClickStrip(c.Strip, 30);
        LedStrip_Editing = false;
        Log.clear();
        ClickFace(Editor.ReverseButton);
        ASSERT_TRUE(FrameVerifyDirection_IsOpen()) << c.Name;
        EXPECT_EQ(FrameVerifyDirection_Parts().IsVertical, c.Vertical) << c.Name;
        // Maps the edge to the header index its Strip field holds.
        const int header = PageDisplay_EdgeHeader(Record(), c.Strip);
        EXPECT_EQ(FrameVerifyDirection_Parts().HeaderInTest, &Record().Headers[header]) << c.Name;
        EXPECT_TRUE(LedStrip_Editing) << c.Name << ": Reverse starts edit mode";
        // The first LED of the edge's header lights red while the question is open.
        EXPECT_EQ(Device->Shown[header][0], 0xFF0000u) << c.Name << ": the first half lights red";
        // Closes the dialog before the next edge.
        FrameVerifyDirection_Confirm();
    }
}

} // namespace
