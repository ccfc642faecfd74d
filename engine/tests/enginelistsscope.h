#pragma once

#include "irelcomclient.h"
#include "irelterminallist.h"
#include "ledstripkernelfun.h"
#include "ledstriputil.h"

// The engine's monitor and terminal lists for one test, from a clean state;
// freed with the engine's flags put back.
inline bool EngineLists_Create()
{
    LedStrip_Editing = false;
    return LedStripKernel_CreateMonitorList() && IrelTerminal_CreateList();
}

inline void EngineLists_Free()
{
    IrelTerminal_DestroyList();
    LedStripKernel_DestroyMonitorList();
    LedStrip_Editing = false;
    IrelCom_Linked = false;
}
