#pragma once
// The terminal side of the frame-road benchmark: the product's controller of
// the simulated terminal with its HID writes timed, and a watch that tells
// when the terminal has shown a frame.

#include "irelcontrolfun.h"
#include "terminalprotocolsim.h"
#include "terminalsim.h"

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <mutex>

// The real controller; each send is timed under the terminal's lock, so the
// sum is the time the terminal's writes took, whichever LED thread made them.
class TimedTerminal : public clIrelLedStripController {
public:
    explicit TimedTerminal(clWinHid* device)
        : clIrelLedStripController(device)
    {
    }
    bool SendColors(int header, int start, const LedColor* colors, int count) override;
    bool SendColorsReversed(int header, int start, const LedColor* colors, int count) override;

    void ClearHidTime() { HidMicroseconds = 0; }
    double HidMs() const { return double(HidMicroseconds.load()) / 1000.0; }
    // CPU time of the sending threads inside the sends, summed since the start.
    double HidCpuMs() const { return double(HidCpuMicroseconds.load()) / 1000.0; }

private:
    std::atomic<int64_t> HidMicroseconds { 0 };
    std::atomic<int64_t> HidCpuMicroseconds { 0 };
};

// Follows what the simulated terminal shows, report by report, on the
// simulator's thread.
class TerminalWatch {
public:
    TerminalWatch();
    ~TerminalWatch();
    TerminalWatch(const TerminalWatch&) = delete;
    TerminalWatch& operator=(const TerminalWatch&) = delete;

    void Attach(TerminalSimulator& sim);
    // Forgets what was shown; leds LEDs of each header will be watched.
    void Reset(int leds);
    // From now on waits for every watched LED to show the colour.
    void Await(uint32_t color);
    // True when the colour was shown within ms; arrivedMs is the arrival of
    // the report that completed it.
    bool Wait(DWORD ms, double* arrivedMs);
    long Reports() const { return ReportCount; }

private:
    void OnReport(const TerminalSimulator::Report& report);
    bool Shows(uint32_t color) const;

    std::mutex Lock;
    TerminalProtocolState State;
    int Leds = 0;
    bool Awaiting = false;
    uint32_t Awaited = 0;
    double ArrivedMs = 0;
    std::atomic<long> ReportCount { 0 };
    HANDLE Shown;
};
