#include "clpagedisplay.h"
#include "pagedisplayutil.h"

#include "../../engine/tests/enginelistsscope.h"
#include "../../engine/tests/folderinplace.h"
#include "application.h"
#include "appsetupiniutil.h"
#include "checkbuttons.h"
#include "displayratioutil.h"
#include "dxgikernelfun.h"
#include "dxgistandin.h"
#include "editmodefun.h"
#include "imagebuttons.h"
#include "labelcontrol.h"
#include "ledcolorutil.h"
#include "ledmonitor.h"
#include "ledstripcontroller.h"
#include "msglangcreateutil.h"
#include "shapecontrol.h"
#include "tclkovaslider.h"
#include "tclmonitorpanel.h"
#include "tclratiobutton.h"
#include "terminalmenuutil.h"
#include "uitestutil.h"
#include "winmsglistutil.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A terminal without a device: its settings and its monitors matter here.
class QuietTerminal : public clLedStripController {
public:
    // Only the name is set, so every other setting keeps the controller's defaults.
    explicit QuietTerminal(const std::string& name) { Name = name; }
};

// Expected horizontal position and width of the divider that the row of monitor views is centred
// on.
constexpr int kDividerLeft = 21;
constexpr int kDividerWidth = 868;

// The page made once on a form of the main window's size, as the program
// keeps it; each test gives it monitors and a terminal and shows it.
class DisplayPage : public testing::Test {
protected:
    // An ASSERT that fails here returns from this function at once, and the steps after it,
    // including the page's creation, are skipped.
    static void SetUpTestSuite()
    {
        AppSetupIni_CreateFolders();
        ASSERT_TRUE(MsgLangCreate_LoadTables());
        ASSERT_TRUE(WinMsgList_SelectByCode("ENG"));
        // The form has the main window's size, so the positions checked in the tests match the
        // program's own layout.
        Form = NewShownForm(0, 0, 920, 743);
        Page = new clPageDisplay();
        ASSERT_TRUE(PageDisplay_CreateOn(Page, Form));
        Pump(50);
    }
    static void TearDownTestSuite()
    {
        delete Form;
        delete Page;
        Form = nullptr;
        Page = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(StandinDxgi().Ok()) << "the DXGI stand-in is not loaded";
        ASSERT_TRUE(EngineLists_Create());
        // The state is fetched after the engine lists are created, once per test.
        S = PageDisplay_State();
        ASSERT_NE(S, nullptr);
        // The stored brightness is put back in TearDown, so slider tests leave the ini as they
        // found it.
        SavedBrightness = AppSetupIni_ReadBrightness();
    }
    void TearDown() override
    {
        // The page is hidden first, which drops its monitor bindings, before the lists and DXGI
        // below are freed.
        Page->Hide();
        // Edit mode is ended so that the next test finds the switch enabled.
        MainUi_EndEdit();
        CurrentTerminal = nullptr;
        EngineLists_Free();
        DxgiKernel_Free();
        // Both variables are deleted, so a later test that never calls UseOutputs sees no leftover
        // layout.
        SetEnvironmentVariableA(STANDIN_DXGI_OUTPUTS_VAR, nullptr);
        SetEnvironmentVariableA(STANDIN_DXGI_OUTPUT_SIZE_VAR, nullptr);
        AppSetupIni_WriteBrightness(SavedBrightness);
        // The in-memory brightness is reset to 100, independent of the ini value restored just
        // above.
        LedMonitor_Brightness = 100;
    }
    // Monitors of the layout (one letter per output), optionally of a fixed size.
    static void UseOutputs(const char* layout, const char* size = nullptr)
    {
        // Both variables must be in place before DxgiKernel_Init reads the outputs. A null size
        // deletes the variable, so no fixed size applies.
        SetEnvironmentVariableA(STANDIN_DXGI_OUTPUTS_VAR, layout);
        SetEnvironmentVariableA(STANDIN_DXGI_OUTPUT_SIZE_VAR, size);
        ASSERT_TRUE(DxgiKernel_Init());
        // The engine's monitor list is rebuilt from the outputs just initialised.
        LedStripKernel_RebuildMonitors();
    }
    // EXPECT rather than ASSERT is used here because gtest's ASSERT macros only work in functions
    // returning void.
    static clLedStripController* AddTerminal(const std::string& name, int32_t monitor)
    {
        auto* t = new QuietTerminal(name);
        EXPECT_TRUE(IrelTerminal_Insert(t));
        IrelTerminal_SetMonitor(t, monitor);
        // The terminal tabs choose the first listed terminal.
        CurrentTerminal = IrelTerminal_First();
        return t;
    }
    void ShowPage()
    {
        Page->UpdateTexts();
        Page->Show();
        Pump(50);
    }
    static void ClickControl(const TclCustomControl* c)
    {
        // The click lands at the centre of the control's bounds, given in the form's client
        // coordinates.
        ClickClient(Form->GetHandle(), c->GetLeft() + c->GetWidth() / 2, c->GetTop() + c->GetHeight() / 2);
        Pump(50);
    }
    static TclRatioButton* Ratio(int i)
    {
        // The cast assumes that every entry in the ratio row is a TclRatioButton.
        return static_cast<TclRatioButton*>(S->RatioButtons.Controls[size_t(i)]);
    }

    static TForm* Form;
    static clPageDisplay* Page;
    static DisplayPageState* S;
    // The value is overwritten in SetUp with the brightness stored before the test.
    int32_t SavedBrightness = 100;
};
TForm* DisplayPage::Form = nullptr;
clPageDisplay* DisplayPage::Page = nullptr;
DisplayPageState* DisplayPage::S = nullptr;

TEST_F(DisplayPage, ShowBindsOneViewPerMonitorCentredOnTheDivider)
{
    // Four outputs test the cap: the page has three views, so the fourth monitor gets none.
    for (const char* layout : { "a", "aa", "aaa", "aaaa" }) {
        SCOPED_TRACE(layout);
        UseOutputs(layout);
        ShowPage();
        const int bound = std::min<int>(int(strlen(layout)), 3);
        ASSERT_EQ(S->ViewCount, bound);
        for (int i = 0; i < 3; ++i) {
            const MonitorView& v = S->Views[i];
            EXPECT_EQ(v.Preview->GetVisible(), i < bound) << i;
            EXPECT_EQ(v.SizeLabel->GetVisible(), i < bound) << i;
            if (i >= bound)
                continue;
            // Monitors are numbered from 1, so view i shows monitor i + 1.
            const clLedMonitor* m = LedStripKernel_FindMonitor(i + 1);
            EXPECT_EQ(v.Preview->BoundMonitor, m);
            EXPECT_EQ(
                v.SizeLabel->GetCaption(), std::to_wstring(m->Width) + L" x " + std::to_wstring(m->Height));
            EXPECT_EQ(v.Preview->GetWidth(), m->PreviewWidth);
            EXPECT_EQ(v.SelectionFrame->GetTop(), 190);
            EXPECT_EQ(v.Check->GetTop(), 325);
            if (i > 0) {
                const RECT before = S->Views[i - 1].SelectionFrame->BoundsRect();
                // Consecutive selection frames are expected to sit exactly 22 pixels apart.
                EXPECT_EQ(v.SelectionFrame->GetLeft() - before.right, 22) << "gap between frames";
            }
        }
        // The row's width over the frames; the first preview (not its frame) stands at the centring offset.
        const int total
            = S->Views[bound - 1].SelectionFrame->BoundsRect().right - S->Views[0].SelectionFrame->GetLeft();
        // The row is centred on the divider. For example, a row 268 pixels wide puts the first
        // preview at 21 + (868 - 268) / 2 = 321.
        EXPECT_EQ(S->Views[0].Preview->GetLeft(), kDividerLeft + (kDividerWidth - total) / 2);
        EXPECT_TRUE(S->Divider->GetVisible());
        Page->Hide();
        EXPECT_FALSE(S->Views[0].Preview->GetVisible());
        // Hiding the page unbinds its views from their monitors.
        EXPECT_EQ(S->Views[0].Preview->BoundMonitor, nullptr) << "a hidden page keeps no monitor";
        // DXGI is freed so that the next layout's UseOutputs initialises it afresh.
        DxgiKernel_Free();
    }
}

// Codes 1 to 3 name single monitors, 4 is monitors 1 and 2, 5 is monitors 2 and 3, and 6 is all
// three. 1 and 3 alone have no code, so they become 6. A second click on the same check clears the
// selection back to 0.
TEST_F(DisplayPage, CheckClicksStoreTheSelectionCode)
{
    UseOutputs("aaa");
    clLedStripController* t = AddTerminal("T1", 0);
    struct Case {
        const char* what;
        std::vector<int> clicks;
        int32_t code;
        // For example, 6 means views 2 and 3 are checked, and 7 means all three.
        unsigned checkedAfter; // bit per view
    } cases[] = {
        { "1", { 0 }, 1, 1 },
        { "2", { 1 }, 2, 2 },
        { "3", { 2 }, 3, 4 },
        { "1 and 2", { 0, 1 }, 4, 3 },
        { "2 and 3", { 1, 2 }, 5, 6 },
        // Monitor 2 was free: arrangement 6 gives it to the terminal as well.
        { "1 and 3", { 0, 2 }, 6, 7 },
        { "all", { 0, 1, 2 }, 6, 7 },
        { "1 cleared again", { 0, 0 }, 0, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with the terminal driving no monitor.
        IrelTerminal_SetMonitor(t, 0);
        ShowPage();
        for (int v : c.clicks)
            ClickControl(S->Views[v].Check);
        EXPECT_EQ(t->Settings.Monitor, c.code);
        EXPECT_EQ(PageDisplay_SelectionCode(), c.code);
        for (int v = 0; v < 3; ++v)
            EXPECT_EQ(S->Views[v].Check->IsChecked(), (c.checkedAfter >> v & 1u) != 0) << "view " << v + 1;
        // Edit mode shows here as the disabled off button.
        EXPECT_FALSE(S->OffButton->GetEnabled()) << "a check click begins edit mode";
        RECT r;
        // A selection rectangle exists only while some monitor is chosen.
        EXPECT_EQ(PageDisplay_SelectionRect(r), c.code != 0);
        // Edit mode is ended and the page hidden, so the next case starts from a fresh show.
        MainUi_EndEdit();
        Page->Hide();
    }
}

TEST_F(DisplayPage, SaveStoresTheMonitorArrangement)
{
    UseOutputs("aa");
    clLedStripController* t = AddTerminal("SAVETEST", 0);
    ShowPage();
    ClickControl(S->Views[0].Check);
    ClickControl(S->Views[1].Check);
    // Code 4 means monitors 1 and 2.
    ASSERT_EQ(t->Settings.Monitor, 4);
    ASSERT_EQ(MainUi_Save(), 0u);
    // The default of -1 separates a missing key from any stored code.
    EXPECT_EQ(GetPrivateProfileIntA("SAVETEST", "Monitor", -1, AppSetupIni_GetTerminalIniPath().c_str()), 4);
    EXPECT_TRUE(S->OffButton->GetEnabled()) << "SAVE ends edit mode";
}

TEST_F(DisplayPage, SelectionRectangleSpansTheChosenFrames)
{
    UseOutputs("aaa");
    // Code 5 selects monitors 2 and 3, so the rectangle should run from view 2's frame to view 3's
    // frame.
    clLedStripController* t = AddTerminal("T1", 5);
    ShowPage();
    RECT r = {};
    ASSERT_TRUE(PageDisplay_SelectionRect(r));
    const RECT a = S->Views[1].SelectionFrame->BoundsRect(), b = S->Views[2].SelectionFrame->BoundsRect();
    EXPECT_EQ(r.left, a.left);
    EXPECT_EQ(r.top, a.top);
    EXPECT_EQ(r.right, b.right);
    EXPECT_EQ(r.bottom, a.bottom);
    IrelTerminal_SetMonitor(t, 0);
    // A monitor set outside the page only shows after the page is refreshed.
    PageDisplay_RefreshTerminal();
    EXPECT_FALSE(PageDisplay_SelectionRect(r));
}

TEST_F(DisplayPage, ChecksFollowWhoDrivesEachMonitor)
{
    UseOutputs("aaa");
    ShowPage();
    for (const MonitorView& v : S->Views)
        EXPECT_FALSE(v.Check->GetVisible()) << "no terminal: no checks";
    EXPECT_FALSE(S->OffButton->GetVisible());
    EXPECT_FALSE(S->OnButton->GetVisible());
    EXPECT_EQ(PageDisplay_SelectionCode(), 0);

    AddTerminal("T1", 1);
    // The current terminal stays T1, the first one listed. T2's monitor 3 belongs to another
    // terminal, and monitor 2 is free.
    AddTerminal("T2", 3);
    PageDisplay_RefreshTerminal();
    EXPECT_TRUE(S->Views[0].Check->GetVisible());
    EXPECT_TRUE(S->Views[0].Check->IsChecked());
    EXPECT_TRUE(S->Views[1].Check->GetVisible());
    EXPECT_FALSE(S->Views[1].Check->IsChecked());
    EXPECT_FALSE(S->Views[2].Check->GetVisible()) << "another terminal's monitor";
    EXPECT_TRUE(S->Views[2].Preview->GetVisible()) << "its picture and size stay";
    EXPECT_TRUE(S->Views[2].SizeLabel->GetVisible());
}

TEST_F(DisplayPage, SwitchStartsAndStopsTheTerminalAndIsLockedInEditMode)
{
    UseOutputs("a");
    clLedStripController* t = AddTerminal("SWITCHTEST", 1);
    // A stopped terminal shows the off button.
    t->Settings.IsStart = false;
    ShowPage();
    ASSERT_TRUE(S->OffButton->GetVisible());
    EXPECT_FALSE(S->OnButton->GetVisible());

    ClickControl(S->OffButton);
    EXPECT_TRUE(t->Settings.IsStart);
    EXPECT_TRUE(S->OnButton->GetVisible());
    EXPECT_FALSE(S->OffButton->GetVisible());
    // Sixteen bytes hold "TRUE" or "FALSE" with room to spare.
    char stored[16] = {};
    GetPrivateProfileStringA(
        "SWITCHTEST", "IsStart", "", stored, sizeof stored, AppSetupIni_GetMainIniPath().c_str());
    EXPECT_STRCASEEQ(stored, "TRUE");

    ClickControl(S->OnButton);
    EXPECT_FALSE(t->Settings.IsStart);
    EXPECT_TRUE(S->OffButton->GetVisible());
    GetPrivateProfileStringA(
        "SWITCHTEST", "IsStart", "", stored, sizeof stored, AppSetupIni_GetMainIniPath().c_str());
    EXPECT_STRCASEEQ(stored, "FALSE");

    // In edit mode both halves of the switch are disabled.
    MainUi_BeginEdit();
    EXPECT_FALSE(S->OffButton->GetEnabled());
    EXPECT_FALSE(S->OnButton->GetEnabled());
    ClickControl(S->OffButton);
    EXPECT_FALSE(t->Settings.IsStart) << "a disabled switch does nothing";
    MainUi_EndEdit();
    EXPECT_TRUE(S->OffButton->GetEnabled());
}

TEST_F(DisplayPage, SwitchAndSliderThatCannotStoreSayWhyAndShowWhatIsStored)
{
    UseOutputs("a");
    clLedStripController* t = AddTerminal("SWITCHFAILS", 1);
    t->Settings.IsStart = false;
    LedMonitor_Brightness = 60;
    ShowPage();
    TclKovaSlider* slider = S->BrightnessSlider;
    ASSERT_EQ(slider->GetPosition(), 60);
    // A folder takes the main ini file's path, so the switch and the slider below cannot store
    // their values.
    FolderInPlaceOf folder(AppSetupIni_GetMainIniPath());
    ASSERT_TRUE(folder.Made);
    // The answerer dismisses message boxes carrying the application's title with OK, and counts
    // them.
    SystemBoxAnswerer answerer(Application->GetTitle().c_str(), IDOK);

    ClickControl(S->OffButton);
    // The wait allows up to 2000 for the box to appear.
    PumpUntil([&] { return answerer.Boxes > 0; }, 2000);
    EXPECT_EQ(answerer.Boxes, 1) << "the switch says it stored nothing";
    EXPECT_FALSE(answerer.Text.empty());
    EXPECT_FALSE(t->Settings.IsStart);
    EXPECT_TRUE(S->OffButton->GetVisible()) << "the switch shows what RIMO.ini holds";
    EXPECT_FALSE(S->OnButton->GetVisible());

    // Moving the slider tries to store the brightness, which raises the second box.
    slider->SetPosition(30);
    PumpUntil([&] { return answerer.Boxes > 1; }, 2000);
    EXPECT_EQ(answerer.Boxes, 2) << "the slider says it stored nothing";
    EXPECT_EQ(slider->GetPosition(), 60) << "the slider shows the brightness in force";
    EXPECT_EQ(LedMonitor_Brightness.load(), 60);
}

TEST_F(DisplayPage, RatioButtonsSetTheInsetsAndTheOutline)
{
    // Button 4 is 64:27. At 1920x1080 the picture is 1920*27/64 = 810 lines tall, giving
    // (1080-810)/2 = 135 at the top and the bottom. At 2560x1440 it gives (1440-1080)/2 = 180. At
    // 3440x1440 the picture is 1440*64/27 ≈ 3413 wide, giving 13 on each side.
    struct Case {
        const char* size;
        int button;
        int32_t top, bottom, left, right;
        // The outline offsets are checked on opposite edges, so they must be symmetric.
        int outlineTop, outlineLeft; // inside the preview
    } cases[] = {
        { "1920x1080", 4, 135, 135, 0, 0, 12, 0 },
        { "2560x1440", 4, 180, 180, 0, 0, 12, 0 },
        { "3440x1440", 4, 0, 0, 13, 13, 0, 0 },
        { "1920x1080", kRatioFullScreen, 0, 0, 0, 0, 0, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        UseOutputs("a", c.size);
        ShowPage();
        // First another ratio, so that Full Screen has insets to clear.
        ClickControl(Ratio(0));
        ClickControl(Ratio(c.button));
        const clLedMonitor* m = LedStripKernel_FindMonitor(1);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->InsetTop.load(), c.top);
        EXPECT_EQ(m->InsetBottom.load(), c.bottom);
        EXPECT_EQ(m->InsetLeft.load(), c.left);
        EXPECT_EQ(m->InsetRight.load(), c.right);
        EXPECT_EQ(S->RatioButtons.Selected, c.button);
        // A chosen ratio button is disabled, and the disabled look is white.
        EXPECT_FALSE(Ratio(c.button)->GetEnabled()) << "the chosen ratio shows white";
        const RECT p = S->Views[0].Preview->BoundsRect(), o = S->Views[0].RegionShape->BoundsRect();
        EXPECT_EQ(o.top - p.top, c.outlineTop);
        EXPECT_EQ(p.bottom - o.bottom, c.outlineTop);
        EXPECT_EQ(o.left - p.left, c.outlineLeft);
        EXPECT_EQ(p.right - o.right, c.outlineLeft);
        Page->Hide();
        DxgiKernel_Free();
    }
}

TEST_F(DisplayPage, RatioRowStandsFromButtonZeroWithTheTranslatedCaptions)
{
    UseOutputs("a");
    ShowPage();
    // The row starts at 379, and the buttons follow with 8-pixel gaps.
    EXPECT_EQ(Ratio(0)->GetLeft(), 379);
    for (int i = 1; i < kRatioCount; ++i)
        EXPECT_EQ(Ratio(i)->GetLeft(), Ratio(i - 1)->GetLeft() + Ratio(i - 1)->GetWidth() + 8) << i;
    EXPECT_EQ(Ratio(4)->RatioWidth, 64);
    EXPECT_EQ(Ratio(4)->RatioHeight, 27);
    EXPECT_EQ(Ratio(kRatioFullScreen)->Caption->GetCaption(), L"Full Screen");
    EXPECT_EQ(Ratio(kRatioAuto)->Caption->GetCaption(), L"Auto");
    EXPECT_EQ(Ratio(kRatioAuto)->GetHint(), L"Ctrl-PrintScreen");
    EXPECT_EQ(S->RatioLabel->GetCaption(), L"ASPECT RATIO");
    EXPECT_EQ(S->BrightnessLabel->GetCaption(), L"BRIGHTNESS");
}

TEST_F(DisplayPage, AutoStaysClickableAndWhiteWhileChosenAndFullScreenComesBack)
{
    UseOutputs("a");
    ShowPage();
    // Unlike the other ratios, Auto stays enabled while chosen, and it is drawn white.
    ClickControl(Ratio(kRatioAuto));
    EXPECT_EQ(S->RatioButtons.Selected, kRatioAuto);
    EXPECT_TRUE(Ratio(kRatioAuto)->GetEnabled());
    EXPECT_EQ(Ratio(kRatioAuto)->NormalColor, clWhite);
    EXPECT_EQ(Ratio(kRatioAuto)->Caption->GetFont()->GetColor(), clWhite);
    // Choosing Full Screen returns Auto's colour to 0x505050.
    PageDisplay_SelectFullScreen();
    EXPECT_EQ(S->RatioButtons.Selected, kRatioFullScreen);
    EXPECT_FALSE(Ratio(kRatioFullScreen)->GetEnabled());
    EXPECT_EQ(Ratio(kRatioAuto)->NormalColor, TColor(0x505050));
}

TEST_F(DisplayPage, BrightnessDragDimsAndIsSaved)
{
    UseOutputs("a");
    LedMonitor_Brightness = 55;
    ShowPage();
    TclKovaSlider* slider = S->BrightnessSlider;
    ASSERT_TRUE(slider->GetVisible());
    EXPECT_EQ(slider->GetPosition(), 55);
    // At position 55 the thumb stands at 98.
    EXPECT_EQ(slider->Thumb->GetLeft(), 98);
    const POINT from = slider->ThumbHit->ClientToScreen({ 2, 6 });
    // A 150-pixel drag to the left from 55 is expected to end at 10, both in memory and in the
    // ini.
    DragBetween(from, { from.x - 150, from.y });
    Pump(50);
    EXPECT_EQ(slider->GetPosition(), 10);
    EXPECT_EQ(LedMonitor_Brightness.load(), 10);
    EXPECT_EQ(AppSetupIni_ReadBrightness(), 10);

    // Locking the page disables the slider, and unlocking enables it again.
    Page->Lock();
    EXPECT_FALSE(slider->GetEnabled());
    Page->Unlock();
    EXPECT_TRUE(slider->GetEnabled());
    Page->Hide();
    EXPECT_FALSE(slider->GetVisible());
    slider->SetPosition(70);
    // A position set while the page is hidden leaves the stored brightness unchanged.
    EXPECT_EQ(AppSetupIni_ReadBrightness(), 10) << "a hidden page's slider stores nothing";
}

TEST_F(DisplayPage, PreviewRepaintsOnEveryTenthTickWhileVisible)
{
    UseOutputs("aa");
    ShowPage();
    // Over 20 ticks the view repaints at ticks 10 and 20, and its counter wraps to 0 each time.
    for (int tick = 1; tick <= 20; ++tick) {
        const bool repainted = MonitorView_Tick(S->Views[0]);
        EXPECT_EQ(repainted, tick % 10 == 0) << tick;
        EXPECT_EQ(S->Views[0].TickCount, tick % 10) << tick;
    }
    // With two outputs, the third view is unbound and hidden, so ticking it neither repaints it
    // nor counts.
    EXPECT_FALSE(MonitorView_Tick(S->Views[2])) << "an unbound, hidden view";
    EXPECT_EQ(S->Views[2].TickCount, 0);
}

TEST_F(DisplayPage, ViewsOfFreedMonitorsNeitherSizeNorRatio)
{
    UseOutputs("a", "1920x1080");
    ShowPage();
    // The engine frees its monitors at suspend while the page may still be bound.
    LedStripKernel_DestroyMonitorList();
    ASSERT_TRUE(LedStripKernel_CreateMonitorList());
    EXPECT_EQ(MonitorView_Monitor(S->Views[0]), nullptr);
    ClickControl(Ratio(4));
    // With no monitor, the outline falls back to the preview's top edge, and ticking the page is
    // expected not to fail.
    PageDisplay_PlaceRegions();
    EXPECT_EQ(S->Views[0].RegionShape->BoundsRect().top, S->Views[0].Preview->GetTop());
    Page->Tick();
}

} // namespace
