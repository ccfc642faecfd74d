#include "irelcontrolfun.h"

#include "irelterminalid.h"
#include "scopedwin.h"
#include "strutil.h"
#include "winhid.h"

#include <cstring>
#include <new>

namespace {

// The reports are built in place, so the buffer must hold a whole one.
bool HasReportBuffer(const clWinHid* device)
{
    return device && device->OutputReport && device->OutputReportLength >= TerminalReport_Size;
}

bool WriteReport(void* context, const uint8_t*)
{
    return static_cast<clWinHid*>(context)->WriteOutputReport() == ERROR_SUCCESS;
}

bool SendMode(clWinHid* device, int channel, uint8_t mode)
{
    uint8_t* payload = nullptr;
    if (!IrelControl_ClearReport(device, &payload))
        return false;
    TerminalReport_BuildMode(device->OutputReport, channel, mode, 0, 0, 0);
    return IrelControl_SendCommand(device, TerminalCmd_SetMode);
}

bool SendRun(clWinHid* device, int channel, int start, const LedColor* colors, int count, bool reversed)
{
    uint8_t* payload = nullptr;
    if (!IrelControl_ClearReport(device, &payload))
        return false;
    const TerminalReportSink sink { WriteReport, device };
    return TerminalReport_SendColors(device->OutputReport, channel, start, colors, count, reversed, sink);
}

// A handle to a device that was removed fails every write from then on, even
// once the device is back at the same path; a new handle is needed. A pipe
// whose far end has gone answers ERROR_PIPE_NOT_CONNECTED. A write the watch
// cancelled (ERROR_OPERATION_ABORTED) is not among them: a slow terminal is still there.
// Not in MinGW's headers: what a removed device's driver may answer.
constexpr DWORD WinError_NoSuchDevice = 433;

bool DeviceGone(DWORD error)
{
    switch (error) {
    case ERROR_INVALID_HANDLE:
    case ERROR_BAD_COMMAND:
    case ERROR_GEN_FAILURE:
    case ERROR_PIPE_NOT_CONNECTED:
    case WinError_NoSuchDevice:
    case ERROR_DEVICE_NOT_CONNECTED:
        return true;
    default:
        return false;
    }
}

} // namespace

bool IrelControl_Init()
{
    return true;
}

void IrelControl_Free() { }

bool IrelControl_IsTerminal(clWinHid* device)
{
    if (!device)
        return false;
    ScopedHandle handle(WinHid_OpenDevice(device));
    if (!handle.IsValid())
        return false;
    HIDD_ATTRIBUTES attributes;
    if (!WinHid_ReadAttributes(handle.Get(), &attributes))
        return false;
    return attributes.VendorID == IrelTerminal_VendorId && attributes.ProductID == IrelTerminal_ProductId
        && device->InputReportLength == IrelTerminal_ReportLength
        && device->OutputReportLength == IrelTerminal_ReportLength;
}

bool IrelControl_AcceptDevice(clWinHid*)
{
    return true;
}

clIrelLedStripController* IrelLedStripController_New(clWinHid* device)
{
    if (!IrelControl_IsTerminal(device) || !IrelControl_AcceptDevice(device) || !device->AllocReportBuffers())
        return nullptr;
    return new (std::nothrow) clIrelLedStripController(device);
}

bool IrelControl_ClearReport(clWinHid* device, uint8_t** payload)
{
    if (!HasReportBuffer(device))
        return false;
    std::memset(device->OutputReport, 0, TerminalReport_Size);
    if (payload)
        *payload = device->OutputReport + TerminalReport_Payload;
    return true;
}

bool IrelControl_SendCommand(clWinHid* device, uint8_t command)
{
    if (!HasReportBuffer(device))
        return false;
    device->OutputReport[0] = TerminalReport_Id;
    device->OutputReport[1] = command;
    return device->WriteOutputReport() == ERROR_SUCCESS;
}

bool IrelControl_SendModeOff(clWinHid* device, int channel)
{
    return SendMode(device, channel, TerminalMode_Off);
}

bool IrelControl_SendModeDirect(clWinHid* device, int channel)
{
    return SendMode(device, channel, TerminalMode_Direct);
}

bool IrelControl_SendColors(clWinHid* device, int channel, int start, const LedColor* colors, int count)
{
    return SendRun(device, channel, start, colors, count, false);
}

bool IrelControl_SendColorsReversed(
    clWinHid* device, int channel, int start, const LedColor* colors, int count)
{
    return SendRun(device, channel, start, colors, count, true);
}

clIrelLedStripController::clIrelLedStripController(clWinHid* device)
    : Device(device)
{
    HeaderCount = IrelTerminal_HeaderCount;
}

clIrelLedStripController::~clIrelLedStripController()
{
    clIrelLedStripController::Close();
}

bool clIrelLedStripController::IsClass(const char* name) const
{
    return (name && std::strcmp(name, "clIrelLedStripController") == 0)
        || clLedStripController::IsClass(name);
}

bool clIrelLedStripController::OwnsDevice(const clDevice* device) const
{
    return device && device == Device;
}

bool clIrelLedStripController::Leaving() const
{
    return clLedStripController::Leaving() || (Device && Device->IsGone());
}

bool clIrelLedStripController::ResetHeader(int header)
{
    if (!Device)
        return false;
    LedStripControllerLock lock(*this);
    if (!MayWrite())
        return false;
    CountHeaderReset(header);
    // Checked after the pair: a gone handle fails both, and a reopen between
    // them would put the header in direct mode without its reset.
    IrelControl_SendModeOff(Device, header);
    const bool direct = IrelControl_SendModeDirect(Device, header);
    DropHandleIfGone();
    return direct;
}

bool clIrelLedStripController::Open()
{
    if (!Device)
        return false;
    LedStripControllerLock lock(*this);
    if (Leaving() || !Device->Open())
        return false;
    // Every header is reset even after a failed one; the first colours try again.
    bool direct = true;
    for (int header = 0; header < HeaderCount; ++header)
        direct = ResetHeader(header) && direct;
    HeadersDirect = direct;
    return true;
}

bool clIrelLedStripController::MayWrite()
{
    return Device->Handle != INVALID_HANDLE_VALUE || !Leaving();
}

bool clIrelLedStripController::ReadyForColors()
{
    if (!MayWrite())
        return false;
    if (HeadersDirect)
        return true;
    // A send on a closed handle opens it; the headers go to direct mode first.
    const bool wasOpen = Device->Handle != INVALID_HANDLE_VALUE;
    if (!Device->Open())
        return false;
    // The removal may have been noticed during the open.
    if (!wasOpen && Leaving()) {
        DropHandle();
        return false;
    }
    for (int header = 0; header < HeaderCount; ++header)
        if (!ResetHeader(header))
            return false; // colours now would show in the terminal's own mode
    HeadersDirect = true;
    return true;
}

void clIrelLedStripController::DropHandleIfGone()
{
    if (DeviceGone(Device->LastWriteError))
        DropHandle();
}

void clIrelLedStripController::DropHandle()
{
    HeadersDirect = false;
    Device->Close();
}

void clIrelLedStripController::Close()
{
    if (!Device)
        return;
    LedStripControllerLock lock(*this);
    DropHandle();
}

bool clIrelLedStripController::SendColors(int header, int start, const LedColor* colors, int count)
{
    if (!Device)
        return false;
    LedStripControllerLock lock(*this);
    if (!ReadyForColors())
        return false;
    const bool sent = IrelControl_SendColors(Device, header, start, colors, count);
    DropHandleIfGone();
    return sent;
}

bool clIrelLedStripController::SendColorsReversed(int header, int start, const LedColor* colors, int count)
{
    if (!Device)
        return false;
    LedStripControllerLock lock(*this);
    if (!ReadyForColors())
        return false;
    const bool sent = IrelControl_SendColorsReversed(Device, header, start, colors, count);
    DropHandleIfGone();
    return sent;
}

void IrelTerminal_SendLogoEffect(clIrelLedStripController* terminal)
{
    clWinHid* device = terminal ? terminal->Device : nullptr;
    // Opened by path: a leaving terminal's would reach the one plugged in again.
    if (!device || terminal->Leaving() || device->OutputReportLength < TerminalReport_Size)
        return;
    uint8_t* report = device->NewOutputReport();
    if (!report)
        return;
    {
        ScopedHandle handle(device->CreateHandle());
        const TerminalSettings& s = terminal->Settings;
        // A lost logo packet is given up silently; every SAVE and RESET sends it again.
        if (handle.IsValid() && TerminalReport_BuildLogo(report, s.LogoEffect, s.LogoColor))
            WinHid_WriteFile(handle.Get(), report, device->OutputReportLength);
    }
    SysUtil_FreeMem(report);
}
