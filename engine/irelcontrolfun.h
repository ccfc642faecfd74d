#pragma once

#include "ledstripcontroller.h"

class clWinHid;

// The terminal driven through its HID device object, which the device
// manager owns; the controller is deleted before the device goes.
class clIrelLedStripController : public clLedStripController {
public:
    explicit clIrelLedStripController(clWinHid* device);
    ~clIrelLedStripController() override;

    bool IsClass(const char* name) const override;
    bool OwnsDevice(const clDevice* device) const override;
    bool ResetHeader(int header) override;
    bool Open() override;
    void Close() override;
    bool SendColors(int header, int start, const LedColor* colors, int count) override;
    bool SendColorsReversed(int header, int start, const LedColor* colors, int count) override;
    // Also once its device is known removed: the path may lead to the
    // terminal plugged in again by then, which a controller of its own drives.
    bool Leaving() const override;

    clWinHid* Device;

private:
    // Under the lock: whether reports may go now; for a leaving terminal only
    // on the handle still open (writes on a removed device's fail), as a
    // write opens a closed one.
    bool MayWrite();
    // Under the lock: the headers are known to be in direct mode on the
    // handle now open, so colours may go.
    bool ReadyForColors();
    // Under the lock, after a write: when it said the device behind the
    // handle is gone, the handle is closed and the headers are no longer
    // known direct, so the next send opens the device anew and resets them.
    void DropHandleIfGone();
    void DropHandle();

    // Set once every header of the open handle took its mode commands;
    // cleared by Close and by a dropped handle. A terminal plugged in again,
    // or one that did not take them in time, would otherwise show colours in
    // its power-on mode.
    bool HeadersDirect = false;
};

bool IrelControl_Init();
void IrelControl_Free();

// Opens the device for the check and closes it again; the report lengths come
// from the capabilities read beforehand.
bool IrelControl_IsTerminal(clWinHid* device);
bool IrelControl_AcceptDevice(clWinHid* device);
clIrelLedStripController* IrelLedStripController_New(clWinHid* device);

// Report builders on the device's output report buffer.
bool IrelControl_ClearReport(clWinHid* device, uint8_t** payload);
bool IrelControl_SendCommand(clWinHid* device, uint8_t command);
bool IrelControl_SendModeOff(clWinHid* device, int channel);
bool IrelControl_SendModeDirect(clWinHid* device, int channel);
bool IrelControl_SendColors(clWinHid* device, int channel, int start, const LedColor* colors, int count);
bool IrelControl_SendColorsReversed(
    clWinHid* device, int channel, int start, const LedColor* colors, int count);

// The logo packet, through a buffer and handle of its own: it needs neither
// the terminal's lock nor an open terminal.
void IrelTerminal_SendLogoEffect(clIrelLedStripController* terminal);
