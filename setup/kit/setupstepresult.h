#pragma once

#include <windows.h>

#include <cstdint>

// Result of every setup step and of a whole run: 0 for success,
// ERROR_CANCELLED (1223) when the cancel flag was set, ERROR_TIMEOUT (1460)
// when something did not finish in time, else the Win32 error (or, for a
// shortcut, the HRESULT) of the call that failed.
using SetupStepResult = DWORD;

// Set by the Cancel buttons, cleared at the start of each run; every
// cancellable step tests it first.
extern uint8_t SetupProcess_Cancelled;
