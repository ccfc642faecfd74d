#include "irelterminallist.h"

#include "appsetupiniutil.h"
#include "irelcomclient.h"
#include "irelcontrolfun.h"
#include "irelterminalini.h"
#include "ledstripkernelfun.h"
#include "mainuihooks.h"
#include "sysfileutil.h"
#include "winhid.h"

namespace {

// Only terminals driven through their HID device have a logo to send.
void SendLogo(clLedStripController* terminal)
{
    if (auto* irel = dynamic_cast<clIrelLedStripController*>(terminal))
        IrelTerminal_SendLogoEffect(irel);
}

} // namespace

clLedStripController* IrelTerminal_AddDevice(clDevice* device, bool* unreadable)
{
    if (unreadable)
        *unreadable = false;
    if (!IrelTerminal_Listed() || !device || device->Kind != DeviceKindHid
        || IrelTerminal_FindByDevice(device))
        return nullptr;
    clWinHid* hid = static_cast<clWinHid*>(device);
    if (!hid->ReadCaps()) {
        // A device that refuses us (a keyboard or mouse the system holds)
        // was read well enough: it is no terminal, and stays handled.
        if (unreadable)
            *unreadable = GetLastError() != ERROR_ACCESS_DENIED;
        return nullptr;
    }
    clIrelLedStripController* terminal = IrelLedStripController_New(hid);
    if (!terminal)
        return nullptr;
    terminal->Name = device->Path ? device->Path : "";
    IrelTerminal_Insert(terminal);
    IrelTerminal_ReadIsStart(terminal->Settings, terminal->Name.c_str());
    IrelTerminal_ReadSettings(terminal->Settings, terminal->Name.c_str());
    // A terminal that fails to open stays listed: each send tries again.
    if (terminal->Settings.IsStart && !IrelCom_Linked)
        terminal->Open();
    SendLogo(terminal);
    return terminal;
}

bool LedStripKernel_DeviceArrived(clDevice* device)
{
    bool unreadable = false;
    clLedStripController* terminal = IrelTerminal_AddDevice(device, &unreadable);
    if (!terminal)
        return !unreadable;
    LedStripKernel_AttachTerminal(terminal);
    MainUi_OnTerminalArrived(terminal);
    return true;
}

void LedStripKernel_DeviceRemoved(clDevice* device)
{
    if (clLedStripController* terminal = IrelTerminal_FindByDevice(device))
        IrelTerminal_Remove(terminal);
}

DWORD IrelTerminal_SaveAll()
{
    // Every terminal's section in one pass over Terminal.ini, however large,
    // and before any logo packet: a terminal being unplugged may hold a write
    // until the watch gives up on it, and the values must not wait for that.
    std::vector<TIniValue> values;
    for (clLedStripController* t = IrelTerminal_First(); t; t = IrelTerminal_Next(t))
        IrelTerminal_AddSettingsValues(values, t->Settings, t->Name.c_str());
    const DWORD error
        = values.empty() ? 0 : IrelTerminal_WriteValuesFile(AppSetupIni_GetTerminalIniPath().c_str(), values);
    for (clLedStripController* t = IrelTerminal_First(); t; t = IrelTerminal_Next(t))
        SendLogo(t);
    return error;
}

DWORD IrelTerminal_ResetAll()
{
    DWORD error = SysUtil_DeleteFileForced(AppSetupIni_GetTerminalIniPath().c_str());
    if (error)
        return error;
    for (clLedStripController* t = IrelTerminal_First(); t; t = IrelTerminal_Next(t)) {
        IrelTerminal_SettingsDefaults(t->Settings);
        SendLogo(t);
        LedStripKernel_ReattachTerminal(t);
    }
    return 0;
}

void IrelTerminal_ApplyLinked()
{
    for (clLedStripController* t = IrelTerminal_First(); t; t = IrelTerminal_Next(t)) {
        if (IrelCom_Linked) {
            // Strips dark and dropped before the handle goes; a held test
            // pattern sent again would open it.
            t->DropPattern();
            LedStripKernel_ReattachTerminal(t);
            t->Close();
        } else {
            t->Open();
            LedStripKernel_ReattachTerminal(t);
        }
    }
}
