// The start sequence in this process: the main form built, its waiting panel
// counting up while the steps run, and the program running at the end.
#include "clmainpagelist.h"
#include "frmmain.h"
#include "mainuifun.h"
#include "panelwaitingutil.h"

#include "timers.h"
#include "uitestutil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Notes every percentage the panel's label shows, as often as messages pass.
struct PanelRecorder {
    void OnTick(TObject*)
    {
        std::wstring text = PanelWaiting_ShownText();
        if (!text.empty() && (Seen.empty() || Seen.back() != text))
            Seen.push_back(text);
    }
    std::vector<std::wstring> Seen;
};

TEST(StartSequence, CountsUpThroughTheStepsAndEndsRunning)
{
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

    const std::vector<std::wstring> steps = {L"10", L"15", L"20", L"25", L"35", L"40", L"50", L"60",
                                             L"70", L"75", L"80", L"85", L"90", L"95", L"100"};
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
