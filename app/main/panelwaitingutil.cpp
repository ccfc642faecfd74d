/*
 * Shows a full-window waiting overlay made of a stretched background picture, a spinner image and
 * a percent label over the spinner, all driven by a 100 ms timer. PanelWaiting_Create builds the
 * parts hidden in one file-level record, which it resets first. PanelWaiting_Show resets the
 * counters, shows the parts and attaches the page list's waiting-timer handler. Each tick advances
 * the spinner and updates the label when the stored progress has changed. PanelWaiting_SetProgress
 * only stores the value. PanelWaiting_Hide detaches and stops the timer and hides the parts.
 */
#include "panelwaitingutil.h"

#include "application.h"
#include "bcimageutil.h"
#include "clmainpagelist.h"
#include "imagecontrol.h"
#include "labelcontrol.h"
#include "maincomponentutil.h"
#include "timers.h"

#include <new>

namespace {

constexpr int BackgroundPicture = 21440;
constexpr int BackgroundWidth = 920;
constexpr int BackgroundHeight = 743;
constexpr int SpinnerFirstPicture = 21441;
constexpr int SpinnerLastPicture = 21452;
// Equals the number of ids from SpinnerFirstPicture through SpinnerLastPicture: 21452 - 21441 + 1
// = 12.
constexpr int SpinnerPictures = 12;
constexpr int SpinnerLeft = 430;
constexpr int SpinnerTop = 341;
// The label is a square at the spinner's left and top, so the percent is drawn over it.
constexpr int LabelSize = 60;
constexpr int LabelFontHeight = 24;
constexpr unsigned TimerInterval = 100;

struct WaitingPanelRecord {
    TTimer* Timer = nullptr;
    TImage* Background = nullptr;
    TImage* Spinner = nullptr;
    TLabel* Percent = nullptr;
    uint32_t FrameCounter = 0;
    int32_t ShownPercent = 0;
    int32_t Progress = 0;
    // The tick lets messages through; a tick inside it would recurse.
    bool InTick = false;
};

WaitingPanelRecord Panel;

bool Exists()
{
    // Every public call that touches the parts checks this first; a Create that failed part-way
    // leaves it false.
    return Panel.Timer && Panel.Background && Panel.Spinner && Panel.Percent;
}

void BringPartsToFront()
{
    Panel.Background->BringToFront();
    Panel.Spinner->BringToFront();
    Panel.Percent->BringToFront();
}

void SetPartsVisible(bool visible)
{
    Panel.Background->SetVisible(visible);
    Panel.Spinner->SetVisible(visible);
    Panel.Percent->SetVisible(visible);
}

TLabel* NewPercentLabel(TForm* form)
{
    TLabel* label = new (std::nothrow) TLabel(form);
    if (!label)
        return nullptr;
    label->SetParent(form);
    label->SetAutoSize(false);
    label->SetBounds(SpinnerLeft, SpinnerTop, LabelSize, LabelSize);
    label->SetTransparent(true);
    label->GetFont()->SetColor(clWhite);
    label->GetFont()->SetHeight(LabelFontHeight);
    label->GetFont()->SetStyle(fsBold);
    label->SetAlignment(taCenter);
    label->SetLayout(tlCenter);
    label->SetCaption(L"");
    label->Hide();
    return label;
}

} // namespace

int PanelWaiting_SpinnerPicture(uint32_t frameCounter)
{
    // Counter 1 gives 21440 + 1 = 21441, the first picture, and counter 11 gives 21451. Counter 12
    // has remainder 0 and gives 21452, the last picture, so the spinner walks first to last and
    // starts again.
    uint32_t remainder = frameCounter % SpinnerPictures;
    return remainder == 0 ? SpinnerLastPicture : BackgroundPicture + int(remainder);
}

std::wstring PanelWaiting_PercentText(int32_t percent)
{
    // Zero shows an empty label rather than "0"; for example, 45 gives "45".
    return percent == 0 ? std::wstring() : std::to_wstring(percent);
}

bool PanelWaiting_Create(TForm* form)
{
    Panel = WaitingPanelRecord();
    Panel.Timer = new (std::nothrow) TTimer(form);
    if (!Panel.Timer)
        return false;
    Panel.Timer->SetEnabled(false);
    Panel.Timer->SetInterval(TimerInterval);
    Panel.Background = MainComponent_NewHiddenImage(form, BackgroundPicture);
    Panel.Spinner = MainComponent_NewHiddenImage(form, SpinnerFirstPicture);
    Panel.Percent = NewPercentLabel(form);
    if (!Exists())
        return false;
    Panel.Background->SetAutoSize(false);
    Panel.Background->SetStretch(true);
    Panel.Background->SetBounds(0, 0, BackgroundWidth, BackgroundHeight);
    Panel.Spinner->SetLeft(SpinnerLeft);
    Panel.Spinner->SetTop(SpinnerTop);
    return true;
}

void PanelWaiting_Show()
{
    if (!Exists())
        return;
    Panel.Percent->SetCaption(L"");
    SetPartsVisible(true);
    // Zero matches the empty caption set above, so PanelWaiting_ShowPercent redraws only once
    // progress moves off zero.
    Panel.ShownPercent = 0;
    Panel.Progress = 0;
    // The first tick raises the counter to 1, which loads SpinnerFirstPicture, the picture Create
    // loaded.
    Panel.FrameCounter = 0;
    BringPartsToFront();
    Panel.Timer->SetOnTimer(MakeEvent<&clMainPageList::OnWaitingTimer>(MainPageList));
    Panel.Timer->SetEnabled(true);
    Application->ProcessMessages();
}

void PanelWaiting_OnTimer()
{
    if (!Exists() || Panel.InTick)
        return;
    Panel.InTick = true;
    // Messages are pumped before the frame advances; the InTick flag turns away any tick that this
    // pump delivers.
    Application->ProcessMessages();
    ++Panel.FrameCounter;
    BcImage_LoadPngResource(Panel.Spinner, PanelWaiting_SpinnerPicture(Panel.FrameCounter));
    PanelWaiting_ShowPercent();
    Panel.InTick = false;
}

void PanelWaiting_ShowPercent()
{
    // An unchanged value skips the reorder, the caption and the message pump.
    if (Panel.ShownPercent == Panel.Progress)
        return;
    BringPartsToFront();
    Panel.ShownPercent = Panel.Progress;
    Panel.Percent->SetCaption(PanelWaiting_PercentText(Panel.Progress));
    Application->ProcessMessages();
}

void PanelWaiting_SetProgress(int32_t percent)
{
    // The label follows at the next tick's PanelWaiting_ShowPercent.
    Panel.Progress = percent;
    Application->ProcessMessages();
}

void PanelWaiting_Hide()
{
    if (!Exists())
        return;
    // The handler is detached before the timer stops, so a tick already queued finds no handler.
    Panel.Timer->SetOnTimer(TNotifyEvent());
    Panel.Timer->SetEnabled(false);
    SetPartsVisible(false);
    Application->ProcessMessages();
}

TImage* PanelWaiting_Spinner()
{
    return Panel.Spinner;
}

std::wstring PanelWaiting_ShownText()
{
    return Panel.Percent ? Panel.Percent->GetCaption() : std::wstring();
}

bool PanelWaiting_Visible()
{
    // The background's visibility stands for the whole overlay's visibility, because the parts are
    // always shown and hidden together.
    return Panel.Background && Panel.Background->GetVisible();
}
