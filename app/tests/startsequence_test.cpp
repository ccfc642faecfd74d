// The start sequence in this process: the main form built, its waiting panel
// counting up while the steps run, and the program running at the end.
#include "clmainpagelist.h"
#include "frmmain.h"
#include "mainuifun.h"
#include "panelwaitingutil.h"
#include "resetsaveutil.h"
#include "titlebuttonsutil.h"

#include "appsetupiniutil.h"
#include "imagebuttons.h"

#include "timers.h"
#include "uitestutil.h"

#include <gtest/gtest.h>

#include <iterator>

#include <string>
#include <vector>

namespace {

// The middle of a control, on the screen.
POINT CentreOf(TControl* control)
{
    return control->ClientToScreen(POINT { control->GetWidth() / 2, control->GetHeight() / 2 });
}

// Notes every percentage the panel's label shows, as often as messages pass;
// once RESET and the title buttons exist under the panel, clicks them with
// the real mouse, one click per tick, while the steps go on.
struct PanelRecorder {
    void OnTick(TObject*)
    {
        std::wstring text = PanelWaiting_ShownText();
        if (!text.empty() && (Seen.empty() || Seen.back() != text))
            Seen.push_back(text);
        ClickUnderThePanel();
    }
    void ClickUnderThePanel()
    {
        TControl* targets[] = { FormMain_ResetButton(), FormMain_MinimizeButton() };
        if (Clicks >= 2 * int(std::size(targets)) || !PanelWaiting_Visible() || MainUi_Started())
            return;
        TControl* target = targets[Clicks % std::size(targets)];
        if (!target || !target->GetVisible())
            return;
        RawClickAt(CentreOf(target));
        ++Clicks;
    }
    std::vector<std::wstring> Seen;
    int Clicks = 0;
};

TEST(StartSequence, CountsUpThroughTheStepsAndEndsRunning)
{
    // What a RESET clicked during the start would delete.
    AppSetupIni_CreateFolders();
    const std::string terminalIni = AppSetupIni_GetTerminalIniPath();
    ASSERT_TRUE(WritePrivateProfileStringA("A TERMINAL", "LedCount1", "40", terminalIni.c_str()));
    PanelRecorder recorder;
    TTimer timer(nullptr);
    timer.SetInterval(10);
    timer.SetOnTimer(MakeEvent<&PanelRecorder::OnTick>(&recorder));
    timer.SetEnabled(true);

    TFormMain* form = nullptr;
    Application->CreateForm(form);
    ASSERT_NE(MainPageList, nullptr);
    EXPECT_TRUE(PanelWaiting_Visible()) << "the panel covers the window before the start";
    // The first activation runs the whole sequence.
    form->Show();
    SetForegroundWindow(form->GetHandle());
    ASSERT_TRUE(PumpUntil([] { return MainUi_Started(); }, 60000)) << "the start reached 95";
    Pump(300);
    EXPECT_FALSE(PanelWaiting_Visible()) << "hidden at 100";
    EXPECT_FALSE(Application->GetTerminated()) << "no step failed";
    EXPECT_EQ(form->GetClientWidth(), 920);
    EXPECT_EQ(form->GetClientHeight(), 743);
    // Nothing clicked during the start did anything.
    EXPECT_GE(recorder.Clicks, 2) << "RESET and Minimize were clicked under the panel";
    EXPECT_NE(GetFileAttributesA(terminalIni.c_str()), INVALID_FILE_ATTRIBUTES)
        << "RESET deleted Terminal.ini";
    EXPECT_FALSE(IsIconic(Application->GetHandle()) || IsIconic(form->GetHandle()))
        << "Minimize minimised the window";

    const std::vector<std::wstring> steps = { L"10", L"15", L"20", L"25", L"35", L"40", L"50", L"60", L"70",
        L"75", L"80", L"85", L"90", L"95", L"100" };
    std::string seen;
    for (const std::wstring& shown : recorder.Seen)
        seen += std::string(shown.begin(), shown.end()) + " ";
    // The label shows the progress at the panel's 100 ms tick, so quick steps
    // pass unseen; but the sequence runs for seconds through several steps that
    // outlast a tick (measured: 35, 50, 85, 90 and 95 shown), so a label that
    // counts up shows more than one of them.
    ASSERT_GE(recorder.Seen.size(), 2u) << "the label did not count up: " << seen;
    size_t next = 0;
    for (const std::wstring& shown : recorder.Seen) {
        while (next < steps.size() && steps[next] != shown)
            ++next;
        ASSERT_LT(next, steps.size()) << "shown out of order or not a step: " << seen;
    }

    // A resize is taken back to the window's one size.
    form->SetClientWidth(700);
    Pump(50);
    EXPECT_EQ(form->GetClientWidth(), 920);

    timer.SetEnabled(false);
    form->Close();
    delete form;
    EXPECT_EQ(MainPageList, nullptr);
}

} // namespace
