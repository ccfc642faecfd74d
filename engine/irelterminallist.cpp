#include "irelterminallist.h"

#include "irelcomclient.h"
#include "irelterminalini.h"
#include "ledstripcontroller.h"
#include "ledstripkernelfun.h"
#include "ledstriputil.h"
#include "mainuihooks.h"

#include <memory>
#include <new>

namespace {

clQuonObjectList* Terminals = nullptr;

constexpr LedColor White = 0xFFFFFF;
constexpr LedColor Red = 0xFF0000;

// Positions are the switched-on LEDs below LedCount, in screen order.
void LightPositions(clLedStrip* strip, const HeaderSettings&)
{
    for (int p = 0; p < strip->ActiveCount; ++p)
        strip->SetColor(p, White);
}

// Wiring order from LED 0, whatever the map and Reverse say.
void LightFirstHalf(clLedStrip* strip, const HeaderSettings& header)
{
    for (int slot = 0; slot < header.LedCount / 2 && slot < strip->SlotCount; ++slot)
        strip->Colors[slot] = Red;
}

using Pattern = void (*)(clLedStrip*, const HeaderSettings&);

void ShowPattern(clLedStripController* terminal, int chosen, Pattern pattern)
{
    if (!terminal || !terminal->Settings.IsStart)
        return;
    std::unique_ptr<clLedStrip> strips[IrelTerminal_HeaderCount];
    for (int header = 0; header < IrelTerminal_HeaderCount; ++header) {
        strips[header].reset(LedStrip_NewTestStrip(terminal, header));
        if (strips[header] && header == chosen)
            pattern(strips[header].get(), terminal->Settings.Headers[header]);
    }
    // In edit mode nothing else lights the terminal: the pattern is held, so
    // that it shows again once the terminal's writes work again. Outside it
    // the picture's strips take the terminal back.
    terminal->ShowPattern(strips, LedStrip_Editing);
}

constexpr int NoHeader = -1;

// The chosen header belongs to one terminal: every other one shows all dark.
void ShowPatternAll(const clLedStripController* terminal, int header, Pattern pattern)
{
    for (clLedStripController* t = IrelTerminal_First(); t; t = IrelTerminal_Next(t))
        ShowPattern(t, t == terminal ? header : NoHeader, pattern);
}

// The record takes the switch only once RIMO.ini holds it, so a failed write
// leaves the switch and the terminal as they were.
DWORD StoreIsStart(clLedStripController* terminal, bool on)
{
    TerminalSettings wanted = terminal->Settings;
    wanted.IsStart = on;
    if (DWORD error = IrelTerminal_WriteIsStart(wanted, terminal->Name.c_str()))
        return error;
    terminal->Settings.IsStart = on;
    return 0;
}

} // namespace

bool IrelTerminal_CreateList()
{
    if (!Terminals)
        Terminals = new (std::nothrow) clQuonObjectList();
    return Terminals != nullptr;
}

void IrelTerminal_DestroyList()
{
    if (!Terminals)
        return;
    while (clLedStripController* t = IrelTerminal_First())
        IrelTerminal_Remove(t);
    delete Terminals;
    Terminals = nullptr;
}

bool IrelTerminal_Listed()
{
    return Terminals != nullptr;
}

clLedStripController* IrelTerminal_First()
{
    return Terminals ? static_cast<clLedStripController*>(Terminals->First()) : nullptr;
}

clLedStripController* IrelTerminal_Next(const clLedStripController* terminal)
{
    return terminal ? static_cast<clLedStripController*>(terminal->Next) : nullptr;
}

clLedStripController* IrelTerminal_FindByDevice(const clDevice* device)
{
    for (clLedStripController* t = IrelTerminal_First(); t; t = IrelTerminal_Next(t))
        if (t->OwnsDevice(device))
            return t;
    return nullptr;
}

bool IrelTerminal_Insert(clLedStripController* terminal)
{
    if (!Terminals || !terminal)
        return false;
    Terminals->Append(terminal);
    terminal->Owner = Terminals;
    return true;
}

void IrelTerminal_Remove(clLedStripController* terminal)
{
    if (!terminal)
        return;
    // Before the hooks: ending an edit there rebuilds every monitor's strips,
    // and a strip of this terminal would open its device again.
    terminal->Leave();
    MainUi_OnTerminalRemoved(terminal);
    LedStripKernel_DetachTerminal(terminal);
    MainUi_OnTerminalDetached(terminal);
    terminal->Close();
    if (Terminals && terminal->Owner == Terminals)
        Terminals->Remove(terminal);
    delete terminal;
}

DWORD IrelTerminal_Start(clLedStripController* terminal)
{
    if (!terminal)
        return ERROR_INVALID_PARAMETER;
    if (DWORD error = StoreIsStart(terminal, true))
        return error;
    // While the service has the terminal its handle stays closed; the release
    // opens it and builds the strips.
    if (IrelCom_Linked)
        return 0;
    terminal->Open();
    LedStripKernel_ReattachTerminal(terminal);
    return 0;
}

DWORD IrelTerminal_Stop(clLedStripController* terminal)
{
    if (!terminal)
        return ERROR_INVALID_PARAMETER;
    if (DWORD error = StoreIsStart(terminal, false))
        return error;
    // Dark before the close: a send on a closed handle would open it again,
    // and so would a held test pattern sent again.
    terminal->DropPattern();
    LedStripKernel_ReattachTerminal(terminal);
    terminal->Close();
    return 0;
}

void IrelTerminal_SetLogoEffect(clLedStripController* terminal, int32_t effect)
{
    if (terminal)
        terminal->Settings.LogoEffect = effect;
}

void IrelTerminal_SetLogoColor(clLedStripController* terminal, int32_t color)
{
    if (terminal)
        terminal->Settings.LogoColor = color;
}

void IrelTerminal_SetMonitor(clLedStripController* terminal, int32_t arrangement)
{
    if (!terminal)
        return;
    terminal->Settings.Monitor = arrangement;
    LedStripKernel_ReattachTerminal(terminal);
}

void IrelTerminal_ShowHeaderWhite(clLedStripController* terminal, int header)
{
    ShowPattern(terminal, header, LightPositions);
}

void IrelTerminal_ShowHeaderHalfRed(clLedStripController* terminal, int header)
{
    ShowPattern(terminal, header, LightFirstHalf);
}

void IrelTerminal_ShowHeaderWhiteAll(const clLedStripController* terminal, int header)
{
    ShowPatternAll(terminal, header, LightPositions);
}

void IrelTerminal_ShowHeaderHalfRedAll(const clLedStripController* terminal, int header)
{
    ShowPatternAll(terminal, header, LightFirstHalf);
}

void IrelTerminal_ShowAllDark()
{
    ShowPatternAll(nullptr, NoHeader, LightPositions);
}
