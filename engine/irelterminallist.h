#pragma once

#include <windows.h>

#include <cstdint>

class clDevice;
class clLedStripController;

// One controller per plugged-in terminal, in order of arrival; the list owns
// them. Main thread only.
bool IrelTerminal_CreateList();
// Every terminal removed as on unplugging, then the list deleted.
void IrelTerminal_DestroyList();
clLedStripController* IrelTerminal_First();
clLedStripController* IrelTerminal_Next(const clLedStripController* terminal);
clLedStripController* IrelTerminal_FindByDevice(const clDevice* device);
bool IrelTerminal_Listed();
// Appends with the list as owner; false without a list.
bool IrelTerminal_Insert(clLedStripController* terminal);

// The device manager's offer of a HID device: a new terminal when the device
// is one and no terminal drives it yet, its settings read, opened when it is
// on and the service does not have it, its logo sent in any case. Unreadable
// (optional) tells a null that came from capabilities that could not be read:
// a device gone unnoticed or not ready yet, worth offering again; one that
// refused access is not.
clLedStripController* IrelTerminal_AddDevice(clDevice* device, bool* unreadable = nullptr);

// SAVE: every terminal's settings written, then every terminal's logo sent
// (also after a failed write); 0, or the system error of the first value that
// was not stored. RESET: the settings file deleted, then for every terminal
// the defaults (IsStart kept), its logo and its strips built anew; when the
// file cannot be deleted, the system error and every terminal left as it was
// (the old values would come back at the next start).
DWORD IrelTerminal_SaveAll();
DWORD IrelTerminal_ResetAll();
// The service took or released the terminals (IrelCom_Linked): taken ones are
// sent dark and closed; released ones are opened (headers reset) and get their
// strips when they are switched on.
void IrelTerminal_ApplyLinked();

// Its tab goes first, then its strips on every monitor (sent dark), then the
// handle; then it is unlinked and deleted.
void IrelTerminal_Remove(clLedStripController* terminal);

// ON: IsStart written at once, the handle opened (its headers reset to direct
// colours), then the strips built; while the service has the terminal only
// IsStart is stored and written. OFF: IsStart written, the strips sent dark
// and dropped, then the handle closed. A switch whose IsStart was not stored
// changes nothing and gives the system error (0 when it was stored).
DWORD IrelTerminal_Start(clLedStripController* terminal);
DWORD IrelTerminal_Stop(clLedStripController* terminal);

// Stored only: the logo changes on the terminal at SAVE or RESET.
void IrelTerminal_SetLogoEffect(clLedStripController* terminal, int32_t effect);
void IrelTerminal_SetLogoColor(clLedStripController* terminal, int32_t color);
// Takes effect at once (outside edit mode).
void IrelTerminal_SetMonitor(clLedStripController* terminal, int32_t arrangement);

// Test patterns: the chosen header of one terminal lit, every other header of
// it sent dark. The All forms also send every header of every other
// switched-on terminal dark.
void IrelTerminal_ShowHeaderWhite(clLedStripController* terminal, int header);
void IrelTerminal_ShowHeaderHalfRed(clLedStripController* terminal, int header);
void IrelTerminal_ShowHeaderWhiteAll(const clLedStripController* terminal, int header);
void IrelTerminal_ShowHeaderHalfRedAll(const clLedStripController* terminal, int header);
// Every header of every switched-on terminal sent dark, whatever lit it.
void IrelTerminal_ShowAllDark();
