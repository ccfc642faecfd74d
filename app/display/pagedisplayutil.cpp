/*
 * Builds, shows, hides and drives the Display page's controls: the LED switch, the monitor views,
 * the ratio row, the brightness slider, the strip buttons with their header editor, and the
 * divider. PageDisplay_CreateOn makes them once on the main form into one DisplayPageState kept in
 * file state, and the entry points that test State return early while it is null. Show binds the
 * views to the kernel's monitors and lays them out, and Hide unbinds them and hides everything
 * again. A low-level keyboard hook on its own thread raises an atomic flag for Ctrl+PrintScreen,
 * and the main thread polls that flag to press the Auto ratio button.
 */
#include "pagedisplayutil.h"

#include "application.h"
#include "checkbuttons.h"
#include "clpagedisplay.h"
#include "displaylayoututil.h"
#include "displayratioutil.h"
#include "imagebuttons.h"
#include "irelterminallist.h"
#include "labelcontrol.h"
#include "ledcolorutil.h"
#include "ledmonitor.h"
#include "ledstripcontroller.h"
#include "ledstripkernelfun.h"
#include "maincomponentutil.h"
#include "mainwindowcalls.h"
#include "pagedisplayautoutil.h"
#include "pagedisplaybrightnessutil.h"
#include "scopedwin.h"
#include "tclkovaslider.h"
#include "tclmonitorpanel.h"
#include "tclratiobutton.h"
#include "winmsgdialogfun.h"
#include "winmsglistutil.h"

#include <atomic>
#include <new>

namespace {

// LED sync switch.
constexpr int kSwitchOffBase = 21510;
constexpr int kSwitchOnBase = 21514;
constexpr int kSwitchLeft = 788;
constexpr int kSwitchTop = 108;
constexpr int kSwitchWidth = 103;
constexpr int kSwitchHeight = 26;

// Divider the previews centre on.
constexpr int kDividerImage = 21522;
constexpr int kDividerLeft = 21;
constexpr int kDividerTop = 454;
constexpr int kDividerWidth = 868;
constexpr int kDividerHeight = 3;

// Ratio row and its label.
constexpr int kRatioLabelLeft = 356;
constexpr int kRatioLabelTop = 364;
constexpr int kRatioWidth = 50;
constexpr int kRatioHeight = 22;
constexpr int kRatioFontHeight = -13;
constexpr const wchar_t* kRatioFont = L"Arial";
constexpr const wchar_t* kAutoHint = L"Ctrl-PrintScreen";
constexpr int32_t kRatioLabelText = 20031;

// Brightness.
constexpr int kBrightnessLabelLeft = 32;
constexpr int kBrightnessLabelTop = 364;
constexpr int kBrightnessScaleImage = 21531;
constexpr int kBrightnessScaleLeft = 56;
constexpr int kBrightnessScaleTop = 393;
constexpr int kSliderLeft = 61;
constexpr int kSliderTop = 393;
constexpr int kSliderWidth = 202;
constexpr int kSliderHeight = 12;
constexpr int32_t kSliderMin = 10;
constexpr int32_t kSliderMax = 100;
constexpr int32_t kBrightnessLabelText = 20052;

constexpr int kLabelFontHeight = -13;

// Null until PageDisplay_CreateOn succeeds, and null again after a failed creation.
DisplayPageState* State = nullptr;
// The form the page's controls were made on.
TForm* PageForm = nullptr;

// The key flags belong to the hook's thread; the request passes to the main
// thread.
struct KeyboardHookState {
    HHOOK Hook = nullptr;
    bool LeftCtrlDown = false;
    bool RightCtrlDown = false;
    bool PrintScreenDown = false;
    // Atomic because the hook thread sets it and the main thread reads and clears it.
    std::atomic<bool> AutoRatioRequest { false };
    // Touched only on the main thread, by the poll and its counter query.
    unsigned Served = 0;
};

KeyboardHookState Keys;

} // namespace

namespace {

// Lets the class library run what the last step left pending.
void Settle()
{
    Application->ProcessMessages();
}

// Both switch buttons share these bounds; DrawSwitch shows at most one of them.
TclImageButton* NewSwitchButton(TForm* form, int base, const TNotifyEvent& onClick)
{
    TclImageButton* button = MainComponent_NewImageButton(form, base);
    if (!button)
        return nullptr;
    button->SetVisible(false);
    button->SetWidth(kSwitchWidth);
    button->SetHeight(kSwitchHeight);
    button->SetLeft(kSwitchLeft);
    button->SetTop(kSwitchTop);
    button->SetEnabled(true);
    button->SetOnClick(onClick);
    return button;
}

bool CreateSwitch(DisplayPageState& s, TForm* form, clPageDisplay* page)
{
    // The Off picture is what DrawSwitch shows while the terminal is stopped, so its click goes to
    // the handler for switching on, and the On picture's click goes to the handler for switching
    // off.
    s.OffButton = NewSwitchButton(form, kSwitchOffBase, MakeEvent<&clPageDisplay::OnLedOnClick>(page));
    if (!s.OffButton)
        return false;
    s.OnButton = NewSwitchButton(form, kSwitchOnBase, MakeEvent<&clPageDisplay::OnLedOffClick>(page));
    return s.OnButton != nullptr;
}

bool CreateViews(DisplayPageState& s, TForm* form, clPageDisplay* page)
{
    // Stops at the first view that cannot be made; the views made before it stay with the form.
    for (MonitorView& view : s.Views) {
        if (!MonitorView_Create(view, form, MakeEvent<&clPageDisplay::OnMonitorPanelClick>(page),
                MakeEvent<&clPageDisplay::OnMonitorCheckClick>(page)))
            return false;
    }
    return true;
}

TLabel* NewPageLabel(TForm* form, int left, int top)
{
    TLabel* label = MonitorView_NewLabel(form, clWhite, kLabelFontHeight);
    if (!label)
        return nullptr;
    label->SetLeft(left);
    label->SetTop(top);
    return label;
}

TclRatioButton* NewRatioButton(TForm* form, int index, const TNotifyEvent& onClick)
{
    const DisplayRatio* ratio = DisplayRatio_Get(index);
    auto* button = new (std::nothrow) TclRatioButton(form);
    if (!button)
        return nullptr;
    button->NormalColor = kRatioNormalColor;
    button->DisabledColor = kRatioDisabledColor;
    button->HoverColor = kRatioHoverColor;
    // On failure the button is deleted here, before it has been given a parent.
    if (!button->CreateParts()) {
        delete button;
        return nullptr;
    }
    button->SetParent(form);
    button->SetVisible(false);
    button->SetWidth(kRatioWidth);
    button->SetHeight(kRatioHeight);
    button->SetTop(kRatioRowTop);
    button->SetFontName(kRatioFont);
    button->SetFontCharset(DEFAULT_CHARSET);
    button->SetFontHeight(kRatioFontHeight);
    button->SetCaptionMinWidth(kRatioWidth);
    // The index comes from CreateRatioRow's loop, so it stays within 0..kRatioCount-1.
    button->RatioWidth = ratio->Width;
    button->RatioHeight = ratio->Height;
    if (ratio->Caption)
        button->SetCaption(ratio->Caption);
    // Only Auto carries the hint, which names the key combination the hook watches.
    if (index == kRatioAuto) {
        button->SetHint(kAutoHint);
        button->SetShowHint(true);
    }
    button->SetEnabled(true);
    button->SetOnClick(onClick);
    return button;
}

bool CreateRatioRow(DisplayPageState& s, TForm* form, clPageDisplay* page)
{
    s.RatioLabel = NewPageLabel(form, kRatioLabelLeft, kRatioLabelTop);
    if (!s.RatioLabel || !Buttons_InitGroup(s.RatioButtons, kRatioCount))
        return false;
    for (int i = 0; i < kRatioCount; ++i) {
        TclRatioButton* button = NewRatioButton(form, i, MakeEvent<&clPageDisplay::OnRatioButtonClick>(page));
        if (!button)
            return false;
        s.RatioButtons.Controls[size_t(i)] = button;
    }
    // Only the first button gets a left before Buttons_LayoutRow arranges the row.
    s.RatioButtons.Controls[0]->SetLeft(kRatioRowLeft);
    Buttons_LayoutRow(s.RatioButtons);
    // Full screen is the ratio selected when the page is first made.
    PageDisplay_SelectFullScreen();
    return true;
}

bool CreateBrightness(DisplayPageState& s, TForm* form)
{
    s.BrightnessLabel = NewPageLabel(form, kBrightnessLabelLeft, kBrightnessLabelTop);
    if (!s.BrightnessLabel)
        return false;
    s.BrightnessScale = MainComponent_NewHiddenImage(form, kBrightnessScaleImage);
    if (!s.BrightnessScale)
        return false;
    s.BrightnessScale->SetLeft(kBrightnessScaleLeft);
    s.BrightnessScale->SetTop(kBrightnessScaleTop);
    auto* slider = new (std::nothrow) TclKovaSlider(form);
    if (!slider)
        return false;
    // The form owns the slider from here on, also when its parts fail.
    s.BrightnessSlider = slider;
    // A failed CreateParts leaves the slider recorded in the state but without a parent.
    if (!slider->CreateParts())
        return false;
    slider->SetParent(form);
    slider->SetVisible(false);
    slider->SetColor(clBlack);
    slider->Max = kSliderMax;
    slider->Min = kSliderMin;
    slider->SetBounds(kSliderLeft, kSliderTop, kSliderWidth, kSliderHeight);
    slider->SetEnabled(true);
    return true;
}

bool CreateDivider(DisplayPageState& s, TForm* form)
{
    s.Divider = MainComponent_NewHiddenImage(form, kDividerImage);
    if (!s.Divider)
        return false;
    s.Divider->SetAutoSize(false);
    s.Divider->SetStretch(true);
    s.Divider->SetBounds(kDividerLeft, kDividerTop, kDividerWidth, kDividerHeight);
    return true;
}

// Settle runs between the steps so pending messages are processed. The strips' context is bound
// before PageDisplay_CreateStrips because the strip makers work on the bound context.
bool CreateControls(DisplayPageState& s, TForm* form, clPageDisplay* page)
{
    Settle();
    if (!CreateSwitch(s, form, page))
        return false;
    Settle();
    if (!CreateViews(s, form, page))
        return false;
    Settle();
    if (!CreateRatioRow(s, form, page))
        return false;
    Settle();
    // A hook that cannot be installed fails the whole page creation, and the brightness controls
    // are then never made.
    if (!PageDisplay_InstallHook() || !CreateBrightness(s, form))
        return false;
    Settle();
    PageDisplay_BindStrips({ form, page, PageDisplay_CurrentTerminal, &s.Strips, &s.Editor });
    if (!PageDisplay_CreateStrips())
        return false;
    Settle();
    if (!PageDisplay_CreateHeaderEditor())
        return false;
    Settle();
    if (!CreateDivider(s, form))
        return false;
    Settle();
    return true;
}

// Searches only the bound views, those below ViewCount.
MonitorView* ViewOfCheck(const TObject* sender)
{
    for (int i = 0; i < State->ViewCount; ++i) {
        if (State->Views[i].Check == sender)
            return &State->Views[i];
    }
    return nullptr;
}

// Monitors are numbered from 1, and binding stops at the first number the kernel does not find. If
// monitors 1 and 2 exist but 3 does not, ViewCount is 2 and the later views stay unbound, even if
// a monitor 4 exists.
void BindViews()
{
    State->ViewCount = 0;
    for (MonitorView& view : State->Views)
        MonitorView_Bind(view, nullptr);
    for (int n = 1; n <= PageDisplay_ViewCount; ++n) {
        clLedMonitor* monitor = LedStripKernel_FindMonitor(n);
        if (!monitor)
            break;
        MonitorView_Bind(State->Views[n - 1], monitor);
        State->ViewCount = n;
    }
}

// Takes each bound preview's width and asks DisplayLayout_RowLefts for lefts within the divider's
// span, so the previews line up on the divider.
void LayOutViews()
{
    int widths[PageDisplay_ViewCount] = {};
    int lefts[PageDisplay_ViewCount] = {};
    for (int i = 0; i < State->ViewCount; ++i)
        widths[i] = State->Views[i].Preview->GetWidth();
    DisplayLayout_RowLefts(kDividerLeft, kDividerWidth, widths, State->ViewCount, lefts);
    for (int i = 0; i < State->ViewCount; ++i)
        MonitorView_SetLeft(State->Views[i], lefts[i]);
}

void DrawSwitch()
{
    const clLedStripController* terminal = PageDisplay_CurrentTerminal();
    // With no terminal, both switch buttons are hidden.
    const bool on = terminal && terminal->Settings.IsStart;
    State->OnButton->SetVisible(terminal && on);
    State->OffButton->SetVisible(terminal && !on);
}

// The switch shows what RIMO.ini holds; a write that failed says why.
void ShowSwitchResult(DWORD error)
{
    DrawSwitch();
    if (error)
        WinMsgDialog_ShowError(MainUi_SystemErrorText(error).c_str());
}

void EnableSwitch(bool enabled)
{
    // Guarded because the switch lock and unlock calls may arrive before the page is made.
    if (!State)
        return;
    State->OffButton->SetEnabled(enabled);
    State->OnButton->SetEnabled(enabled);
}

void ShowRatioAndBrightness(clPageDisplay* page)
{
    State->RatioLabel->Show();
    Buttons_SetVisible(State->RatioButtons, true);
    State->BrightnessLabel->Show();
    State->BrightnessScale->Show();
    // The position is set before OnChange is attached, so showing the page does not store the
    // brightness again.
    State->BrightnessSlider->SetPosition(LedMonitor_Brightness);
    State->BrightnessSlider->OnChange = MakeEvent<&clPageDisplay::OnBrightnessChange>(page);
    State->BrightnessSlider->Show();
}

// Charset and name are copied from the form's font so the text follows it. A missing message text
// gives an empty caption.
void ApplyText(TControl* control, int32_t id, const TFont* font)
{
    control->GetFont()->SetCharset(font->GetCharset());
    control->GetFont()->SetName(font->GetName());
    const wchar_t* text = WinMsgList_GetText(id);
    control->SetCaption(text ? text : L"");
}

void ApplyCaption(TclCustomButton* button, int32_t id, const TFont* font)
{
    button->SetFontCharset(font->GetCharset());
    button->SetFontName(font->GetName());
    const wchar_t* text = WinMsgList_GetText(id);
    button->SetCaption(text ? text : L"");
}

TclRatioButton* RatioButton(int index)
{
    return static_cast<TclRatioButton*>(State->RatioButtons.Controls[size_t(index)]);
}

} // namespace

DisplayPageState* PageDisplay_State()
{
    return State;
}

bool PageDisplay_New()
{
    PageDisplay = new (std::nothrow) clPageDisplay();
    clCustomPageList* pages = MainUi_Pages();
    // False when the allocation fails, there is no page list, or AddPage refuses the page.
    return PageDisplay && pages && pages->AddPage(PageDisplay);
}

void PageDisplay_Activate()
{
    clCustomPageList* pages = MainUi_Pages();
    if (pages && PageDisplay)
        pages->SetActivePage(PageDisplay);
}

clLedStripController* PageDisplay_CurrentTerminal()
{
    return CurrentTerminal;
}

bool PageDisplay_CreateOnce(clPageDisplay* page)
{
    return PageDisplay_CreateOn(page, MainUi_Form());
}

bool PageDisplay_CreateOn(clPageDisplay* page, TForm* form)
{
    // A second call keeps the controls already made and reports success.
    if (State)
        return true;
    if (!form)
        return false;
    State = new (std::nothrow) DisplayPageState();
    if (!State)
        return false;
    PageDisplay_InitColorPath();
    PageForm = form;
    if (CreateControls(*State, form, page))
        return true;
    // Clearing both values lets a later call try again from the start.
    PageForm = nullptr;
    // The controls made so far stay with the form, which frees them.
    delete State;
    State = nullptr;
    return false;
}

namespace {

// A click on the window's background closes the strips' drop-downs while the page is shown.
void SetBackgroundClick(const TNotifyEvent& onClick)
{
    if (TImage* background = FormMain_Background())
        background->OnClick = onClick;
}

} // namespace

void PageDisplay_Show(clPageDisplay* page)
{
    if (!State)
        return;
    // The order matters: the layout needs ViewCount from binding, the checks need the bound
    // monitors, and PlaceStrips reads the selection that the checks give.
    BindViews();
    LayOutViews();
    DrawSwitch();
    // Views beyond the bound count are hidden.
    for (int i = 0; i < PageDisplay_ViewCount; ++i)
        MonitorView_SetVisible(State->Views[i], i < State->ViewCount);
    PageDisplay_SetChecks();
    ShowRatioAndBrightness(page);
    PageDisplay_PlaceStrips();
    State->Divider->Show();
    SetBackgroundClick(MakeEvent<&clPageDisplay::OnBackgroundClick>(page));
}

void PageDisplay_Hide()
{
    if (!State)
        return;
    State->OffButton->Hide();
    State->OnButton->Hide();
    for (MonitorView& view : State->Views) {
        // Unbinding means the views hold no monitor while the page is hidden.
        MonitorView_Bind(view, nullptr);
        MonitorView_SetVisible(view, false);
    }
    State->ViewCount = 0;
    State->RatioLabel->Hide();
    Buttons_SetVisible(State->RatioButtons, false);
    State->BrightnessLabel->Hide();
    State->BrightnessScale->Hide();
    State->BrightnessSlider->Hide();
    // Detached so that nothing stores a brightness while the page is hidden.
    State->BrightnessSlider->OnChange = TNotifyEvent();
    PageDisplay_HideStrips();
    State->Divider->Hide();
    SetBackgroundClick(TNotifyEvent());
}

void PageDisplay_UpdateTexts()
{
    if (!State)
        return;
    const TFont* font = PageForm->GetFont();
    ApplyText(State->RatioLabel, kRatioLabelText, font);
    // Only the Full screen and Auto buttons take message texts; the other ratio buttons keep their
    // captions from DisplayRatio.
    ApplyCaption(RatioButton(kRatioFullScreen), DisplayRatio_Get(kRatioFullScreen)->MessageId, font);
    ApplyCaption(RatioButton(kRatioAuto), DisplayRatio_Get(kRatioAuto)->MessageId, font);
    ApplyText(State->BrightnessLabel, kBrightnessLabelText, font);
    // Laid out again because the new captions may change the button widths.
    Buttons_LayoutRow(State->RatioButtons);
    PageDisplay_UpdateStripTexts();
    PageDisplay_UpdateHeaderEditorTexts();
}

void PageDisplay_Tick()
{
    if (!State)
        return;
    for (MonitorView& view : State->Views)
        MonitorView_Tick(view);
}

void PageDisplay_Lock()
{
    if (!State)
        return;
    State->BrightnessSlider->SetEnabled(false);
    PageDisplay_SetLedCountEnabled(false);
    // Drop-downs close on Lock, and only Lock; Unlock leaves them as they are.
    PageDisplay_CloseStripDropDowns();
}

void PageDisplay_Unlock()
{
    if (!State)
        return;
    State->BrightnessSlider->SetEnabled(true);
    PageDisplay_SetLedCountEnabled(true);
}

void PageDisplay_RefreshTerminal()
{
    if (!State)
        return;
    DrawSwitch();
    PageDisplay_SetChecks();
    PageDisplay_PlaceStrips();
}

void PageDisplay_LockOnOff()
{
    EnableSwitch(false);
}

void PageDisplay_UnlockOnOff()
{
    // With the switch unlocked, no strip stays selected, and the editor follows that deselection.
    if (State)
        PageDisplay_SelectStrip(-1);
    EnableSwitch(true);
}

void PageDisplay_SwitchOn()
{
    clLedStripController* terminal = PageDisplay_CurrentTerminal();
    if (!State || !terminal)
        return;
    // Hides the clicked button before Start runs; ShowSwitchResult then shows whichever button the
    // stored state calls for.
    State->OffButton->Hide();
    ShowSwitchResult(IrelTerminal_Start(terminal));
}

void PageDisplay_SwitchOff()
{
    clLedStripController* terminal = PageDisplay_CurrentTerminal();
    if (!State || !terminal)
        return;
    State->OnButton->Hide();
    ShowSwitchResult(IrelTerminal_Stop(terminal));
}

void PageDisplay_SetChecks()
{
    if (!State)
        return;
    const clLedStripController* current = PageDisplay_CurrentTerminal();
    for (int i = 0; i < State->ViewCount; ++i) {
        MonitorView& view = State->Views[i];
        const clLedMonitor* monitor = MonitorView_Monitor(view);
        // DisplayLayout_CheckLook compares the current terminal with the terminal of the view's
        // monitor; a view without a monitor passes null.
        const MonitorCheckLook look = DisplayLayout_CheckLook(current, monitor ? monitor->Terminal : nullptr);
        view.Check->SetChecked(look.Checked);
        view.Check->SetVisible(look.Shown);
    }
}

int32_t PageDisplay_SelectionCode()
{
    // 0 when no page state or no terminal exists.
    if (!State || !PageDisplay_CurrentTerminal())
        return 0;
    unsigned chosen = 0;
    for (int i = 0; i < State->ViewCount; ++i) {
        if (State->Views[i].Check->IsChecked())
            chosen |= 1u << i;
    }
    return DisplayLayout_SelectionCode(chosen);
}

bool PageDisplay_SelectionRect(RECT& rect)
{
    int first = 0, last = 0;
    if (!State || !DisplayLayout_SelectionSpan(PageDisplay_SelectionCode(), first, last))
        return false;
    const RECT a = State->Views[first].SelectionFrame->BoundsRect();
    const RECT b = State->Views[last].SelectionFrame->BoundsRect();
    // Left, top and bottom come from the first frame and right from the last frame, so the
    // rectangle spans every view in between.
    rect = { a.left, a.top, b.right, a.bottom };
    return true;
}

void PageDisplay_OnMonitorCheck(TObject* sender)
{
    if (!State || !ViewOfCheck(sender))
        return;
    // Edit mode starts before the selection is stored in the terminal's settings.
    MainUi_BeginEdit();
    IrelTerminal_SetMonitor(PageDisplay_CurrentTerminal(), PageDisplay_SelectionCode());
    PageDisplay_SetChecks();
    PageDisplay_PlaceStrips();
}

void PageDisplay_PlaceRegions()
{
    if (!State)
        return;
    for (int i = 0; i < State->ViewCount; ++i)
        MonitorView_PlaceRegion(State->Views[i]);
}

void PageDisplay_SelectRatio(int32_t index)
{
    // An out-of-range index changes nothing.
    if (!State || index < 0 || index >= kRatioCount)
        return;
    State->RatioButtons.Selected = index;
    for (int i = 0; i < kRatioCount; ++i) {
        TclRatioButton* button = RatioButton(i);
        const RatioButtonLook look = DisplayRatio_Look(i, index);
        button->NormalColor = look.Normal;
        button->DisabledColor = look.Disabled;
        button->HoverColor = look.Hover;
        button->SetEnabled(look.Enabled);
        // Auto keeps its state but may change its colours.
        button->UpdateState();
    }
}

void PageDisplay_SelectFullScreen()
{
    PageDisplay_SelectRatio(kRatioFullScreen);
}

void PageDisplay_OnRatio(TObject* button)
{
    if (!State)
        return;
    const int32_t index = Buttons_IndexOf(button, State->RatioButtons);
    if (index < 0)
        return;
    PageDisplay_SelectRatio(index);
    // Auto runs detection on every monitor and repaints the previews. Any other ratio is applied
    // to each bound monitor. Both paths then place the regions again.
    if (index == kRatioAuto) {
        PageDisplay_AutoDetectAll(PageForm);
        for (int i = 0; i < State->ViewCount; ++i)
            State->Views[i].Preview->Invalidate();
    } else {
        for (int i = 0; i < State->ViewCount; ++i)
            DisplayRatio_Apply(MonitorView_Monitor(State->Views[i]), index);
    }
    PageDisplay_PlaceRegions();
}

void PageDisplay_OnBrightnessChange()
{
    if (!State || PageDisplay_StoreBrightness(State->BrightnessSlider))
        return;
    // Read at once, before later calls can change the last error. ERROR_WRITE_FAULT stands in when
    // no code was set.
    const DWORD error = GetLastError();
    // Back to the brightness in force, without storing it again.
    TclKovaSlider* slider = State->BrightnessSlider;
    const TNotifyEvent onChange = slider->OnChange;
    // Detached so that SetPosition does not run this handler again.
    slider->OnChange = TNotifyEvent();
    slider->SetPosition(LedMonitor_Brightness);
    slider->OnChange = onChange;
    WinMsgDialog_ShowError(MainUi_SystemErrorText(error ? error : ERROR_WRITE_FAULT).c_str());
}

namespace {

// The system calls a low-level hook through the message loop of the thread
// that installed it and silently removes a hook that does not answer in time
// (Wine passes the key on without it after about 2 s, measured); the main
// thread waits for capture threads without pumping, so the hook gets a thread
// that only pumps. Keys pass by a hook whose thread has no message queue yet
// (Wine, measured: every key until the thread first asks for a message), so
// the queue is made before the hook is installed and reported.
DWORD WINAPI KeyboardHookThread(void* installed)
{
    MSG msg;
    PeekMessageW(&msg, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
    Keys.Hook = SetWindowsHookExW(WH_KEYBOARD_LL, PageDisplay_KeyboardHookProc, nullptr, 0);
    // The event is set whether or not the hook was installed, so the waiting installer wakes in
    // both cases.
    SetEvent(static_cast<HANDLE>(installed));
    if (!Keys.Hook)
        return 1;
    // GetMessageW returns 0 on WM_QUIT and -1 on error, and either one ends the pump.
    while (GetMessageW(&msg, nullptr, 0, 0) > 0)
        DispatchMessageW(&msg);
    return 0;
}

} // namespace

bool PageDisplay_InstallHook()
{
    // Never removed while the program runs: the process end releases it and
    // its thread.
    if (Keys.Hook)
        return true;
    // A manual-reset event that starts unset.
    ScopedHandle installed(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!installed.IsValid())
        return false;
    ScopedHandle thread(CreateThread(nullptr, 0, KeyboardHookThread, installed.Get(), 0, nullptr));
    if (!thread.IsValid())
        return false;
    const HANDLE waits[] = { installed.Get(), thread.Get() };
    // Waits for the event or for the thread's end, so a thread that exits early cannot leave this
    // call waiting. The thread writes Keys.Hook before it sets the event.
    WaitForMultipleObjects(2, waits, FALSE, INFINITE);
    return Keys.Hook != nullptr;
}

// Fires on PrintScreen's release, and only after its press was seen, with either Ctrl held at that
// moment. Ctrl down, PrintScreen down, PrintScreen up sets the request and returns true. A release
// with no press recorded does nothing.
bool PageDisplay_OnKeyEvent(DWORD vkCode, bool released)
{
    switch (vkCode) {
    case VK_SNAPSHOT:
        if (!released) {
            Keys.PrintScreenDown = true;
        } else if (Keys.PrintScreenDown) {
            Keys.PrintScreenDown = false;
            if (Keys.LeftCtrlDown || Keys.RightCtrlDown) {
                Keys.AutoRatioRequest = true;
                return true;
            }
        }
        break;
    case VK_LCONTROL:
        Keys.LeftCtrlDown = !released;
        break;
    case VK_RCONTROL:
        Keys.RightCtrlDown = !released;
        break;
    default:
        break;
    }
    return false;
}

LRESULT CALLBACK PageDisplay_KeyboardHookProc(int code, WPARAM wParam, LPARAM lParam)
{
    // A negative code is passed on without being looked at.
    if (code >= 0) {
        const auto* event = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
        PageDisplay_OnKeyEvent(event->vkCode, (event->flags & LLKHF_UP) != 0);
    }
    // Every key stroke goes on: the screenshot still reaches the system.
    return CallNextHookEx(Keys.Hook, code, wParam, lParam);
}

void PageDisplay_PollAutoRequest()
{
    // exchange reads and clears the flag in one step, so a request raised between the read and the
    // clear is not lost. Several presses before one poll count as one request.
    if (!Keys.AutoRatioRequest.exchange(false))
        return;
    // Dropped, not kept for later: Auto would hide the window under the box
    // or frame that waits for an answer (its timer ticks in the box's loop).
    if (MainUi_ModalOpen())
        return;
    if (State)
        PageDisplay_OnRatio(State->RatioButtons.Controls[kRatioAuto]);
    // Counts every request that gets past the modal check, whether or not the page state exists.
    ++Keys.Served;
}

unsigned PageDisplay_AutoRequestsServed()
{
    return Keys.Served;
}
