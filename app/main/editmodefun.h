#pragma once

#include "mainwindowcalls.h"

#include <windows.h>

#include <string>

// Edit mode: every change on a page starts it; SAVE or RESET ends it. While it
// lasts the lighting engine builds no strips, so the LEDs show the header
// under edit instead of the picture. MainUi_BeginEdit and
// MainUi_SystemErrorText are declared with the calls the pages make.
void MainUi_EndEdit();
// SAVE: every terminal's logo and settings. When a setting could not be
// stored the edit goes on (SAVE stays enabled, nothing is lost) and the
// system's text for the error is shown; the error, 0 for success.
DWORD MainUi_Save();
// RESET: Terminal.ini deleted, every terminal back to its defaults. When the
// file cannot be deleted, as with SAVE: the edit goes on, the system's text
// for the error is shown; the error, 0 for success.
DWORD MainUi_Reset();
