/*
 * Times the controller's HID writes under its lock and follows the simulated terminal's reports to
 * tell when a colour has reached every watched LED. A caller resets the watch, calls Await with
 * the next colour before pushing the frame, then Wait; OnReport, on the simulator's thread,
 * applies each report to the protocol state and signals the auto-reset event once the awaited
 * colour is complete.
 */
#include "benchterminal.h"

#include "benchutil.h"

namespace {

// Micro-seconds spent in one send, taken while the terminal's lock is held,
// and the sending thread's CPU time in it. The thread times move in clock
// ticks, so one send mostly reads 0 or a tick; summed over many they are right.
template <class Send>
bool TimedSend(
    clLedStripController& terminal, std::atomic<int64_t>& total, std::atomic<int64_t>& cpu, Send send)
{
    // The lock is taken before the clocks start, so time spent waiting for another thread's send
    // is not counted.
    LedStripControllerLock lock(terminal);
    const double cpuStart = Bench_ThreadCpuMs(GetCurrentThread()), start = Bench_NowMs();
    const bool ok = send();
    total += int64_t((Bench_NowMs() - start) * 1000.0);
    cpu += int64_t((Bench_ThreadCpuMs(GetCurrentThread()) - cpuStart) * 1000.0);
    return ok;
}

} // namespace

bool TimedTerminal::SendColors(int header, int start, const LedColor* colors, int count)
{
    return TimedSend(*this, HidMicroseconds, HidCpuMicroseconds,
        [&] { return clIrelLedStripController::SendColors(header, start, colors, count); });
}

bool TimedTerminal::SendColorsReversed(int header, int start, const LedColor* colors, int count)
{
    return TimedSend(*this, HidMicroseconds, HidCpuMicroseconds,
        [&] { return clIrelLedStripController::SendColorsReversed(header, start, colors, count); });
}

TerminalWatch::TerminalWatch()
    : Shown(CreateEventA(nullptr, FALSE, FALSE, nullptr))
{
}

TerminalWatch::~TerminalWatch()
{
    if (Shown)
        CloseHandle(Shown);
}

void TerminalWatch::Attach(TerminalSimulator& sim)
{
    // The sink holds this, so it has to be cleared before the watch goes away.
    sim.SetReportSink([this](const TerminalSimulator::Report& r) { OnReport(r); });
}

void TerminalWatch::Reset(int leds)
{
    std::lock_guard<std::mutex> hold(Lock);
    State.Reset();
    Leds = leds;
    Awaiting = false;
}

void TerminalWatch::Await(uint32_t color)
{
    std::lock_guard<std::mutex> hold(Lock);
    Awaited = color;
    Awaiting = true;
    // Clears a signal left by an earlier colour, so Wait only sees this one.
    ResetEvent(Shown);
}

bool TerminalWatch::Wait(DWORD ms, double* arrivedMs)
{
    if (WaitForSingleObject(Shown, ms) != WAIT_OBJECT_0)
        return false;
    std::lock_guard<std::mutex> hold(Lock);
    *arrivedMs = ArrivedMs;
    return true;
}

void TerminalWatch::OnReport(const TerminalSimulator::Report& report)
{
    // Taken before the lock, so the arrival time does not include waiting for it.
    const double now = Bench_NowMs();
    ++ReportCount;
    std::lock_guard<std::mutex> hold(Lock);
    State.Apply(report.Bytes.data(), report.Bytes.size());
    if (!Awaiting || !Shows(Awaited))
        return;
    // Cleared so only the first report that completes the colour sets ArrivedMs and signals.
    Awaiting = false;
    ArrivedMs = now;
    SetEvent(Shown);
}

bool TerminalWatch::Shows(uint32_t color) const
{
    // With Leds at 0 no LED is checked and any colour counts as shown.
    for (int h = 0; h < TerminalProtocolState::HeaderCount; ++h)
        for (int led = 0; led < Leds; ++led)
            if (State.Led(h, led) != color)
                return false;
    return true;
}
