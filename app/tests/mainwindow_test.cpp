// The main window as a user meets it, in this process: the whole start
// sequence against the simulated terminals, the DXGI stand-in and the
// lighting service stand-in (reached through the real bridge library), then
// real mouse input on the frame, the page tabs and the terminal tabs.
#include "clmainpagelist.h"
#include "clpagedisplay.h"
#include "clpagezeplogo.h"
#include "editmodefun.h"
#include "framesettingsutil.h"
#include "frmmain.h"
#include "mainpopupmaskutil.h"
#include "mainuifun.h"
#include "menubuttonsutil.h"
#include "pagedisplayeditorutil.h"
#include "pagedisplayutil.h"
#include "panelwaitingutil.h"
#include "resetsaveutil.h"
#include "tclframemessage.h"
#include "tclframesettings.h"
#include "tclstripbutton.h"
#include "tclterminalbutton.h"
#include "terminalmenuutil.h"
#include "titlebuttonsutil.h"

#include "appsetupiniutil.h"
#include "devicemanager.h"
#include "imagebuttons.h"
#include "irelcomclient.h"
#include "irelservice.h"
#include "irelterminallist.h"
#include "ledstriputil.h"
#include "listbox.h"
#include "servicestandinend.h"
#include "shapecontrol.h"
#include "strutil.h"
#include "terminalprotocolsim.h"
#include "terminalsim.h"
#include "terminalstream.h"
#include "uitestutil.h"
#include "winmsglistutil.h"

#include <gtest/gtest.h>
#include <wrl/client.h>

#include <algorithm>
#include <cctype>
#include <dbt.h>
#include <mutex>
#include <string>
#include <vector>

namespace {

using Microsoft::WRL::ComPtr;

constexpr DWORD Long = 30000;
// Below the centred window, on no control: no hover look.
constexpr POINT OffTheWindow = { 5, 1000 };

// Groups of the lighting service: one that holds the terminal, one that does not.
const wchar_t HoldingGroup[]
    = L"<device key=\"Group\"><ledlist><locationname>Terminal 1</locationname></ledlist></device>";
const wchar_t OtherGroup[]
    = L"<device key=\"Group\"><ledlist><locationname>Keyboard</locationname></ledlist></device>";
// Events of the service about the terminal: taken into a group, let go.
const wchar_t TerminalHeld[] = L"<device key=\"Terminal\"><ingroup>1</ingroup></device>";
const wchar_t TerminalReleased[] = L"<device key=\"Terminal\"><ingroup>0</ingroup></device>";

std::string Narrow(const std::wstring& text)
{
    return std::string(text.begin(), text.end());
}

// Counts the top-level windows this thread creates while it lives.
class TopLevelCreations {
public:
    TopLevelCreations() { Hook = SetWindowsHookExW(WH_CBT, OnCbt, nullptr, GetCurrentThreadId()); }
    ~TopLevelCreations()
    {
        if (Hook)
            UnhookWindowsHookEx(Hook);
    }
    bool Watching() const { return Hook != nullptr; }
    static inline int Count = 0;

private:
    static LRESULT CALLBACK OnCbt(int code, WPARAM window, LPARAM data)
    {
        if (code == HCBT_CREATEWND) {
            const CREATESTRUCTW* cs = reinterpret_cast<CBT_CREATEWNDW*>(data)->lpcs;
            if (!(cs->style & WS_CHILD))
                ++Count;
        }
        return CallNextHookEx(nullptr, code, window, data);
    }
    HHOOK Hook = nullptr;
};

// The Display page active again when a test leaves, whatever it asserted.
struct DisplayPageAtExit {
    ~DisplayPageAtExit() { MenuButtons_Select(0); }
};

// One main window for the whole suite, built by its own start sequence; the
// tests follow one another as a user's session does.
class MainWindow : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        CoInitialize(nullptr);
        ASSERT_TRUE(ReachService());
        SetGroup(OtherGroup);
        Sim = new TerminalSimulator();
        ASSERT_TRUE(Sim->Start());
        for (int& device : Devices) {
            device = Sim->AddDevice(TerminalSimulator::TerminalSpec());
            SwitchOn(device);
        }
        Application->CreateForm(Form);
        ASSERT_NE(Form, nullptr);
        Form->Show();
        SetForegroundWindow(Form->GetHandle());
        ASSERT_TRUE(PumpUntil([] { return MainUi_Started() && !PanelWaiting_Visible(); }, 60000));
        ASSERT_FALSE(Application->GetTerminated()) << "no start step failed";
    }
    static void TearDownTestSuite()
    {
        if (Form) {
            Form->Close();
            delete Form;
            Form = nullptr;
        }
        delete Sim;
        Sim = nullptr;
        Service.Reset();
        CoUninitialize();
    }

    // Every test starts from the same session, whatever ran before it: the
    // first terminal plugged in and chosen, the second one out, the service
    // holding nothing, no edit, the Display page in English, the pointer off
    // the window (a tab shown under it where an earlier click left it shows hovered).
    void SetUp() override
    {
        MoveCursor(OffTheWindow);
        if (LedStrip_Editing)
            MainUi_EndEdit();
        if (IrelCom_Linked || IrelCom_Release.Running) {
            IrelCom_Release = { false, 0 };
            IrelCom_SetLinked(false);
        }
        if (Plugged[1]) {
            ASSERT_TRUE(Unplug(1, Plugged[0] ? 1 : 0));
        }
        if (!Plugged[0]) {
            ASSERT_TRUE(Plug(0, 1));
        }
        if (TerminalMenu_Selected() != 0)
            ClickOn(TerminalMenu_Tab(0));
        const LangCode* language = WinMsgList_GetCurrentCode();
        if (!language || std::string(language->Letters, 3) != "ENG") {
            ASSERT_TRUE(WinMsgList_SelectByCode("ENG"));
            MainPageList->UpdateTexts();
        }
        MenuButtons_Select(0);
        ASSERT_FALSE(FrameMessage->GetVisible())
            << "the session's start: " << Narrow(FrameMessage->TextLabel->GetCaption());
    }

    static bool ReachService()
    {
        HRESULT hr = CoCreateInstance(
            CLSID_IrelServiceStandin, nullptr, CLSCTX_LOCAL_SERVER, IID_PPV_ARGS(&Service));
        EXPECT_EQ(hr, S_OK) << ServiceStandin_ActivationFailure(hr);
        return SUCCEEDED(hr);
    }
    // The answer to the bridge's first query.
    static void SetGroup(const wchar_t* document)
    {
        BSTR text = SysAllocString(document);
        Service->SetGroupDocument(text);
        SysFreeString(text);
    }
    // An event of the service, delivered to this process's message loop.
    static void Raise(const wchar_t* document)
    {
        LONG before = 0;
        Service->EventsDone(&before);
        BSTR text = SysAllocString(document);
        ASSERT_EQ(Service->RaiseText(text), S_OK);
        SysFreeString(text);
        ASSERT_TRUE(PumpUntil(
            [&] {
                LONG done = 0;
                Service->EventsDone(&done);
                return done > before;
            },
            Long));
        Pump(100);
    }

    static void SwitchOn(int device)
    {
        AppSetupIni_CreateFolders();
        std::string section = DeviceManager_StripPathPrefix(Sim->InterfacePath(device).c_str());
        std::transform(
            section.begin(), section.end(), section.begin(), [](char c) { return char(toupper(c)); });
        WritePrivateProfileStringA(section.c_str(), "IsStart", "TRUE", AppSetupIni_GetMainIniPath().c_str());
    }
    // Plugged in, and powered up with every header off; the arrival comes at a later device tick.
    static bool PlugOnly(int device)
    {
        Plugged[device] = true;
        PoweredUpAt[device] = ReportCount(device);
        return Sim->Plug(Devices[device]);
    }
    static bool Plug(int device, int32_t terminals)
    {
        return PlugOnly(device)
            && PumpUntil([&] { return TerminalMenu_CountTerminals() == terminals; }, Long);
    }
    static bool Unplug(int device, int32_t terminals)
    {
        Plugged[device] = false;
        return Sim->Unplug(Devices[device])
            && PumpUntil([&] { return TerminalMenu_CountTerminals() == terminals; }, Long);
    }

    // What a terminal shows now, decoded from its power-up.
    static TerminalProtocolState Shown(int device)
    {
        return TerminalStream_Shown(Sim->ReportsOf(Devices[device]), PoweredUpAt[device]);
    }
    // What reached a terminal from report index from on.
    static TerminalSent SentSince(int device, size_t from)
    {
        return TerminalStream_SentSince(Sim->ReportsOf(Devices[device]), from, PoweredUpAt[device]);
    }
    static bool AllDirect(int device)
    {
        TerminalProtocolState s = Shown(device);
        return s.IsDirect(0) && s.IsDirect(1) && s.IsDirect(2) && s.IsDirect(3);
    }
    static size_t ReportCount(int device) { return Sim->ReportsOf(Devices[device]).size(); }
    // The Display page for the current terminal, set to monitor 1: its strip buttons show.
    static void ShowTheTerminalOnMonitorOne()
    {
        MenuButtons_Select(0);
        ASSERT_NE(CurrentTerminal, nullptr);
        IrelTerminal_SetMonitor(CurrentTerminal, 1);
        PageDisplay_RefreshTerminal();
    }

    static bool MessageShows(int32_t id)
    {
        return FrameMessage && FrameMessage->GetVisible() && FrameMessage->TextLabel->GetVisible()
            && FrameMessage->TextLabel->GetCaption() == WinMsgList_GetText(id);
    }
    static bool NoTabShown()
    {
        for (int32_t i = 0; i < 8; ++i)
            if (TerminalMenu_Tab(i)->GetVisible())
                return false;
        return true;
    }
    static void ClickOn(TclCustomControl* control)
    {
        ClickClient(Form->GetHandle(), control->GetLeft() + control->GetWidth() / 2,
            control->GetTop() + control->GetHeight() / 2);
        Pump(100);
    }
    static RECT WindowRect()
    {
        RECT r = {};
        GetWindowRect(Form->GetHandle(), &r);
        return r;
    }

    static TFormMain* Form;
    static TerminalSimulator* Sim;
    static int Devices[2];
    static bool Plugged[2];
    static size_t PoweredUpAt[2];
    static ComPtr<IServiceStandinControl> Service;
};

TFormMain* MainWindow::Form = nullptr;
TerminalSimulator* MainWindow::Sim = nullptr;
int MainWindow::Devices[2] = { -1, -1 };
bool MainWindow::Plugged[2] = { false, false };
size_t MainWindow::PoweredUpAt[2] = { 0, 0 };
ComPtr<IServiceStandinControl> MainWindow::Service;

TEST_F(MainWindow, WithoutATerminalTheMessageCoversThePageAndNoTabShows)
{
    ASSERT_TRUE(Unplug(0, 0));
    EXPECT_TRUE(MessageShows(20055)) << "shown: " << Narrow(FrameMessage->TextLabel->GetCaption());
    EXPECT_EQ(MainPageList->ModalDepth, 1) << "the message locks the page list once";
    EXPECT_TRUE(MainPopupMask_Visible());
    EXPECT_TRUE(NoTabShown());
    EXPECT_EQ(CurrentTerminal, nullptr);
    EXPECT_FALSE(FormMain_SaveButton()->GetEnabled());
    // Over the mask, less 150 pixels on each side; the text at 180, 335.
    EXPECT_EQ(FrameMessage->GetLeft(), 157);
    EXPECT_EQ(FrameMessage->GetTop(), 55);
    EXPECT_EQ(FrameMessage->GetWidth(), 605);
    EXPECT_EQ(FrameMessage->GetHeight(), 682);
    EXPECT_EQ(FrameMessage->TextLabel->GetLeft(), 180);
    EXPECT_EQ(FrameMessage->TextLabel->GetTop(), 335);
}

// Start step 85, every service text and every suspend refresh the tabs with
// no terminal: outside an edit that ends nothing, so no monitor is nudged
// (each nudge shows and closes a window on its monitor).
TEST_F(MainWindow, ARefreshWithoutATerminalOutsideAnEditOpensNoWindow)
{
    ASSERT_TRUE(Unplug(0, 0));
    ASSERT_EQ(TerminalMenu_CountTerminals(), 0);
    ASSERT_FALSE(LedStrip_Editing);
    TopLevelCreations::Count = 0;
    {
        TopLevelCreations watch;
        ASSERT_TRUE(watch.Watching()) << GetLastError();
        TerminalMenu_Refresh();
    }
    EXPECT_EQ(TopLevelCreations::Count, 0) << "windows made by the refresh";
    EXPECT_TRUE(MessageShows(20055));
    EXPECT_EQ(MainPageList->ModalDepth, 1);
}

// Whether the screen shows the message's white text where its label stands;
// callable from any thread.
bool MessageOnScreen(HWND form)
{
    const std::vector<uint32_t> pixels = ScreenPixels(ClientToScreenPoint(form, 180, 335), 600, 50);
    // The two lines of the message are thousands of white pixels; the page has a few hundred there.
    return std::count(pixels.begin(), pixels.end(), 0xFFFFFFu) > 1500;
}

// The removal notice as the system sends it to the form, while the device
// itself still takes what is written to it.
void SendRemoval(HWND form, const std::string& path)
{
    const size_t offset = offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name);
    std::vector<char> buffer(offset + (path.size() + 1) * sizeof(wchar_t), 0);
    auto* header = reinterpret_cast<DEV_BROADCAST_DEVICEINTERFACE_W*>(buffer.data());
    header->dbcc_size = DWORD(buffer.size());
    header->dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    for (size_t i = 0; i < path.size(); ++i)
        header->dbcc_name[i] = wchar_t(static_cast<unsigned char>(path[i]));
    SendMessageW(form, WM_DEVICECHANGE, DBT_DEVICEREMOVECOMPLETE, reinterpret_cast<LPARAM>(header));
}

// The leaving terminal's strips are sent dark before it is closed; on a
// device that no longer answers each of those sends waits for its write
// limit, so the message is on the screen before them, not after.
TEST_F(MainWindow, TheRemovalShowsTheMessageBeforeTheStripsGoDark)
{
    ShowTheTerminalOnMonitorOne();
    const HWND form = Form->GetHandle();
    ASSERT_TRUE(PumpUntil([&] { return !MessageOnScreen(form); }, Long))
        << "the page shown before the removal";
    std::mutex lock;
    std::vector<bool> shownAtReport;
    const int device = Devices[0];
    Sim->SetReportSink([&](const TerminalSimulator::Report& report) {
        if (report.Device != device)
            return;
        const bool shown = MessageOnScreen(form);
        std::lock_guard<std::mutex> hold(lock);
        shownAtReport.push_back(shown);
    });
    SendRemoval(form, Sim->InterfacePath(device));
    const bool removed = PumpUntil([] { return TerminalMenu_CountTerminals() == 0; }, Long);
    Pump(300);
    Sim->SetReportSink(nullptr);
    // The session's device is still plugged: gone from the simulator too, and plugged again by the next
    // SetUp.
    Plugged[0] = false;
    ASSERT_TRUE(Sim->Unplug(device));
    ASSERT_TRUE(removed) << "the removal handled at the device tick";
    EXPECT_TRUE(MessageOnScreen(form)) << "the message on the screen after the removal";
    std::lock_guard<std::mutex> hold(lock);
    ASSERT_GE(shownAtReport.size(), 2u) << "the strips sent dark on the removal";
    // The last reports are the dark ones of the removal, written from the main
    // thread, which waits in the next write while the simulator takes one.
    EXPECT_TRUE(shownAtReport[shownAtReport.size() - 2])
        << "the message on the screen while the strips were sent dark (" << shownAtReport.size()
        << " reports)";
}

// Two terminals plugged in together arrive at one device tick: the second
// one's open waits in its writes while the first one's arrival has already
// taken the message away, so the window shows the page by then.
TEST_F(MainWindow, AnArrivalShowsThePageBeforeTheNextTerminalIsOpened)
{
    ShowTheTerminalOnMonitorOne();
    const HWND form = Form->GetHandle();
    ASSERT_TRUE(Unplug(0, 0));
    ASSERT_TRUE(PumpUntil([&] { return MessageOnScreen(form); }, Long))
        << "the message shown without a terminal";
    std::mutex lock;
    std::vector<std::pair<int, bool>> shownAtReport; // device and whether the message was on the screen
    Sim->SetReportSink([&](const TerminalSimulator::Report& report) {
        const bool shown = MessageOnScreen(form);
        std::lock_guard<std::mutex> hold(lock);
        shownAtReport.emplace_back(report.Device, shown);
    });
    // Both before the device tick: the rescan finds them together.
    const bool plugged = PlugOnly(0) && PlugOnly(1);
    const bool arrived = PumpUntil([] { return TerminalMenu_CountTerminals() == 2; }, Long);
    Pump(300);
    Sim->SetReportSink(nullptr);
    ASSERT_TRUE(plugged && arrived) << "both terminals listed";
    std::lock_guard<std::mutex> hold(lock);
    ASSERT_FALSE(shownAtReport.empty()) << "the arrivals opened the terminals";
    // The arrivals run one after the other on the main thread: the device
    // first written to arrived first, and the other's reports all follow.
    const int first = shownAtReport.front().first;
    const auto second = std::find_if(shownAtReport.begin(), shownAtReport.end(),
        [&](const std::pair<int, bool>& r) { return r.first != first; });
    ASSERT_NE(second, shownAtReport.end()) << "the second terminal opened";
    EXPECT_TRUE(shownAtReport.front().second)
        << "the message still on the screen while the first terminal opened";
    EXPECT_FALSE(second->second) << "the page on the screen while the second terminal opened ("
                                 << (second - shownAtReport.begin()) << " reports before it)";
}

TEST_F(MainWindow, OneTerminalIsChosenWithoutATabAndTheMessageGoes)
{
    ASSERT_TRUE(Unplug(0, 0));
    ASSERT_TRUE(MessageShows(20055));
    ASSERT_TRUE(Plug(0, 1));
    EXPECT_NE(CurrentTerminal, nullptr);
    EXPECT_EQ(TerminalMenu_Selected(), 0);
    EXPECT_TRUE(NoTabShown()) << "a single terminal needs no tabs";
    EXPECT_FALSE(FrameMessage->GetVisible());
    EXPECT_EQ(MainPageList->ModalDepth, 0);
    EXPECT_FALSE(MainPopupMask_Visible());
}

TEST_F(MainWindow, FrameStandsAtItsPlaces)
{
    struct Place {
        const char* name;
        TclCustomControl* control;
        int left, top, width, height;
    };
    const Place places[] = {
        { "Settings", FormMain_SettingsButton(), 804, 6, 32, 18 },
        { "Minimize", FormMain_MinimizeButton(), 840, 6, 32, 18 },
        { "Close", FormMain_CloseButton(), 876, 6, 32, 18 },
        { "RESET", FormMain_ResetButton(), 597, 678, 140, 32 },
        { "SAVE", FormMain_SaveButton(), 749, 678, 140, 32 },
    };
    for (const Place& p : places) {
        ASSERT_NE(p.control, nullptr) << p.name;
        EXPECT_EQ(p.control->GetLeft(), p.left) << p.name;
        EXPECT_EQ(p.control->GetTop(), p.top) << p.name;
        EXPECT_EQ(p.control->GetWidth(), p.width) << p.name;
        EXPECT_EQ(p.control->GetHeight(), p.height) << p.name;
        EXPECT_TRUE(p.control->GetVisible()) << p.name;
    }
    const std::pair<TclCustomControl*, std::wstring> tips[]
        = { { FormMain_SettingsButton(), WinMsgList_GetText(20022) },
              { FormMain_MinimizeButton(), WinMsgList_GetText(20024) },
              { FormMain_CloseButton(), WinMsgList_GetText(20006) } };
    for (const auto& [button, tip] : tips)
        EXPECT_EQ(button->GetHint(), tip) << "the title button's text is its tooltip";

    // The tabs take their measured captions' widths, never below 160.
    TclMenuButton* display = MenuButtons_Tab(0);
    TclMenuButton* logo = MenuButtons_Tab(1);
    EXPECT_EQ(display->Caption->GetCaption(), WinMsgList_GetText(20030));
    EXPECT_EQ(logo->Caption->GetCaption(), WinMsgList_GetText(20051));
    EXPECT_EQ(display->GetLeft(), 24);
    EXPECT_EQ(display->GetTop(), 62);
    EXPECT_EQ(display->GetHeight(), 32);
    EXPECT_GE(display->GetWidth(), 160);
    EXPECT_EQ(logo->GetLeft(), display->GetLeft() + display->GetWidth() + 8);
    EXPECT_FALSE(display->GetEnabled()) << "the chosen tab is drawn disabled";
    EXPECT_EQ(display->Caption->GetFont()->GetColor(), TColor(0xCECECE));
    EXPECT_EQ(logo->Caption->GetFont()->GetColor(), TColor(0x808080));

    TRenderedImage shot;
    ASSERT_TRUE(RenderControlTree(Form, shot));
    ASSERT_EQ(shot.Width, 920);
    ASSERT_EQ(shot.Height, 743);
    // The grey rule, one pixel high from 24 to 895 at 92.
    for (int x : { 24, 300, 895 })
        EXPECT_EQ(shot.Pixel(x, 92), TColor(0x808080)) << "rule at " << x;
    EXPECT_NE(shot.Pixel(23, 92), TColor(0x808080));
    EXPECT_NE(shot.Pixel(896, 92), TColor(0x808080));
    // The underline, 4 pixels from 93, under the Display tab only.
    const int right = display->GetLeft() + display->GetWidth() - 1;
    for (int y : { 93, 96 }) {
        EXPECT_EQ(shot.Pixel(24, y), TColor(0x808080)) << y;
        EXPECT_EQ(shot.Pixel(right, y), TColor(0x808080)) << y;
        EXPECT_NE(shot.Pixel(logo->GetLeft() + 4, y), TColor(0x808080)) << y;
    }
    EXPECT_NE(shot.Pixel(100, 97), TColor(0x808080)) << "the underline is 4 pixels high";
    // The buttons show their pictures: the Close cross, RESET's red face.
    const TColor cross = shot.Pixel(876 + 12, 6 + 6);
    EXPECT_GT(GetRValue(cross), 0x60) << "Close shows its cross";
    const TColor face = shot.Pixel(597 + 10, 678 + 16);
    EXPECT_GT(GetRValue(face), 2 * GetGValue(face) + 0x20) << "RESET shows its red picture";
}

// The window's picture over the Settings button, as the form renders it.
std::vector<TColor> SettingsButtonPicture(TFormMain* form)
{
    std::vector<TColor> pixels;
    TRenderedImage shot;
    if (!RenderControlTree(form, shot))
        return pixels;
    const TclImageButton* button = FormMain_SettingsButton();
    for (int y = button->GetTop(); y < button->GetTop() + button->GetHeight(); ++y)
        for (int x = button->GetLeft(); x < button->GetLeft() + button->GetWidth(); ++x)
            pixels.push_back(shot.Pixel(x, y));
    return pixels;
}

TEST_F(MainWindow, TheSettingsButtonShowsPressedWhileTheSettingsAreOpen)
{
    TclImageButton* settings = FormMain_SettingsButton();
    MoveCursor(OffTheWindow);
    Pump(100);
    const std::vector<TColor> normal = SettingsButtonPicture(Form);
    ASSERT_FALSE(normal.empty());

    ClickOn(settings);
    ASSERT_TRUE(
        PumpUntil([] { return FrameSettings_IsOpen() && FrameSettings_Parts().Frame->GetVisible(); }, Long))
        << "a click on Settings opens the frame";
    MoveCursor(OffTheWindow);
    Pump(100);
    const std::vector<TColor> open = SettingsButtonPicture(Form);
    EXPECT_FALSE(settings->GetEnabled()) << "it ignores clicks";
    EXPECT_EQ(settings->CurrentImageId, 21421) << "its pressed picture";
    EXPECT_TRUE(open != normal) << "the window shows another picture while the frame is open";

    // The frame's Close button, as a user closes it.
    const TclFrameSettings* frame = FrameSettings_Parts().Frame;
    ClickClient(Form->GetHandle(), frame->GetLeft() + 320 + 16, frame->GetTop() + 4 + 9);
    ASSERT_TRUE(PumpUntil([] { return !FrameSettings_Parts().Frame->GetVisible(); }, Long))
        << "Close closes the frame";
    MoveCursor(OffTheWindow);
    Pump(100);
    EXPECT_TRUE(settings->GetEnabled());
    EXPECT_EQ(settings->CurrentImageId, 21418) << "its normal picture again";
    EXPECT_TRUE(SettingsButtonPicture(Form) == normal) << "the window shows the normal picture again";

    // What the window shows for the pressed button, taken apart from the frame.
    FormMain_SetSettingsPressed(true);
    Pump(50);
    EXPECT_TRUE(open == SettingsButtonPicture(Form)) << "the open frame's button shows the pressed picture";
    FormMain_SetSettingsPressed(false);
    Pump(50);
}

TEST_F(MainWindow, TheLogoTabSwitchesPagesAndTheUnderlineFollows)
{
    TclMenuButton* display = MenuButtons_Tab(0);
    TclMenuButton* logo = MenuButtons_Tab(1);
    ClickOn(logo);
    EXPECT_EQ(MainPageList->ActivePage, PageZepLogo);
    EXPECT_EQ(MenuButtons_Selected(), 1);
    EXPECT_FALSE(logo->GetEnabled());
    EXPECT_TRUE(display->GetEnabled());
    TShape* underline = MenuButtons_Underline();
    EXPECT_EQ(underline->GetLeft(), logo->GetLeft());
    EXPECT_EQ(underline->GetWidth(), logo->GetWidth());
    EXPECT_EQ(underline->GetTop(), 93);
    EXPECT_EQ(underline->GetHeight(), 4);

    ClickOn(logo);
    EXPECT_EQ(MainPageList->ActivePage, PageZepLogo) << "the chosen tab ignores clicks";
    ClickOn(display);
    EXPECT_EQ(MainPageList->ActivePage, PageDisplay);
    EXPECT_EQ(underline->GetLeft(), 24);
    EXPECT_EQ(underline->GetWidth(), display->GetWidth());
}

TEST_F(MainWindow, TheTopStripDragsTheWindowExceptOnTheTitleButtons)
{
    HWND window = Form->GetHandle();
    const RECT before = WindowRect();
    DragBetween(ClientToScreenPoint(window, 400, 30), ClientToScreenPoint(window, 460, 70));
    Pump(200);
    const RECT moved = WindowRect();
    EXPECT_EQ(moved.left - before.left, 60) << "dragged by the strip";
    EXPECT_EQ(moved.top - before.top, 40);

    DragBetween(ClientToScreenPoint(window, 820, 15), ClientToScreenPoint(window, 780, 45));
    Pump(200);
    const RECT still = WindowRect();
    EXPECT_EQ(still.left, moved.left) << "a drag that starts on a title button moves nothing";
    EXPECT_EQ(still.top, moved.top);
}

TEST_F(MainWindow, AnyResizeEndsAtTheOneClientSize)
{
    const RECT r = WindowRect();
    SetWindowPos(Form->GetHandle(), nullptr, r.left, r.top, 600, 400, SWP_NOZORDER | SWP_NOACTIVATE);
    Pump(200);
    RECT client = {};
    GetClientRect(Form->GetHandle(), &client);
    EXPECT_EQ(client.right, 920);
    EXPECT_EQ(client.bottom, 743);
}

TEST_F(MainWindow, TwoTerminalsShowNumberedTabsSideBySide)
{
    ASSERT_TRUE(Plug(1, 2));
    TclTerminalButton* first = TerminalMenu_Tab(0);
    TclTerminalButton* second = TerminalMenu_Tab(1);
    ASSERT_TRUE(first->GetVisible());
    ASSERT_TRUE(second->GetVisible());
    for (int32_t i = 2; i < 8; ++i)
        EXPECT_FALSE(TerminalMenu_Tab(i)->GetVisible()) << "free tab " << i;
    EXPECT_EQ(first->Caption->GetCaption(), L"Terminal1");
    EXPECT_EQ(second->Caption->GetCaption(), L"Terminal2");
    EXPECT_EQ(first->GetLeft(), 24);
    EXPECT_EQ(first->GetTop(), 117);
    EXPECT_GE(first->GetWidth(), 120);
    EXPECT_EQ(second->GetLeft(), first->GetLeft() + first->GetWidth()) << "no gap between tabs";
    EXPECT_EQ(CurrentTerminal, first->Terminal) << "the first one stays chosen";
    EXPECT_EQ(first->Caption->GetFont()->GetColor(), TColor(0x2C0ACF));
    EXPECT_EQ(second->Caption->GetFont()->GetColor(), TColor(0x808080));

    ClickOn(second);
    EXPECT_EQ(TerminalMenu_Selected(), 1);
    EXPECT_EQ(CurrentTerminal, second->Terminal);
    EXPECT_EQ(second->Caption->GetFont()->GetColor(), TColor(0x2C0ACF));
    EXPECT_EQ(first->Caption->GetFont()->GetColor(), TColor(0x808080));

    // The chosen one goes: the other is chosen, and alone it needs no tabs.
    ASSERT_TRUE(Unplug(1, 1));
    EXPECT_EQ(TerminalMenu_Selected(), 0);
    EXPECT_EQ(CurrentTerminal, first->Terminal);
    EXPECT_NE(CurrentTerminal, nullptr);
    EXPECT_TRUE(NoTabShown());
}

TEST_F(MainWindow, AClickOnTheBackgroundClosesTheStripsDropDown)
{
    DisplayPageAtExit restore;
    ASSERT_NO_FATAL_FAILURE(ShowTheTerminalOnMonitorOne());
    auto* top = static_cast<TclStripButton*>(PageDisplay_State()->Strips.StripButtons.Controls[1]);
    ASSERT_TRUE(top->GetVisible());
    top->OpenDropDown();
    ASSERT_TRUE(PageDisplay_State()->Strips.HeaderList->GetVisible());
    // Left of RESET, below the page's controls: only the background is there.
    ClickClient(Form->GetHandle(), 300, 700);
    EXPECT_FALSE(top->DropDownOpen);
    EXPECT_FALSE(PageDisplay_State()->Strips.HeaderList->GetVisible());
}

TEST_F(MainWindow, ServiceTextsForTheSameTerminalKeepTheStripSelection)
{
    DisplayPageAtExit restore;
    ASSERT_NO_FATAL_FAILURE(ShowTheTerminalOnMonitorOne());
    MainUi_BeginEdit();
    PageDisplay_SelectStrip(1);
    ASSERT_EQ(PageDisplay_SelectedStrip(), 1);
    // The release's countdown ends in a refresh; the terminal and its tab stay the same.
    Raise(TerminalReleased);
    ASSERT_TRUE(PumpUntil([] { return !IrelCom_Release.Running; }, Long));
    EXPECT_EQ(PageDisplay_SelectedStrip(), 1)
        << "the page was drawn again and the user's selection on it lost";
    // Another terminal chosen does draw the page again.
    ASSERT_TRUE(Plug(1, 2));
    ClickOn(TerminalMenu_Tab(1));
    EXPECT_EQ(PageDisplay_SelectedStrip(), -1) << "choosing another terminal draws the page for it";
    ASSERT_TRUE(Unplug(1, 1));
    MainUi_EndEdit();
}

TEST_F(MainWindow, TheServiceTakesTheTerminalAndGivesItBackAfterTheCountdown)
{
    ASSERT_EQ(TerminalMenu_CountTerminals(), 1);
    ASSERT_TRUE(PumpUntil([] { return AllDirect(0); }, Long)) << "the switched-on terminal is open";
    // The bridge started again finds the terminal in one of the service's groups.
    IrelCom_Stop();
    SetGroup(HoldingGroup);
    ASSERT_TRUE(IrelCom_Start());
    SetGroup(OtherGroup);
    ASSERT_TRUE(PumpUntil([] { return IrelCom_Linked; }, Long)) << "the group text arrived";
    EXPECT_TRUE(MessageShows(20056)) << "shown: " << Narrow(FrameMessage->TextLabel->GetCaption());
    EXPECT_EQ(MainPageList->ModalDepth, 1);
    EXPECT_NE(CurrentTerminal, nullptr) << "the terminal stays chosen under the message";
    Pump(500);
    // Counted at flushes: a report written before either count is in it.
    ASSERT_TRUE(Sim->Flush());
    const size_t held = ReportCount(0);
    Pump(1000);
    ASSERT_TRUE(Sim->Flush());
    EXPECT_EQ(ReportCount(0), held) << "nothing reaches the terminal while the service holds it";

    Raise(TerminalReleased);
    EXPECT_TRUE(MessageShows(20056)) << "the release takes effect after the countdown only";
    EXPECT_TRUE(PumpUntil([] { return !FrameMessage->GetVisible(); }, Long)) << "the message went";
    EXPECT_FALSE(IrelCom_Linked);
    EXPECT_EQ(MainPageList->ModalDepth, 0);
    EXPECT_TRUE(PumpUntil([&] { return SentSince(0, held).Reopened(); }, Long))
        << "the terminal is opened again";
}

// The release opens the terminal again, which resets its headers: in an
// edit the header under edit is lit white again.
TEST_F(MainWindow, AServiceReleaseDuringAnEditLightsTheHeaderUnderEditAgain)
{
    DisplayPageAtExit restore;
    ASSERT_NO_FATAL_FAILURE(ShowTheTerminalOnMonitorOne());
    MainUi_BeginEdit();
    const size_t editAt = ReportCount(0);
    PageDisplay_SelectStrip(1);
    const int header = PageDisplay_StripButton(1)->Header;
    // Lit by colours sent from report index from on.
    auto litSince = [&](size_t from) {
        if (SentSince(0, from).Runs[header] == 0)
            return false;
        for (uint32_t c : Shown(0).Leds(header, 15))
            if (!c)
                return false;
        return true;
    };
    ASSERT_TRUE(PumpUntil([&] { return litSince(editAt); }, Long)) << Shown(0).Describe();

    Raise(TerminalHeld);
    ASSERT_TRUE(IrelCom_Linked);
    // The release's reports start with the headers' resets, which darken them:
    // the white must be sent again after them.
    const size_t releasedAt = ReportCount(0);
    Raise(TerminalReleased);
    ASSERT_TRUE(PumpUntil([] { return !IrelCom_Linked && !IrelCom_Release.Running; }, Long));
    EXPECT_EQ(PageDisplay_SelectedStrip(), 1) << "the editor keeps its header";
    EXPECT_TRUE(PumpUntil([&] { return litSince(releasedAt); }, 5000))
        << "the header under edit is white again: " << Shown(0).Describe();
    MainUi_EndEdit();
}

TEST_F(MainWindow, NoTerminalThenAHeldOneSwitchesTheMessageUnderOneLock)
{
    Raise(TerminalHeld);
    ASSERT_TRUE(IrelCom_Linked);
    ASSERT_TRUE(Unplug(0, 0));
    EXPECT_TRUE(MessageShows(20055)) << "without a terminal, the service's message is not the one shown";
    EXPECT_EQ(MainPageList->ModalDepth, 1);
    ASSERT_TRUE(Plug(0, 1));
    EXPECT_TRUE(MessageShows(20056));
    EXPECT_EQ(MainPageList->ModalDepth, 1) << "one message after the other keeps a single lock";
    IrelCom_SetLinked(false);
    EXPECT_FALSE(FrameMessage->GetVisible());
    EXPECT_EQ(MainPageList->ModalDepth, 0) << "hiding it once unlocks the page";
}

TEST_F(MainWindow, UnpluggingTheLastTerminalDuringAnEditEndsTheEdit)
{
    ASSERT_EQ(TerminalMenu_CountTerminals(), 1);
    MainUi_BeginEdit();
    ASSERT_TRUE(FormMain_SaveButton()->GetEnabled());
    ASSERT_TRUE(LedStrip_Editing);
    ASSERT_TRUE(Unplug(0, 0));
    EXPECT_FALSE(FormMain_SaveButton()->GetEnabled()) << "SAVE disabled";
    EXPECT_FALSE(LedStrip_Editing) << "the edit ended";
    EXPECT_TRUE(MessageShows(20055));
    EXPECT_EQ(CurrentTerminal, nullptr);
}

TEST_F(MainWindow, ALanguageChangeReTextsTheShownMessageAndTheTabs)
{
    ASSERT_TRUE(Unplug(0, 0));
    ASSERT_TRUE(MessageShows(20055));
    const std::wstring english = FrameMessage->TextLabel->GetCaption();
    ASSERT_TRUE(WinMsgList_SelectByCode("DEU"));
    MainPageList->UpdateTexts();
    EXPECT_TRUE(MessageShows(20055)) << "shown: " << Narrow(FrameMessage->TextLabel->GetCaption());
    EXPECT_NE(FrameMessage->TextLabel->GetCaption(), english) << "the message follows the language";
    EXPECT_EQ(MainPageList->ModalDepth, 1) << "re-texting does not lock again";
    TclMenuButton* display = MenuButtons_Tab(0);
    TclMenuButton* logo = MenuButtons_Tab(1);
    EXPECT_EQ(display->Caption->GetCaption(), WinMsgList_GetText(20030));
    EXPECT_EQ(logo->GetLeft(), display->GetLeft() + display->GetWidth() + 8)
        << "the logo tab moves with the first";
    EXPECT_EQ(MenuButtons_Underline()->GetWidth(), display->GetWidth()) << "the underline keeps to its tab";
    EXPECT_EQ(TerminalMenu_Tab(1)->Caption->GetCaption(), SysUtil_FormatTextW(WinMsgList_GetText(20041), 2));
    ASSERT_TRUE(WinMsgList_SelectByCode("ENG"));
    MainPageList->UpdateTexts();
    EXPECT_EQ(FrameMessage->TextLabel->GetCaption(), english);
}

} // namespace
