/*
 * Serves each defined device as a set of overlapped, message-mode named pipe instances, publishes
 * every device slot into the shared table through Table, and records each message a client writes
 * as a Report. Every control call reaches the devices through Run, which queues a closure, sets
 * Wake and blocks until the server thread has run it, so device and pipe state is touched only on
 * that thread. Each turn of ServerLoop waits on Wake and on the event of every pending instance,
 * services finished connects and reads, runs the queued commands and ends any stall whose time is
 * up. An instance moves from Listening to Reading and back to Reading after each message, and
 * rests in Held when nothing may be pending; Drop disconnects a client and listens again so the
 * instance takes the next open. Held, Release and Sent are named events shared with enumerating
 * callers of the same tag.
 */
#include "terminalsim.h"

#include <dbt.h>

#include <cstddef>
#include <cstring>

#include "irelterminalid.h"

namespace {

// Each device creates this many instances, and the same value is the instance limit given to
// CreateNamedPipeA, so every instance of one name can be created.
constexpr int InstancesPerDevice = TerminalSimulator::PipeInstances;
// A message longer than this arrives in pieces reported as ERROR_MORE_DATA, which are appended to
// Message until the last piece completes the read.
constexpr DWORD ReadChunk = 4096;

// Millisecond ticks for stall deadlines; a StallUntil of 0 means no stall.
ULONGLONG Now()
{
    return GetTickCount64();
}

} // namespace

// One pipe instance and its single overlapped operation. Closed has no handle, Listening has a
// ConnectNamedPipe pending, Reading has a ReadFile pending, and Held has an open handle with
// nothing pending; only the two pending states are waited for.
struct TerminalSimulator::Instance {
    enum class State { Closed, Listening, Reading, Held };
    HANDLE Pipe = INVALID_HANDLE_VALUE;
    OVERLAPPED Ov {};
    State St = State::Closed;
    uint32_t Connection = 0; // of the client now on the pipe
    // Every read lands here, at most ReadChunk bytes at a time.
    std::vector<uint8_t> Buffer = std::vector<uint8_t>(ReadChunk);
    std::vector<uint8_t> Message; // the part of a long message read so far

    // Manual-reset and unset: ServerLoop polls it with a zero timeout after its wait, which only a
    // manual-reset event still shows, so each operation resets it before starting.
    Instance() { Ov.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr); }
    ~Instance() { CloseHandle(Ov.hEvent); }
    bool Pending() const { return St == State::Listening || St == State::Reading; }
};

// One fixed slot; Defined is set by AddDevice and never cleared. Plugged and Serving differ only
// after Disappear, which clears Serving and leaves Plugged.
struct TerminalSimulator::Device {
    int Index = 0;
    bool Defined = false;
    Spec Sp {};
    std::string Name;
    bool Plugged = false;
    bool Serving = false;
    bool FailWrites = false;
    // Connects dropped at once because FailWrites was on.
    uint32_t OpensCutOff = 0;
    DWORD EnumError = 0;
    Refusal Refuse = Refusal::None;
    ULONGLONG StallUntil = 0;
    Instance Pipes[InstancesPerDevice];
};

TerminalSimulator::Spec TerminalSimulator::TerminalSpec()
{
    return { IrelTerminal_VendorId, IrelTerminal_ProductId, 0x0100, IrelTerminal_ReportLength,
        IrelTerminal_ReportLength };
}

TerminalSimulator::Spec TerminalSimulator::OtherSpec()
{
    return { 0x1209, 0x0001, 0x0200, 64, 64 };
}

// All MaxDevices slots exist from the start, so a device's index is its slot and its record in the
// table.
TerminalSimulator::TerminalSimulator(std::string tag)
    : SimTag(std::move(tag))
{
    // For example process id 4120 gives the tag "p4120".
    if (SimTag.empty())
        SimTag = "p" + std::to_string(GetCurrentProcessId());
    for (int i = 0; i < simtable::MaxDevices; ++i) {
        Devices.push_back(std::make_unique<Device>());
        Devices.back()->Index = i;
    }
}

TerminalSimulator::~TerminalSimulator()
{
    Stop();
}

// A second Start while running does nothing and returns true. On any failure everything already
// opened is closed again and false is returned.
bool TerminalSimulator::Start()
{
    if (Server.joinable())
        return true;
    if (!Table.Open(SimTag))
        return false;
    Wake = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (!Wake || !OpenHoldEvents()) {
        CloseHoldEvents();
        if (Wake)
            CloseHandle(Wake);
        Wake = nullptr;
        Table.Close();
        return false;
    }
    // Origin is the zero of Report.TimeMs.
    QueryPerformanceFrequency(&Frequency);
    QueryPerformanceCounter(&Origin);
    Quit = false;
    // Undefined slots are published as zeroed records before the server thread runs.
    for (const auto& d : Devices)
        Publish(*d);
    Server = std::thread([this] { ServerLoop(); });
    SetEnvironmentVariableA("RIMO_TERMSIM", SimTag.c_str());
    return true;
}

// Closing the pipes and setting Quit run on the server thread as its last command; ServerLoop
// tests Quit after RunCommands, so the loop ends once that batch is done and join can return.
void TerminalSimulator::Stop()
{
    if (!Server.joinable())
        return;
    Run([this] {
        for (const auto& d : Devices) {
            ClosePipes(*d);
            d->Plugged = d->Serving = false;
        }
        Quit = true;
    });
    Server.join();
    // A caller still held would otherwise wait for its bound.
    ReleaseEnumerations();
    Table.Close();
    CloseHoldEvents();
    CloseHandle(Wake);
    Wake = nullptr;
    // Left set when CurrentTag reports another tag than this one.
    if (simtable::CurrentTag() == SimTag)
        SetEnvironmentVariableA("RIMO_TERMSIM", nullptr);
}

// Takes the first undefined slot; returns -1 once all MaxDevices slots are defined. The device
// starts unplugged with no pipes.
int TerminalSimulator::AddDevice(const Spec& spec)
{
    int added = -1;
    Run([&] {
        for (const auto& d : Devices) {
            if (d->Defined)
                continue;
            d->Defined = true;
            d->Sp = spec;
            d->Name = simtable::DeviceName(SimTag, d->Index, spec.VendorId, spec.ProductId);
            Publish(*d);
            added = d->Index;
            return;
        }
    });
    return added;
}

// Plugging a plugged device changes nothing and broadcasts nothing, yet returns true; false means
// an out-of-range or undefined index. The broadcast runs on the caller's thread after Run returns,
// so the pipes already listen when windows hear of the arrival and the server is not blocked by
// the sent message.
bool TerminalSimulator::Plug(int device)
{
    bool changed = false;
    bool ok = RunOnDevice(device, [&](Device& d) {
        if (d.Plugged)
            return;
        d.Plugged = d.Serving = true;
        OpenPipes(d);
        Publish(d);
        changed = true;
    });
    if (changed)
        BroadcastChange(device, DBT_DEVICEARRIVAL);
    return ok;
}

// Mirrors Plug: no change and no broadcast when already unplugged.
bool TerminalSimulator::Unplug(int device)
{
    bool changed = false;
    bool ok = RunOnDevice(device, [&](Device& d) {
        if (!d.Plugged)
            return;
        ClosePipes(d);
        d.Plugged = d.Serving = false;
        Publish(d);
        changed = true;
    });
    if (changed)
        BroadcastChange(device, DBT_DEVICEREMOVECOMPLETE);
    return ok;
}

// Plugged stays set, so the table still lists the device while Serving is off; nothing is
// broadcast, and a repeat only publishes again.
bool TerminalSimulator::Disappear(int device)
{
    return RunOnDevice(device, [&](Device& d) {
        ClosePipes(d);
        d.Serving = false;
        Publish(d);
    });
}

// A device index sets that record's EnumError; a negative one sets the class-wide ClassDevsError.
// Error 0 ends either failure.
bool TerminalSimulator::FailEnumeration(DWORD error, int device)
{
    if (device >= 0) {
        return RunOnDevice(device, [&](Device& d) {
            d.EnumError = error;
            Publish(d);
        });
    }
    return Run([&] { Table.Update([&](simtable::Table& t) { t.ClassDevsError = error; }); });
}

// Manual-reset events named from the tag, so enumerating callers of the same tag in other
// processes reach the same three; false if any of them fails.
bool TerminalSimulator::OpenHoldEvents()
{
    Held = CreateEventA(nullptr, TRUE, FALSE, simtable::HoldEventName(SimTag, "held").c_str());
    Release = CreateEventA(nullptr, TRUE, FALSE, simtable::HoldEventName(SimTag, "release").c_str());
    Sent = CreateEventA(nullptr, TRUE, FALSE, simtable::HoldEventName(SimTag, "sent").c_str());
    return Held && Release && Sent;
}

void TerminalSimulator::CloseHoldEvents()
{
    for (HANDLE* event : { &Held, &Release, &Sent }) {
        if (*event)
            CloseHandle(*event);
        *event = nullptr;
    }
}

// All three events are reset before the hold point is published, so a caller that reads the new
// Hold finds none of them still set from an earlier hold.
bool TerminalSimulator::HoldEnumerations(simtable::EnumerationHold at)
{
    if (!Release)
        return false;
    ResetEvent(Held);
    ResetEvent(Sent);
    ResetEvent(Release);
    Table.Update([&](simtable::Table& t) { t.Hold = at; });
    return true;
}

// Zero-timeout poll; false before Start as well.
bool TerminalSimulator::EnumerationHeld() const
{
    return Held && WaitForSingleObject(Held, 0) == WAIT_OBJECT_0;
}

bool TerminalSimulator::SentToHeldCaller() const
{
    return Sent && WaitForSingleObject(Sent, 0) == WAIT_OBJECT_0;
}

bool TerminalSimulator::ReleaseEnumerations()
{
    if (!Release)
        return false;
    // Cleared first: a caller that comes after the release is not held.
    Table.Update([](simtable::Table& t) { t.Hold = simtable::EnumerationHold::None; });
    // Release stays set, being manual-reset, until the next HoldEnumerations resets it.
    ResetEvent(Held);
    ResetEvent(Sent);
    return SetEvent(Release) != FALSE;
}

bool TerminalSimulator::SetRefusal(int device, Refusal refusal)
{
    return RunOnDevice(device, [&](Device& d) { d.Refuse = refusal; });
}

// Turning it on drops each connected instance, Reading or Held; Listening ones are cut off as they
// connect, in Connected. Turning it off only lets later connects read.
bool TerminalSimulator::SetFailWrites(int device, bool on)
{
    return RunOnDevice(device, [&](Device& d) {
        d.FailWrites = on;
        if (!on)
            return;
        for (Instance& in : d.Pipes) {
            if (in.St == Instance::State::Reading || in.St == Instance::State::Held)
                Drop(d, in);
        }
    });
}

// Stays 0 for an undefined device, as RunOnDevice then skips the lambda.
uint32_t TerminalSimulator::OpensCutOff(int device)
{
    uint32_t count = 0;
    RunOnDevice(device, [&](Device& d) { count = d.OpensCutOff; });
    return count;
}

// Held instances take no reads, and with no pipe buffer a client's write blocks until
// ReleaseStalls starts reading again. For example StallWrites(0, 200) at tick 10000 sets
// StallUntil to 10200, the server waits at most 200 ms, and reads restart on the first turn after
// tick 10200.
bool TerminalSimulator::StallWrites(int device, DWORD milliseconds)
{
    return RunOnDevice(device, [&](Device& d) {
        d.StallUntil = Now() + milliseconds;
        for (Instance& in : d.Pipes) {
            if (in.St == Instance::State::Reading)
                Hold(d, in);
        }
    });
}

// Reads Devices on the caller's thread, not through Run; empty for an out-of-range or undefined
// index. OpenPipes creates the pipes under "\\.\pipe\" with the same Name.
std::string TerminalSimulator::InterfacePath(int device) const
{
    if (device < 0 || device >= simtable::MaxDevices || !Devices[device]->Defined)
        return {};
    return "\\\\?\\pipe\\" + Devices[device]->Name;
}

// The sink is called on the server thread, outside ReportLock.
void TerminalSimulator::SetReportSink(ReportSink sink)
{
    std::lock_guard<std::mutex> hold(ReportLock);
    Sink = std::move(sink);
}

std::vector<TerminalSimulator::Report> TerminalSimulator::Reports() const
{
    std::lock_guard<std::mutex> hold(ReportLock);
    return Recorded;
}

std::vector<TerminalSimulator::Report> TerminalSimulator::ReportsOf(int device) const
{
    std::lock_guard<std::mutex> hold(ReportLock);
    std::vector<Report> of;
    for (const Report& r : Recorded) {
        if (r.Device == device)
            of.push_back(r);
    }
    return of;
}

size_t TerminalSimulator::ReportCount() const
{
    std::lock_guard<std::mutex> hold(ReportLock);
    return Recorded.size();
}

// Counts every recorded report, those from before the call too, until ClearReports; false when the
// time runs out first.
bool TerminalSimulator::WaitForReports(size_t count, DWORD timeoutMs) const
{
    std::unique_lock<std::mutex> hold(ReportLock);
    return ReportArrived.wait_for(
        hold, std::chrono::milliseconds(timeoutMs), [&] { return Recorded.size() >= count; });
}

// Instances that are not Reading are skipped by Collect.
bool TerminalSimulator::Flush()
{
    return Run([this] {
        for (const auto& d : Devices) {
            for (Instance& in : d->Pipes)
                Collect(*d, in);
        }
    });
}

void TerminalSimulator::ClearReports()
{
    std::lock_guard<std::mutex> hold(ReportLock);
    Recorded.clear();
}

// False when the server thread is not running, and the command is then not run. Tickets follow
// queue order and CommandsRun counts finished commands, so CommandsRun >= ticket means this one
// has run: callers with tickets 5 and 6 in one batch both wake when CommandsRun goes from 4 to 6.
// A command, or the sink, that calls Run on the server thread would wait for itself.
bool TerminalSimulator::Run(std::function<void()> command)
{
    std::unique_lock<std::mutex> hold(CommandLock);
    if (!Server.joinable())
        return false;
    Commands.push_back(std::move(command));
    uint64_t ticket = ++CommandsQueued;
    SetEvent(Wake);
    CommandDone.wait(hold, [&] { return CommandsRun >= ticket; });
    return true;
}

// False, with the command not run, for an out-of-range or undefined index.
bool TerminalSimulator::RunOnDevice(int device, std::function<void(Device&)> command)
{
    if (device < 0 || device >= simtable::MaxDevices)
        return false;
    bool ok = false;
    Run([&] {
        Device& d = *Devices[device];
        if (!d.Defined)
            return;
        command(d);
        ok = true;
    });
    return ok;
}

// The queue is swapped out and run without the lock, so callers can queue meanwhile; their
// SetEvent on the auto-reset Wake makes the next wait return at once.
void TerminalSimulator::RunCommands()
{
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> hold(CommandLock);
        batch.swap(Commands);
    }
    for (auto& command : batch)
        command();
    std::lock_guard<std::mutex> hold(CommandLock);
    CommandsRun += batch.size();
    CommandDone.notify_all();
}

// The wait list is rebuilt each turn because instance states change within it; the timeout lets a
// stall end with no event set.
void TerminalSimulator::ServerLoop()
{
    while (!Quit) {
        std::vector<HANDLE> waits { Wake };
        for (const auto& d : Devices) {
            for (Instance& in : d->Pipes) {
                if (in.Pending())
                    waits.push_back(in.Ov.hEvent);
            }
        }
        WaitForMultipleObjects(static_cast<DWORD>(waits.size()), waits.data(), FALSE, NextStallTimeout());
        // Completed reads first, so a command that closes a pipe finds its reports recorded.
        for (const auto& d : Devices) {
            for (Instance& in : d->Pipes) {
                // WaitForMultipleObjects names only one signalled handle, so every pending event
                // is polled.
                if (in.Pending() && WaitForSingleObject(in.Ov.hEvent, 0) == WAIT_OBJECT_0)
                    Service(*d, in);
            }
        }
        RunCommands();
        ReleaseStalls();
    }
}

// ERROR_IO_INCOMPLETE means the operation is still running, so the instance stays pending. A
// failed connect goes through Drop, which listens again.
void TerminalSimulator::Service(Device& d, Instance& in)
{
    DWORD bytes = 0;
    BOOL ok = GetOverlappedResult(in.Pipe, &in.Ov, &bytes, FALSE);
    DWORD error = ok ? 0 : GetLastError();
    if (error == ERROR_IO_INCOMPLETE)
        return;
    if (in.St == Instance::State::Listening) {
        if (ok || error == ERROR_PIPE_CONNECTED)
            Connected(d, in);
        else
            Drop(d, in);
        return;
    }
    ReadDone(d, in, error, bytes);
}

// A 10000-byte message with 4096-byte chunks arrives as two ERROR_MORE_DATA pieces of 4096,
// appended to Message, and a final read of 1808 that Finished joins into one 10000-byte report. An
// aborted read comes from a cancel and leaves the instance Held with its partial message kept.
void TerminalSimulator::ReadDone(Device& d, Instance& in, DWORD error, DWORD bytes)
{
    if (!error) {
        Finished(d, in, bytes);
    } else if (error == ERROR_MORE_DATA) {
        in.Message.insert(in.Message.end(), in.Buffer.begin(), in.Buffer.begin() + bytes);
        StartRead(d, in);
    } else if (error == ERROR_OPERATION_ABORTED) {
        in.St = Instance::State::Held;
    } else {
        Drop(d, in); // the client closed its handle
    }
}

// The server's turn looks at each read's event once, so a write that returns
// after its read was looked at (under Wine even before the read's event is
// set) waits for the next turn. Cancelling leaves a read that a write has
// filled complete and ends only one that still waits, which starts again.
void TerminalSimulator::Collect(Device& d, Instance& in)
{
    if (in.St != Instance::State::Reading)
        return;
    CancelIoEx(in.Pipe, &in.Ov);
    DWORD bytes = 0;
    BOOL ok = GetOverlappedResult(in.Pipe, &in.Ov, &bytes, TRUE);
    DWORD error = ok ? 0 : GetLastError();
    ReadDone(d, in, error, bytes);
    // A read that completed was already restarted by Finished; an aborted one is restarted here
    // unless the device is stalled, where ReleaseStalls restarts it.
    if (error == ERROR_OPERATION_ABORTED && !d.StallUntil)
        StartRead(d, in);
}

void TerminalSimulator::Listen(Device& d, Instance& in)
{
    // State stays Held unless an operation is really pending: only those are waited for.
    in.St = Instance::State::Held;
    in.Message.clear();
    // After two failed attempts the instance stays Held with nothing pending, so no turn waits on
    // it.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // The event may still be set from the last operation on this instance.
        ResetEvent(in.Ov.hEvent);
        if (ConnectNamedPipe(in.Pipe, &in.Ov))
            return Connected(d, in);
        DWORD error = GetLastError();
        if (error == ERROR_IO_PENDING) {
            in.St = Instance::State::Listening;
            return;
        }
        if (error == ERROR_PIPE_CONNECTED)
            return Connected(d, in);
        // ERROR_NO_DATA: a client came and went before we listened.
        DisconnectNamedPipe(in.Pipe);
    }
}

// Every connect takes a number, also one cut off at once. On a stalled device the client is
// connected but not read, so its first write blocks.
void TerminalSimulator::Connected(Device& d, Instance& in)
{
    in.Connection = ++Connections;
    if (d.FailWrites) {
        ++d.OpensCutOff;
        return Drop(d, in);
    }
    if (d.StallUntil) {
        in.St = Instance::State::Held;
        return;
    }
    StartRead(d, in);
}

// The state is Held until ReadFile is known to be pending, so a failed read is never waited for. A
// synchronous success means a whole message was waiting; Finished then reads again, and this
// repeats while messages wait.
void TerminalSimulator::StartRead(Device& d, Instance& in)
{
    ResetEvent(in.Ov.hEvent);
    in.St = Instance::State::Held;
    DWORD bytes = 0;
    if (ReadFile(in.Pipe, in.Buffer.data(), ReadChunk, &bytes, &in.Ov))
        return Finished(d, in, bytes); // a waiting message
    DWORD error = GetLastError();
    if (error == ERROR_IO_PENDING) {
        in.St = Instance::State::Reading;
        return;
    }
    // Any error but ERROR_MORE_DATA drops the client.
    if (error != ERROR_MORE_DATA)
        return Drop(d, in);
    in.Message.insert(in.Message.end(), in.Buffer.begin(), in.Buffer.begin() + bytes);
    StartRead(d, in);
}

// The swap empties Message for the next message. A stalled device is left Held rather than read
// again.
void TerminalSimulator::Finished(Device& d, Instance& in, DWORD bytes)
{
    std::vector<uint8_t> message;
    message.swap(in.Message);
    message.insert(message.end(), in.Buffer.begin(), in.Buffer.begin() + bytes);
    Record(d.Index, in.Connection, std::move(message));
    if (d.StallUntil)
        in.St = Instance::State::Held;
    else
        StartRead(d, in);
}

// Waits for the cancelled read to settle. A piece ending in ERROR_MORE_DATA is kept in Message and
// the rest is read after the stall; any error but the abort drops the client.
void TerminalSimulator::Hold(Device& d, Instance& in)
{
    CancelIoEx(in.Pipe, &in.Ov);
    DWORD bytes = 0;
    if (GetOverlappedResult(in.Pipe, &in.Ov, &bytes, TRUE))
        return Finished(d, in, bytes); // a report slipped in before the cancel
    DWORD error = GetLastError();
    in.St = Instance::State::Held;
    if (error == ERROR_MORE_DATA)
        in.Message.insert(in.Message.end(), in.Buffer.begin(), in.Buffer.begin() + bytes);
    else if (error != ERROR_OPERATION_ABORTED)
        Drop(d, in);
}

// Cancels a pending connect or read and waits for it to end; only a completed read is recorded,
// and a partial message is not.
void TerminalSimulator::Settle(Device& d, Instance& in)
{
    if (!in.Pending())
        return;
    CancelIoEx(in.Pipe, &in.Ov);
    DWORD bytes = 0;
    // A report that completed before the cancel was written successfully: keep it.
    if (GetOverlappedResult(in.Pipe, &in.Ov, &bytes, TRUE) && in.St == Instance::State::Reading) {
        std::vector<uint8_t> message;
        message.swap(in.Message);
        message.insert(message.end(), in.Buffer.begin(), in.Buffer.begin() + bytes);
        Record(d.Index, in.Connection, std::move(message));
    }
    in.St = Instance::State::Held;
}

// Settle ends the pending operation, keeping a completed report, before the disconnect discards
// the client's side; Listen then readies the instance for the next open.
void TerminalSimulator::Drop(Device& d, Instance& in)
{
    Settle(d, in);
    DisconnectNamedPipe(in.Pipe);
    Listen(d, in);
}

// With NotFound no pipe is created, so the name does not exist. An instance whose create fails
// stays Closed and is skipped from then on.
void TerminalSimulator::OpenPipes(Device& d)
{
    if (d.Refuse == Refusal::NotFound)
        return;
    // An inbound pipe refuses every open that asks for read access.
    DWORD access = d.Refuse == Refusal::AccessDenied ? PIPE_ACCESS_INBOUND : PIPE_ACCESS_DUPLEX;
    std::string name = "\\\\.\\pipe\\" + d.Name;
    for (Instance& in : d.Pipes) {
        // No buffer: a write completes only when we read it, which lets a stall block the writer.
        in.Pipe = CreateNamedPipeA(name.c_str(), access | FILE_FLAG_OVERLAPPED,
            PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_WAIT, InstancesPerDevice, 0, 0, 0, nullptr);
        if (in.Pipe == INVALID_HANDLE_VALUE)
            continue;
        Listen(d, in);
    }
}

// Instances that were never created are skipped; each other one is settled, disconnected and
// closed, ending Closed with no partial message.
void TerminalSimulator::ClosePipes(Device& d)
{
    for (Instance& in : d.Pipes) {
        if (in.Pipe == INVALID_HANDLE_VALUE)
            continue;
        Settle(d, in);
        DisconnectNamedPipe(in.Pipe);
        CloseHandle(in.Pipe);
        in.Pipe = INVALID_HANDLE_VALUE;
        in.St = Instance::State::Closed;
        in.Message.clear();
    }
}

// A deadline equal to now counts as passed. Clearing StallUntil before StartRead lets Finished
// keep reading instead of holding again.
void TerminalSimulator::ReleaseStalls()
{
    ULONGLONG now = Now();
    for (const auto& d : Devices) {
        if (!d->StallUntil || d->StallUntil > now)
            continue;
        d->StallUntil = 0;
        for (Instance& in : d->Pipes) {
            if (in.St == Instance::State::Held && in.Pipe != INVALID_HANDLE_VALUE)
                StartRead(*d, in);
        }
    }
}

// The smallest time left over all stalled devices, 0 once a deadline has passed, INFINITE with no
// stall; deadlines 150 and 40 ms ahead give 40.
DWORD TerminalSimulator::NextStallTimeout() const
{
    ULONGLONG now = Now();
    DWORD timeout = INFINITE;
    for (const auto& d : Devices) {
        if (!d->StallUntil)
            continue;
        DWORD left = d->StallUntil > now ? static_cast<DWORD>(d->StallUntil - now) : 0;
        if (left < timeout)
            timeout = left;
    }
    return timeout;
}

// TimeMs is the counter ticks since Origin times 1000 over Frequency: 25,000,000 ticks at
// 10,000,000 per second give 2500.0 ms. The sink is copied under the lock and called after it is
// released, so it may read Reports.
void TerminalSimulator::Record(int device, uint32_t connection, std::vector<uint8_t> bytes)
{
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    Report report { device, std::move(bytes),
        static_cast<double>(now.QuadPart - Origin.QuadPart) * 1000.0
            / static_cast<double>(Frequency.QuadPart),
        connection };
    ReportSink sink;
    {
        std::lock_guard<std::mutex> hold(ReportLock);
        Recorded.push_back(report);
        sink = Sink;
    }
    ReportArrived.notify_all();
    if (sink)
        sink(report);
}

// The record is zeroed first, so an undefined slot publishes all zeros and no field of an earlier
// state is left over; Name and Description are cut to one byte less than their arrays, leaving the
// last byte zero.
void TerminalSimulator::Publish(const Device& d)
{
    Table.Update([&](simtable::Table& t) {
        simtable::DeviceRecord& r = t.Devices[d.Index];
        r = simtable::DeviceRecord {};
        if (!d.Defined)
            return;
        r.Defined = 1;
        r.Plugged = d.Plugged;
        r.Serving = d.Serving;
        r.Started = d.Sp.Started;
        r.HasInterface = d.Sp.HasInterface;
        r.EnumError = d.EnumError;
        r.VendorId = d.Sp.VendorId;
        r.ProductId = d.Sp.ProductId;
        r.Version = d.Sp.Version;
        r.InputReportLength = d.Sp.InputReportLength;
        r.OutputReportLength = d.Sp.OutputReportLength;
        r.UsagePage = 0xFF00;
        r.Usage = 0x0001;
        std::strncpy(r.Name, d.Name.c_str(), sizeof r.Name - 1);
        bool terminal = d.Sp.VendorId == IrelTerminal_VendorId && d.Sp.ProductId == IrelTerminal_ProductId;
        std::strncpy(
            r.Description, terminal ? "USB Input Device" : "HID-compliant device", sizeof r.Description - 1);
    });
}

void TerminalSimulator::BroadcastChange(int device, WPARAM interfaceEvent) const
{
    if (!Broadcast)
        return;
    // As the system does after any change of the device tree; the message
    // carries no pointer, so it may be posted.
    PostMessageW(HWND_BROADCAST, WM_DEVICECHANGE, DBT_DEVNODES_CHANGED, 0);
    if (!InterfaceBroadcast)
        return;
    // The interface arrival or removal goes to the windows registered for the
    // HID class; sent to every top-level window here, the others ignore it.
    std::string path = InterfacePath(device);
    // The buffer is zero-filled, so the name ends in a null; a 40-character path takes the header
    // offset plus 82 bytes.
    size_t offset = offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name);
    std::vector<char> buffer(offset + (path.size() + 1) * sizeof(wchar_t), 0);
    auto* header = reinterpret_cast<DEV_BROADCAST_DEVICEINTERFACE_W*>(buffer.data());
    header->dbcc_size = static_cast<DWORD>(buffer.size());
    header->dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    header->dbcc_classguid
        = { 0x4d1e55b2, 0xf16f, 0x11cf, { 0x88, 0xcb, 0x00, 0x11, 0x11, 0x00, 0x00, 0x30 } };
    // Each byte is widened unchanged to one UTF-16 unit.
    for (size_t i = 0; i < path.size(); ++i)
        header->dbcc_name[i] = static_cast<wchar_t>(static_cast<unsigned char>(path[i]));
    DWORD_PTR result = 0;
    // Sent, not posted, because lParam points into this buffer, which must live until the windows
    // have answered; a hung window is skipped, and each gets at most 500 ms.
    SendMessageTimeoutW(HWND_BROADCAST, WM_DEVICECHANGE, interfaceEvent, reinterpret_cast<LPARAM>(header),
        SMTO_ABORTIFHUNG, 500, &result);
}
