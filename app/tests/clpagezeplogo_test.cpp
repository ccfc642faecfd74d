// The logo page on a form of the main window's size: what it shows for the
// current terminal, what its clicks store, and, against the simulated
// terminal, that only SAVE sends the logo.
#include "clpagezeplogo.h"
#include "pagezeplogoutil.h"

#include "../../engine/tests/enginelistsscope.h"
#include "appsetupiniutil.h"
#include "bcimageutil.h"
#include "checkbuttons.h"
#include "controlstestutil.h"
#include "editmodefun.h"
#include "functiondevicesutil.h"
#include "imagecontrol.h"
#include "irelterminallist.h"
#include "labelcontrol.h"
#include "ledstripcontroller.h"
#include "logoswatchtable.h"
#include "msglangcreateutil.h"
#include "resetsaveutil.h"
#include "sysfileutil.h"
#include "terminalmenuutil.h"
#include "terminalprotocolsim.h"
#include "terminalsim.h"
#include "winmsglistutil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// The preview's top-left on the form, also checked against LogoPreview in the placement test.
constexpr int kPreviewLeft = 482;
constexpr int kPreviewTop = 204;
// A point on the preview's logo ring: its left edge at mid height.
constexpr POINT kRing = { kPreviewLeft + 92, kPreviewTop + 54 };

// A terminal without a device: only its settings record matters.
class QuietTerminal : public clLedStripController {
public:
    // Only the name is set here; AddTerminal fills in the logo settings the tests read and write.
    explicit QuietTerminal(const std::string& name) { Name = name; }
};

// Routes the form's RESET and SAVE clicks to the main UI's reset and save; the sender is ignored.
struct SaveHandler {
    void OnSave(TObject*) { MainUi_Save(); }
    void OnReset(TObject*) { MainUi_Reset(); }
};

// One form for the program, as the main window holds the page: RESET, SAVE
// and the page's controls on it, texted in English and shown.
class LogoPage : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The form and page are built once per program, also when the derived terminal suite runs
        // its set-up again; nothing tears them down.
        if (Form)
            return;
        // The message tables load and English is chosen before the page is made, so UpdateTexts
        // finds English texts.
        ASSERT_TRUE(MsgLangCreate_LoadTables());
        ASSERT_TRUE(WinMsgList_SelectByCode("ENG"));
        Form = NewShownForm(0, 0, 920, 743);
        Form->SetColor(0x0E0E0E);
        Form->GetFont()->SetName(L"Tahoma");
        // RESET and SAVE go onto the same form, with the handler's members as their events.
        ASSERT_TRUE(FormMain_CreateResetSave(
            Form, MakeEvent<&SaveHandler::OnReset>(&Handler), MakeEvent<&SaveHandler::OnSave>(&Handler)));
        ASSERT_TRUE(PageZepLogo_CreateOnce(&Page, Form));
        // The page is also published through the global PageZepLogo pointer.
        PageZepLogo = &Page;
        Page.UpdateTexts();
    }
    void SetUp() override
    {
        ASSERT_NE(PageZepLogo_State(), nullptr);
        // Fresh engine lists for each test, freed in TearDown, so terminals one test inserts are
        // gone in the next.
        ASSERT_TRUE(EngineLists_Create());
        // Each test starts with SAVE disabled, so an enabled SAVE afterwards shows that the test's
        // click began the edit.
        FormMain_DisableSave();
        MoveAway();
        // No current terminal until a test adds one or calls ShowFirstTerminal.
        CurrentTerminal = nullptr;
        Page.Show();
    }
    void TearDown() override
    {
        MoveAway();
        // Cleared before EngineLists_Free so it is not left pointing at a terminal of the freed
        // lists.
        CurrentTerminal = nullptr;
        EngineLists_Free();
    }
    // The terminal tabs choose the first listed terminal, and the page follows.
    static void ShowFirstTerminal()
    {
        // With nothing listed the current terminal becomes null, and the refresh greys the page.
        CurrentTerminal = IrelTerminal_Listed() ? IrelTerminal_First() : nullptr;
        PageZepLogo_RefreshTerminal();
    }

    // Valid only after SetUp's non-null check of PageZepLogo_State.
    static LogoPageState& S() { return *PageZepLogo_State(); }
    static TclCaptionCheckButton* Effect(int i)
    {
        // The groups hold plain control pointers; neither cast nor index is checked, so i must be
        // below PageZepLogo_EffectCount and k below IrelTerminal_LogoColorCount.
        return static_cast<TclCaptionCheckButton*>(S().EffectButtons.Controls[i]);
    }
    static TclLogoColorButton* Swatch(int k)
    {
        return static_cast<TclLogoColorButton*>(S().ColorButtons.Controls[k]);
    }
    clLedStripController* AddTerminal(const std::string& name, int effect, int color)
    {
        auto* t = new QuietTerminal(name);
        t->Settings.LogoEffect = effect;
        t->Settings.LogoColor = color;
        EXPECT_TRUE(IrelTerminal_Insert(t));
        // Only the first terminal added becomes current; later ones leave it as it is.
        if (!CurrentTerminal)
            CurrentTerminal = t;
        return t;
    }
    // Clicks land at screen points inside each button's Face (10,10 in for effects, the 13,13
    // centre for swatches), so they take the path of a real mouse click.
    static void ClickEffect(int i) { ClickAt(ScreenPointOf(Effect(i)->Face, 10, 10)); }
    static void ClickSwatch(int k) { ClickAt(ScreenPointOf(Swatch(k)->Face, 13, 13)); }
    static void ClickBottom(TclImageCaptionButton* button)
    {
        // A point 70 right and 16 down of the button's top-left, in the form's client coordinates.
        ClickClient(Form->GetHandle(), button->GetLeft() + 70, button->GetTop() + 16);
    }
    static void ClickSave() { ClickBottom(FormMain_SaveButton()); }
    static bool SaveEnabled() { return FormMain_SaveButton()->GetEnabled(); }
    // The effect buttons' checks as a string: "1000" is Static.
    static std::string Checks()
    {
        std::string checks;
        // One character per effect in index order Static, Breathing, Color Cycle, Off, as
        // captioned in the placement test: "0010" is Color Cycle.
        for (int i = 0; i < PageZepLogo_EffectCount; ++i)
            checks += Effect(i)->IsChecked() ? '1' : '0';
        return checks;
    }

    // What the form draws.
    struct Look {
        TRenderedImage Image;
        // Colours are read from the rendered image, so the checks compare what the form draws, not
        // control properties.
        TColor At(POINT p) const { return Image.Pixel(p.x, p.y); }
        TColor SwatchCentre(int k) const
        {
            // The centre is 13,13 into the swatch; SwatchEdge reads the left column at the same
            // height, where only a chosen swatch shows its outline.
            const POINT p = PageZepLogo_SwatchPos(k);
            return Image.Pixel(p.x + 13, p.y + 13);
        }
        TColor SwatchEdge(int k) const
        {
            const POINT p = PageZepLogo_SwatchPos(k);
            return Image.Pixel(p.x, p.y + 13);
        }
    };
    static Look Render()
    {
        Look look;
        // EXPECT rather than ASSERT, because this helper returns a value.
        EXPECT_TRUE(RenderControlTree(Form, look.Image));
        return look;
    }
    // The preview holds exactly the picture of that id.
    static bool PreviewShows(int id) { return ImageShowsPng(S().LogoPreview, id); }
    static void ExpectColourPreview(const Look& look, int k, const std::string& what)
    {
        // Colour pictures run from 21481 by swatch index: swatch 3 expects 21483.
        EXPECT_TRUE(PreviewShows(21481 + k)) << what;
        // On the screen: the logo ring in the swatch's colour.
        EXPECT_EQ(look.At(kRing), kSwatches[k].Face) << what;
    }
    static void ExpectCyclePreview(const std::string& what) { EXPECT_TRUE(PreviewShows(21480)) << what; }
    static void ExpectOffPreview(const std::string& what) { EXPECT_TRUE(PreviewShows(21493)) << what; }
    // Every swatch disabled in its shade colour, none selected.
    static void ExpectDimSwatches(const Look& look, const std::string& what)
    {
        // A dimmed swatch shows its Shade at both centre and edge, so no outline appears.
        EXPECT_EQ(S().ColorButtons.Selected, -1) << what;
        for (int k = 0; k < IrelTerminal_LogoColorCount; ++k) {
            EXPECT_FALSE(Swatch(k)->GetEnabled()) << what << ", swatch " << k;
            EXPECT_EQ(look.SwatchCentre(k), kSwatches[k].Shade) << what << ", swatch " << k;
            EXPECT_EQ(look.SwatchEdge(k), kSwatches[k].Shade) << what << ", swatch " << k;
        }
    }
    // Swatch c outlined and disabled, every other one in its face colour and clickable.
    static void ExpectChosenSwatch(const Look& look, int c, const std::string& what)
    {
        EXPECT_EQ(S().ColorButtons.Selected, c) << what;
        for (int k = 0; k < IrelTerminal_LogoColorCount; ++k) {
            // The chosen swatch is the disabled one, as in any ButtonGroup, so it takes no second
            // click.
            EXPECT_EQ(Swatch(k)->GetEnabled(), k != c) << what << ", swatch " << k;
            EXPECT_EQ(look.SwatchCentre(k), kSwatches[k].Face) << what << ", swatch " << k;
            EXPECT_EQ(look.SwatchEdge(k), k == c ? kSwatches[k].Outline : kSwatches[k].Face)
                << what << ", swatch " << k;
        }
    }

    // Static members shared by every test of this suite and of the derived terminal suite.
    static TForm* Form;
    static clPageZepLogo Page;
    static SaveHandler Handler;
};

TForm* LogoPage::Form = nullptr;
clPageZepLogo LogoPage::Page;
SaveHandler LogoPage::Handler;

TEST_F(LogoPage, PlacesItsControlsWithTheirTextsInTheFormsFont)
{
    EXPECT_EQ(S().EffectLabel->GetLeft(), 87);
    EXPECT_EQ(S().EffectLabel->GetTop(), 165);
    EXPECT_EQ(S().EffectLabel->GetText(), L"EFFECT");
    EXPECT_EQ(S().EffectLabel->GetFont()->GetName(), L"Tahoma");
    EXPECT_EQ(S().EffectLabel->GetFont()->GetHeight(), -13);
    EXPECT_EQ(S().LogoPreview->GetLeft(), kPreviewLeft);
    EXPECT_EQ(S().LogoPreview->GetTop(), kPreviewTop);
    EXPECT_EQ(S().LogoPreview->GetWidth(), 210);
    EXPECT_EQ(S().LogoPreview->GetHeight(), 112);
    const wchar_t* captions[] = { L"Static", L"Breathing", L"Color Cycle", L"Off" };
    for (int i = 0; i < PageZepLogo_EffectCount; ++i) {
        EXPECT_EQ(Effect(i)->GetLeft(), 116) << "effect " << i;
        // Effects stack 65 apart from top 215: effect 3 sits at 410.
        EXPECT_EQ(Effect(i)->GetTop(), 215 + 65 * i) << "effect " << i;
        EXPECT_EQ(Effect(i)->Caption->GetText(), captions[i]) << "effect " << i;
        EXPECT_EQ(Effect(i)->Caption->GetFont()->GetName(), L"Tahoma") << "effect " << i;
        EXPECT_EQ(Effect(i)->Caption->GetLeft(), 116 + 20 + 22) << "the caption 22 right of the picture";
    }

    // Hide must hide every placed control, swatches included; Show is checked on a sample of them.
    Page.Hide();
    EXPECT_FALSE(S().EffectLabel->GetVisible());
    EXPECT_FALSE(S().LogoPreview->GetVisible());
    for (int i = 0; i < PageZepLogo_EffectCount; ++i)
        EXPECT_FALSE(Effect(i)->GetVisible()) << "effect " << i;
    for (int k = 0; k < IrelTerminal_LogoColorCount; ++k)
        EXPECT_FALSE(Swatch(k)->GetVisible()) << "swatch " << k;
    Page.Show();
    EXPECT_TRUE(S().EffectLabel->GetVisible());
    EXPECT_TRUE(Effect(3)->GetVisible());
    EXPECT_TRUE(Swatch(11)->GetVisible());
}

TEST_F(LogoPage, WithoutATerminalThePageIsGreyedAndTakesNoClick)
{
    // No terminal was inserted, so the page shows none.
    ShowFirstTerminal();
    Look look = Render();
    // The label's dark grey marks the greyed page; a page with a terminal uses 0xCECECE.
    EXPECT_EQ(S().EffectLabel->GetFont()->GetColor(), TColor(0x303030));
    EXPECT_EQ(Checks(), "0000");
    EXPECT_EQ(S().EffectButtons.Selected, -1);
    for (int i = 0; i < PageZepLogo_EffectCount; ++i)
        EXPECT_FALSE(Effect(i)->GetEnabled()) << "effect " << i;
    ExpectDimSwatches(look, "no terminal");
    ExpectOffPreview("no terminal");

    // Clicks on the disabled controls change no check, leave SAVE off and start no edit.
    ClickEffect(0);
    ClickSwatch(0);
    EXPECT_EQ(Checks(), "0000");
    EXPECT_FALSE(SaveEnabled()) << "no edit began";
    EXPECT_FALSE(LedStrip_Editing);
}

TEST_F(LogoPage, ShowsTheTerminalsEffectAndColour)
{
    clLedStripController* t = AddTerminal("logo-shown", LogoEffect_Static, 0);
    const struct {
        int Effect, Color;
        const char* Checks;
        int Swatch; // -1: every swatch dimmed
    } cases[] = {
        { LogoEffect_Static, 7, "1000", 7 },
        { LogoEffect_Breathing, 6, "0100", 6 },
        { LogoEffect_ColorCycle, 5, "0010", -1 },
        { LogoEffect_Off, 2, "0001", -1 },
        // Outside the four: no effect checked, previewed as Static.
        { 4, 9, "0000", 9 },
    };
    // Each case rewrites the same terminal's settings and refreshes, so the page must redraw from
    // the settings rather than keep the previous case's state.
    for (const auto& c : cases) {
        const std::string what = "effect " + std::to_string(c.Effect) + ", colour " + std::to_string(c.Color);
        t->Settings.LogoEffect = c.Effect;
        t->Settings.LogoColor = c.Color;
        ShowFirstTerminal();
        Look look = Render();
        EXPECT_EQ(S().EffectLabel->GetFont()->GetColor(), TColor(0xCECECE)) << what;
        EXPECT_EQ(Checks(), c.Checks) << what;
        // Selected follows the stored effect even for 4, which checks no button.
        EXPECT_EQ(S().EffectButtons.Selected, c.Effect) << what;
        EXPECT_TRUE(Effect(0)->GetEnabled()) << what;
        // Color Cycle and Off dim every swatch; Static, Breathing and an effect outside the four
        // show the stored colour chosen.
        if (c.Swatch < 0) {
            ExpectDimSwatches(look, what);
        } else {
            ExpectChosenSwatch(look, c.Swatch, what);
            ExpectColourPreview(look, c.Swatch, what);
        }
        if (c.Effect == LogoEffect_ColorCycle)
            ExpectCyclePreview(what);
        if (c.Effect == LogoEffect_Off)
            ExpectOffPreview(what);
    }

    // A colour outside the palette selects no swatch and keeps the picture.
    t->Settings.LogoEffect = LogoEffect_Static;
    // Colour 3 is shown first, so when 12 follows, the preview still holds colour 3's picture.
    t->Settings.LogoColor = 3;
    ShowFirstTerminal();
    t->Settings.LogoColor = 12;
    ShowFirstTerminal();
    Look look = Render();
    // Selected stores 12, yet no swatch is marked selected or disabled, so all stay clickable.
    EXPECT_EQ(S().ColorButtons.Selected, 12);
    for (int k = 0; k < IrelTerminal_LogoColorCount; ++k) {
        EXPECT_TRUE(Swatch(k)->GetEnabled()) << "swatch " << k;
        EXPECT_FALSE(Swatch(k)->Selected) << "swatch " << k;
    }
    ExpectColourPreview(look, 3, "colour 12 after colour 3");
}

TEST_F(LogoPage, ColorCycleDimsTheSwatchesAndStaticBringsTheColourBack)
{
    clLedStripController* t = AddTerminal("logo-cycle", LogoEffect_Static, 6);
    ShowFirstTerminal();

    // The click writes the effect straight into the terminal's settings and starts the edit.
    ClickEffect(LogoEffect_ColorCycle);
    EXPECT_EQ(t->Settings.LogoEffect, LogoEffect_ColorCycle);
    EXPECT_EQ(Checks(), "0010");
    EXPECT_TRUE(SaveEnabled()) << "the click began the edit";
    EXPECT_TRUE(LedStrip_Editing);
    Look look = Render();
    ExpectDimSwatches(look, "Color Cycle");
    ExpectCyclePreview("Color Cycle");
    // The pixels on the screen, as the user sees them.
    for (int k : { 0, 6, 11 }) {
        const POINT p = PageZepLogo_SwatchPos(k);
        // Read from the form on the screen rather than from the rendered tree.
        EXPECT_EQ(ClientPixel(Form->GetHandle(), p.x + 13, p.y + 13), kSwatches[k].Shade) << "swatch " << k;
    }
    ClickSwatch(2);
    EXPECT_EQ(t->Settings.LogoColor, 6) << "a dimmed swatch takes no click";

    // The stored colour stayed 6 while cycling, so Static brings swatch 6 back as chosen.
    ClickEffect(LogoEffect_Static);
    EXPECT_EQ(t->Settings.LogoEffect, LogoEffect_Static);
    EXPECT_EQ(Checks(), "1000");
    look = Render();
    // The white swatch is outlined in dark grey.
    ExpectChosenSwatch(look, 6, "Static again");
    ExpectColourPreview(look, 6, "Static again");
}

TEST_F(LogoPage, ClickOnTheCheckedEffectKeepsItCheckedAndStartsTheEdit)
{
    clLedStripController* t = AddTerminal("logo-again", LogoEffect_Breathing, 1);
    ShowFirstTerminal();
    ASSERT_EQ(Checks(), "0100");
    ClickEffect(LogoEffect_Breathing);
    EXPECT_EQ(Checks(), "0100") << "the click unchecked it; the page checks it again";
    EXPECT_EQ(t->Settings.LogoEffect, LogoEffect_Breathing);
    EXPECT_TRUE(SaveEnabled());
    EXPECT_TRUE(LedStrip_Editing);
    // Colour 1 is still chosen after the re-click.
    ExpectChosenSwatch(Render(), 1, "Breathing kept");
}

TEST_F(LogoPage, ColourClickWhileBreathingChangesOnlyTheColour)
{
    clLedStripController* t = AddTerminal("logo-colour", LogoEffect_Breathing, 0);
    ShowFirstTerminal();
    // A colour click writes only LogoColor; the Breathing check is kept.
    ClickSwatch(9);
    EXPECT_EQ(t->Settings.LogoColor, 9);
    EXPECT_EQ(t->Settings.LogoEffect, LogoEffect_Breathing);
    EXPECT_EQ(Checks(), "0100");
    EXPECT_TRUE(SaveEnabled());
    Look look = Render();
    ExpectChosenSwatch(look, 9, "colour 9 chosen");
    ExpectColourPreview(look, 9, "colour 9 chosen");
    ClickSwatch(9);
    EXPECT_EQ(t->Settings.LogoColor, 9) << "the chosen swatch takes no click";
}

TEST_F(LogoPage, EachTerminalShowsItsOwnLogoAndNoTerminalGreysThePage)
{
    // The first one added is current, and ShowFirstTerminal picks the first listed one.
    clLedStripController* first = AddTerminal("logo-first", LogoEffect_Static, 3);
    AddTerminal("logo-second", LogoEffect_Off, 8);
    ShowFirstTerminal();
    EXPECT_EQ(Checks(), "1000");
    ExpectChosenSwatch(Render(), 3, "the first terminal");

    // With the first removed, the Off terminal is first, so the page shows Off with dimmed
    // swatches.
    IrelTerminal_Remove(first);
    ShowFirstTerminal();
    EXPECT_EQ(Checks(), "0001");
    Look look = Render();
    ExpectDimSwatches(look, "the second terminal");
    ExpectOffPreview("the second terminal");

    // Removing the last terminal leaves none, which greys the page.
    IrelTerminal_Remove(IrelTerminal_First());
    ShowFirstTerminal();
    EXPECT_EQ(Checks(), "0000");
    EXPECT_FALSE(Effect(0)->GetEnabled());
    EXPECT_EQ(S().EffectLabel->GetFont()->GetColor(), TColor(0x303030));
}

// The page's terminal is the simulated one, found by the device manager as
// the program finds it; every report it gets is recorded.
class LogoPageTerminal : public LogoPage {
protected:
    void SetUp() override
    {
        LogoPage::SetUp();
        AppSetupIni_CreateFolders();
        // The terminal ini file is deleted, so the simulated terminal arrives without stored
        // settings and takes the defaults: Color Cycle, colour 0.
        SysUtil_DeleteFileForced(AppSetupIni_GetTerminalIniPath().c_str());
        ASSERT_TRUE(Sim.Start());
        Device = Sim.AddDevice(TerminalSimulator::TerminalSpec());
        ASSERT_TRUE(Sim.Plug(Device));
        // The device manager starts and its queue is processed, so the plugged terminal gets
        // listed.
        ASSERT_TRUE(FunctionDevices_Start(nullptr));
        FunctionDevices_ProcessQueue();
        ASSERT_NE(IrelTerminal_First(), nullptr) << "the simulated terminal arrived";
        // Waits for exactly one logo report, the arrival one, so later counts start from a known
        // base.
        ASSERT_TRUE(PumpUntil([this] { return LogoReports() == 1; }, 5000)) << "its logo is sent on arrival";
        ShowFirstTerminal();
    }
    void TearDown() override
    {
        // The terminals go before the device objects they refer to.
        LogoPage::TearDown();
        FunctionDevices_Stop();
        Sim.Stop();
    }
    std::vector<TerminalSimulator::Report> LogoPackets() const
    {
        std::vector<TerminalSimulator::Report> logos;
        for (const TerminalSimulator::Report& r : Sim.ReportsOf(Device)) {
            TerminalProtocolState one;
            // Each report goes into a fresh state of its own, so only reports that set the logo
            // are kept and other reports are not counted.
            one.Apply(r.Bytes.data(), r.Bytes.size());
            if (one.LogoState().Set)
                logos.push_back(r);
        }
        return logos;
    }
    size_t LogoReports() const { return LogoPackets().size(); }
    // The logo as the terminal shows it after its last logo packet.
    TerminalProtocolState::Logo LastLogo() const
    {
        // Replaying just the logo packets in order into one state gives the logo after the last of
        // them.
        TerminalProtocolState state;
        for (const TerminalSimulator::Report& r : LogoPackets())
            state.Apply(r.Bytes.data(), r.Bytes.size());
        return state.LogoState();
    }
    // Saved: one packet more, showing the mode and colour.
    void SaveAndExpect(size_t before, uint8_t mode, TColor color, const std::string& what)
    {
        // The clicks before SAVE must not have sent anything.
        EXPECT_EQ(LogoReports(), before) << what << ": nothing sent before SAVE";
        ClickSave();
        ASSERT_TRUE(PumpUntil([&] { return LogoReports() == before + 1; }, 5000))
            << what << ": one packet at SAVE";
        const TerminalProtocolState::Logo logo = LastLogo();
        EXPECT_EQ(logo.Mode, mode) << what;
        // TColor keeps red in its low byte, green next and blue above it, as these masks and
        // shifts read it.
        EXPECT_EQ(logo.Red, color & 0xFF) << what;
        EXPECT_EQ(logo.Green, (color >> 8) & 0xFF) << what;
        EXPECT_EQ(logo.Blue, (color >> 16) & 0xFF) << what;
        EXPECT_FALSE(SaveEnabled()) << what << ": SAVE ended the edit";
    }

    TerminalSimulator Sim;
    // -1 until SetUp adds the simulated device.
    int Device = -1;
};

TEST_F(LogoPageTerminal, SaveSendsEveryEffectInEveryColourAndClicksAloneSendNothing)
{
    // The defaults of a terminal without stored settings.
    EXPECT_EQ(Checks(), "0010");
    EXPECT_EQ(IrelTerminal_First()->Settings.LogoColor, 0);
    EXPECT_EQ(LastLogo().Mode, TerminalMode_ColorCycle);

    // For each palette colour: Static with that colour, then Breathing keeping it, then Color
    // Cycle and Off, which send 0 for red, green and blue.
    for (int c = 0; c < IrelTerminal_LogoColorCount; ++c) {
        const std::string colour = "colour " + std::to_string(c);
        const TColor face = kSwatches[c].Face;
        size_t sent = LogoReports();
        // Static is clicked before the swatch because the previous pass ended on Off, which dims
        // the swatches so they take no click.
        ClickEffect(LogoEffect_Static);
        ClickSwatch(c);
        ASSERT_EQ(IrelTerminal_First()->Settings.LogoColor, c) << colour;
        // sent++ passes the count before this SAVE and then steps it, one packet per SAVE.
        SaveAndExpect(sent++, TerminalMode_Static, face, "Static, " + colour);
        ClickEffect(LogoEffect_Breathing);
        SaveAndExpect(sent++, TerminalMode_Breathing, face, "Breathing, " + colour);
        ClickEffect(LogoEffect_ColorCycle);
        SaveAndExpect(sent++, TerminalMode_ColorCycle, 0, "Color Cycle after " + colour);
        ClickEffect(LogoEffect_Off);
        SaveAndExpect(sent++, TerminalMode_Off, 0, "Off after " + colour);
    }
}

TEST_F(LogoPageTerminal, ResetSendsTheDefaultsAndThePageShowsThem)
{
    ClickEffect(LogoEffect_Static);
    ClickSwatch(4);
    ClickSave();
    // Waits on the mode rather than a count, since the saved Static is what RESET must undo.
    ASSERT_TRUE(PumpUntil([&] { return LastLogo().Mode == TerminalMode_Static; }, 5000));
    const size_t before = LogoReports();

    ClickBottom(FormMain_ResetButton());
    // RESET sends one packet, which carries Color Cycle.
    ASSERT_TRUE(PumpUntil([&] { return LogoReports() == before + 1; }, 5000));
    EXPECT_EQ(LastLogo().Mode, TerminalMode_ColorCycle);
    // The page is refreshed by hand, as the terminal tabs would do, to show the reset settings.
    ShowFirstTerminal();
    EXPECT_EQ(Checks(), "0010");
    EXPECT_EQ(IrelTerminal_First()->Settings.LogoColor, 0);
    ExpectDimSwatches(Render(), "after RESET");
}

} // namespace
