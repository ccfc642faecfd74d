#pragma once

#include "pagedisplayeditorutil.h"

#include "buttonsutil.h"
#include "monitorobjectutil.h"

#include <windows.h>

#include <cstdint>

class TForm;
class TImage;
class TLabel;
class TObject;
class TclImageButton;
class TclKovaSlider;
class clLedStripController;
class clPageDisplay;

constexpr int PageDisplay_ViewCount = 3;

// Every control of the Display page, owned by the main form. Made by the
// page's first Create and kept for the life of the program.
struct DisplayPageState {
    TclImageButton* OffButton = nullptr;
    TclImageButton* OnButton = nullptr;
    MonitorView Views[PageDisplay_ViewCount];
    int32_t ViewCount = 0;
    TLabel* RatioLabel = nullptr;
    ButtonGroup RatioButtons;
    TLabel* BrightnessLabel = nullptr;
    TImage* BrightnessScale = nullptr;
    TclKovaSlider* BrightnessSlider = nullptr;
    DisplayStripButtons Strips;
    TImage* Divider = nullptr;
    DisplayHeaderEditor Editor;
};

// Null before the page's creation succeeded.
DisplayPageState* PageDisplay_State();

// The Display page made, kept as the display page and added to the main page
// list; false when the object or its creation fails. Main thread only.
bool PageDisplay_New();
void PageDisplay_Activate();

// The terminal the page edits; null without one. The first terminal listed
// until the terminal tabs choose another.
clLedStripController* PageDisplay_CurrentTerminal();

// The page's operations (main thread).
bool PageDisplay_CreateOnce(clPageDisplay* page);
// The same on a given form (the main form's for CreateOnce).
bool PageDisplay_CreateOn(clPageDisplay* page, TForm* form);
void PageDisplay_Show(clPageDisplay* page);
void PageDisplay_Hide();
void PageDisplay_UpdateTexts();
void PageDisplay_Tick();
void PageDisplay_Lock();
void PageDisplay_Unlock();

// The switch and the checks drawn for the current terminal.
void PageDisplay_RefreshTerminal();
// Edit mode: both switch buttons disabled, then enabled again.
void PageDisplay_LockOnOff();
void PageDisplay_UnlockOnOff();

// LED sync switch clicks.
void PageDisplay_SwitchOn();
void PageDisplay_SwitchOff();

// Monitor choice.
void PageDisplay_SetChecks();
int32_t PageDisplay_SelectionCode();
// The rectangle round the chosen views' frames; false for code 0.
bool PageDisplay_SelectionRect(RECT& rect);
void PageDisplay_OnMonitorCheck(TObject* sender);
void PageDisplay_PlaceRegions();

// Aspect ratio (index of the ratio row, Full Screen and Auto included).
void PageDisplay_SelectRatio(int32_t index);
void PageDisplay_SelectFullScreen();
void PageDisplay_OnRatio(TObject* button);
void PageDisplay_OnBrightnessChange();

// Ctrl+PrintScreen anywhere on the desktop asks for the Auto aspect ratio:
// a low-level keyboard hook notes the request, the main timer serves it. The
// hook lives on a thread of its own that does nothing else, so it answers
// however long the main thread is busy.
bool PageDisplay_InstallHook();
LRESULT CALLBACK PageDisplay_KeyboardHookProc(int code, WPARAM wParam, LPARAM lParam);
// The hook's decision for one key event; true when it makes a request.
bool PageDisplay_OnKeyEvent(DWORD vkCode, bool released);
void PageDisplay_PollAutoRequest();
// Requests served so far by the main timer.
unsigned PageDisplay_AutoRequestsServed();
