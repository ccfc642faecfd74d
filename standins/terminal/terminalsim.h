#pragma once

#include <windows.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "simtable.h"

// Plays USB HID devices for the setupapi.dll and hid.dll stand-ins: each device
// is served as a named pipe in message mode, one output report per message, and
// every report is recorded with its arrival time. All pipe work runs on one
// server thread; the control calls below are carried out there and return once
// done, so their effects are visible to the caller at return.
class TerminalSimulator {
public:
    struct Spec {
        uint16_t VendorId;
        uint16_t ProductId;
        uint16_t Version;
        uint16_t InputReportLength;
        uint16_t OutputReportLength;
        bool Started = true; // the devnode is started
        bool HasInterface = true; // the devnode exposes its HID interface
    };
    static Spec TerminalSpec();
    static Spec OtherSpec(); // some other HID device: other ids, 64-byte reports

    // Pipe instances of a device: that many handles may be open on it at once.
    static constexpr int PipeInstances = 6;

    enum class Refusal {
        None,
        AccessDenied, // both the read/write and the read-only open fail with ERROR_ACCESS_DENIED
        NotFound, // listed, but every open fails with ERROR_FILE_NOT_FOUND
    };

    struct Report {
        int Device;
        std::vector<uint8_t> Bytes;
        double TimeMs; // since Start
        // Which open wrote it: each handle a client opens on any device gets
        // a number of its own (from 1, never used again), as the server
        // notices the open.
        uint32_t Connection;
    };
    using ReportSink = std::function<void(const Report&)>;

    // An empty tag gives one of this process's own ("p" and the process id).
    explicit TerminalSimulator(std::string tag = {});
    TerminalSimulator(const TerminalSimulator&) = delete;
    TerminalSimulator& operator=(const TerminalSimulator&) = delete;
    ~TerminalSimulator();

    // Publishes the device table and sets RIMO_TERMSIM in this process's
    // environment, so that the stand-ins loaded here (and child processes) find it.
    bool Start();
    void Stop();
    const std::string& Tag() const { return SimTag; }

    // Devices are added unplugged; the index names them in every later call.
    int AddDevice(const Spec& spec);
    // Plug and Unplug broadcast WM_DEVICECHANGE to the top-level windows:
    // DBT_DEVNODES_CHANGED, then DBT_DEVICEARRIVAL or DBT_DEVICEREMOVECOMPLETE
    // with the interface name (UTF-16).
    bool Plug(int device);
    bool Unplug(int device);
    // Gone without notice: still listed, but its pipe is closed, so open handles
    // fail their writes and new opens fail, as on a surprise removal.
    bool Disappear(int device);
    // Takes effect at the next Plug.
    bool SetRefusal(int device, Refusal refusal);
    // While on, every connected handle is cut off, so its writes fail.
    bool SetFailWrites(int device, bool on);
    // Opens of the device cut off at once because its writes failed: each is
    // a client that tried again meanwhile.
    uint32_t OpensCutOff(int device);
    // Every write to the device blocks until this many milliseconds from now have passed.
    bool StallWrites(int device, DWORD milliseconds);
    void SetBroadcast(bool on) { Broadcast = on; }
    // While off, Plug and Unplug post DBT_DEVNODES_CHANGED alone, as a window
    // sees it when the sent interface event timed out on it.
    void SetInterfaceBroadcast(bool on) { InterfaceBroadcast = on; }
    // With a device, SetupDiEnumDeviceInfo fails with the error at its member;
    // without one, SetupDiGetClassDevsA fails with it. Error 0 ends the failure.
    bool FailEnumeration(DWORD error, int device = -1);

    // From now until the release, every enumeration (SetupDiGetClassDevsA to
    // SetupDiDestroyDeviceInfoList, in any process of the tag) holds its
    // caller at that point.
    bool HoldEnumerations(simtable::EnumerationHold at);
    // A caller is held now.
    bool EnumerationHeld() const;
    // A held caller's thread has a message sent to it waiting, unanswered.
    bool SentToHeldCaller() const;
    // Every held caller goes on, and no later enumeration is held.
    bool ReleaseEnumerations();

    std::string InterfacePath(int device) const; // "\\?\pipe\hid#vid_...#{...}"
    DWORD DevInst(int device) const { return simtable::DevInstOf(device); }

    void SetReportSink(ReportSink sink);
    // In the order recorded: one connection's reports in the order written;
    // writes of several connections that one turn of the server finds done,
    // in the order of its pipes.
    std::vector<Report> Reports() const;
    std::vector<Report> ReportsOf(int device) const;
    size_t ReportCount() const;
    bool WaitForReports(size_t count, DWORD timeoutMs) const;
    // Returns once every report whose write returned before the call is
    // recorded: a write completes only when a read of the server has taken
    // it, and the flush collects every read, also one whose completion the
    // server has not seen yet.
    bool Flush();
    void ClearReports();

private:
    struct Instance;
    struct Device;

    bool Run(std::function<void()> command);
    bool RunOnDevice(int device, std::function<void(Device&)> command);
    void ServerLoop();
    void RunCommands();
    void Service(Device& d, Instance& in);
    void ReadDone(Device& d, Instance& in, DWORD error, DWORD bytes);
    void Collect(Device& d, Instance& in);
    void Listen(Device& d, Instance& in);
    void Connected(Device& d, Instance& in);
    void StartRead(Device& d, Instance& in);
    void Finished(Device& d, Instance& in, DWORD bytes);
    void Hold(Device& d, Instance& in);
    void Settle(Device& d, Instance& in);
    void Drop(Device& d, Instance& in);
    void OpenPipes(Device& d);
    void ClosePipes(Device& d);
    void ReleaseStalls();
    DWORD NextStallTimeout() const;
    void Record(int device, uint32_t connection, std::vector<uint8_t> bytes);
    void Publish(const Device& d);
    void BroadcastChange(int device, WPARAM interfaceEvent) const;
    bool OpenHoldEvents();
    void CloseHoldEvents();

    std::string SimTag;
    simtable::Writer Table;
    std::vector<std::unique_ptr<Device>> Devices;
    std::thread Server;
    HANDLE Wake = nullptr;
    HANDLE Held = nullptr;
    HANDLE Release = nullptr;
    HANDLE Sent = nullptr;
    bool Quit = false;
    bool Broadcast = true;
    bool InterfaceBroadcast = true;
    uint32_t Connections = 0; // server thread only
    LARGE_INTEGER Origin {};
    LARGE_INTEGER Frequency {};

    std::mutex CommandLock;
    std::condition_variable CommandDone;
    std::deque<std::function<void()>> Commands;
    uint64_t CommandsQueued = 0;
    uint64_t CommandsRun = 0;

    mutable std::mutex ReportLock;
    mutable std::condition_variable ReportArrived;
    std::vector<Report> Recorded;
    ReportSink Sink;
};
