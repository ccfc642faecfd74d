#pragma once

#include "mainwindowcalls.h"

#include <windows.h>

#include <cstdint>

class clCustomPage;

// The main window's life: process set-up, the start sequence, the two 100 ms
// timers, the window messages, suspend and resume, and the shut-down. Main
// thread only.

// Start-up.
void MainUi_ProcessSetup();
bool MainUi_CreateWindow();
void MainUi_StartSequence();
// Start step 20: the language saved in RIMO.ini, taken only as three letters
// (every user may write the file); a code without table keeps the current one.
bool MainUi_ApplySavedLanguage();
bool MainUi_CreateFrames();
void MainUi_SelectFirstPage();
bool MainUi_CheckWindowsVersion();
void MainUi_ApplyLanguage();
// The error display: the message dialog once it exists, else a system box.
void MainUi_ShowError(const wchar_t* text);
// The message's text (English when the current table lacks it) in the error display.
void MainUi_ShowMessage(int32_t id);
// True once the program is closing: every pump of the start sequence checks it.
bool MainUi_Terminating();

// Timers.
bool MainUi_CreateTimers();
void MainUi_StartMainTimer();
void MainUi_StartDeviceTimer();
void MainUi_FreeTimers();
void MainUi_TimerTick();
void MainUi_DeviceTick();

// Window messages, power, display changes.
bool MainUi_HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
void MainUi_OnPowerBroadcast(UINT message, WPARAM wParam);
void MainUi_Suspend();
void MainUi_Resume();
void MainUi_RebuildDisplays();
void MainUi_AttachTerminalsToMonitors();
// Start step 95: window messages handled from now on, then one device poll.
bool MainUi_MarkStarted();
bool MainUi_Started();
bool MainUi_Suspended();
// False from the suspend to the resume: nothing of the engine runs then.
bool MainUi_DeviceTimerRunning();

// Shut-down.
void MainUi_StopLedOutput();
void MainUi_Quit();
void MainUi_Shutdown();

// The size guard: the form's OnResize once the start is done.
void MainUi_KeepSize();

// The window and the notification area.
void MainUi_ShowFromTray();
void MainUi_HideToTray();
void MainUi_Minimize();
void MainUi_PopupTrayMenu();
bool MainUi_WindowShown();

// The active page shows the current terminal again.
void MainUi_RefreshActivePage();
// The title bar's Settings button: the settings frame opens.
void MainUi_OpenSettings();

// The lighting engine's calls into the window, from start step 70 to the shut-down.
void MainUi_InstallHooks();
void MainUi_RemoveHooks();
