// RIMO.exe started twice in quick succession, as a double click or the
// startup shortcut and the user at once start it, against the simulated
// terminal: one copy runs, with its window shown, and the other ends with 0.
#include "rimoprocesstest.h"

#include "appinstanceutil.h"
#include "appmainutil.h"
#include "servicestandinend.h"

#include <gtest/gtest.h>

#include <dbt.h>
#include <tlhelp32.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

struct StartPair {
    DWORD GapMs;
    const wchar_t* First;
    const wchar_t* Second;
};

// A double click ("" twice) and the startup entry with the user ("/boot"
// and "", in either order): whichever copy runs, its window ends shown.
constexpr StartPair kPairs[] = {
    { 0, L"", L"" },
    { 0, L"/boot", L"" },
    { 0, L"", L"/boot" },
    { 50, L"", L"" },
    { 50, L"/boot", L"" },
    { 100, L"", L"" },
    { 100, L"/boot", L"" },
    { 200, L"", L"" },
    { 200, L"/boot", L"" },
    { 200, L"", L"/boot" },
};

// The second copy waits at most 15 s for the first one's start, then up to
// 5 s for its answer; the rest is room for starting two programs under load.
constexpr DWORD kOneEndsMs = 45000;

std::wstring Describe(const StartPair& pair)
{
    return L"\"" + std::wstring(pair.First) + L"\" then \"" + pair.Second + L"\" "
        + std::to_wstring(pair.GapMs) + L" ms later";
}

std::vector<HWND> ApplicationWindows()
{
    return TopLevelWindows(L"TApplication", L"RIMO ");
}

// Handles open on the session's lock, this one's left out: each copy opens it
// first thing and keeps it open, and one that finds it held waits.
ULONG LockHandles()
{
    struct BasicInformation {
        ULONG Attributes;
        ACCESS_MASK GrantedAccess;
        ULONG HandleCount;
        ULONG PointerCount;
        ULONG Reserved[10];
    };
    using QueryObject = LONG(WINAPI*)(HANDLE, int, void*, ULONG, ULONG*);
    static const auto query = reinterpret_cast<QueryObject>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryObject")));
    HANDLE lock = OpenMutexW(SYNCHRONIZE, FALSE, AppMain_InstanceLockName);
    if (!lock)
        return 0;
    BasicInformation info = {};
    const bool ok = query && query(lock, 0, &info, sizeof info, nullptr) >= 0;
    CloseHandle(lock);
    return ok && info.HandleCount > 0 ? info.HandleCount - 1 : 0;
}

// Every thread of a process stopped where it is, so that what is read off its
// window holds, until thawed or the process is killed.
class Frozen {
public:
    explicit Frozen(DWORD process)
    {
        HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
        if (snapshot == INVALID_HANDLE_VALUE)
            return;
        THREADENTRY32 entry = {};
        entry.dwSize = sizeof entry;
        for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
            if (entry.th32OwnerProcessID != process)
                continue;
            HANDLE thread = OpenThread(THREAD_SUSPEND_RESUME, FALSE, entry.th32ThreadID);
            if (thread && SuspendThread(thread) != DWORD(-1))
                Threads.push_back(thread);
            else if (thread)
                CloseHandle(thread);
        }
        CloseHandle(snapshot);
    }
    ~Frozen() { Thaw(); }
    Frozen(const Frozen&) = delete;
    Frozen& operator=(const Frozen&) = delete;
    bool Ok() const { return !Threads.empty(); }
    void Thaw()
    {
        for (HANDLE thread : Threads) {
            ResumeThread(thread);
            CloseHandle(thread);
        }
        Threads.clear();
    }

private:
    std::vector<HANDLE> Threads;
};

// Ends the lighting service that a killed copy started: it would wait for
// that copy for good, holding the test's output open.
void EndServiceStartedBy(DWORD process)
{
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return;
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
        if (entry.th32ParentProcessID != process
            || lstrcmpiW(entry.szExeFile, L"IrelServiceStandin.exe") != 0)
            continue;
        // Asked, not killed: a killed local server stays registered with
        // Wine's rpcss, and every later activation in the prefix meets it gone.
        ServiceStandin_End(entry.th32ProcessID);
    }
    CloseHandle(snapshot);
}

// Declared before the copies of a round that kills one: once they are
// closed or killed, whatever service either started is ended too.
class ServicesLeftEnded {
public:
    ~ServicesLeftEnded()
    {
        for (DWORD process : Processes)
            EndServiceStartedBy(process);
    }
    void Of(const RimoProcess (&copies)[2])
    {
        Processes[0] = copies[0].Id();
        Processes[1] = copies[1].Id();
    }

private:
    DWORD Processes[2] = {};
};

class TwoStarts : public SwitchedOnTerminal {
protected:
    // As Install and Uninstall end the program: WM_CLOSE to the application
    // window until none is left; true when none is.
    static bool CloseAllAsSetupDoes()
    {
        return WaitFor(
            [] {
                std::vector<HWND> windows = ApplicationWindows();
                for (HWND window : windows)
                    PostMessageW(window, WM_CLOSE, 0, 0);
                if (!windows.empty())
                    Pump(500);
                return windows.empty();
            },
            60000);
    }

    // The index of the copy that ended first, -1 when both still run.
    static int OneEnds(RimoProcess (&copies)[2])
    {
        int ended = -1;
        WaitFor(
            [&] {
                for (int i = 0; i < 2; ++i)
                    if (!copies[i].Running())
                        ended = i;
                return ended >= 0;
            },
            kOneEndsMs);
        return ended;
    }

    void TearDown() override
    {
        Sim.ReleaseEnumerations();
        CloseAllAsSetupDoes();
    }

    // The first copy held where its start lists the devices, and the second
    // started meanwhile waiting for it: both have the lock open, and the
    // first holds it.
    void StartTwoWithTheFirstHeldInItsStart(RimoProcess (&copies)[2])
    {
        ASSERT_TRUE(Sim.HoldEnumerations(simtable::EnumerationHold::AfterListing));
        ASSERT_TRUE(copies[0].Start(RimoBinDir, L"")) << GetLastError();
        ASSERT_TRUE(WaitFor([&] { return Sim.EnumerationHeld(); }, 30000))
            << "the first copy's start lists the devices";
        ASSERT_FALSE(HasStarted(copies[0]));
        ASSERT_TRUE(copies[1].Start(RimoBinDir, L"")) << GetLastError();
        ASSERT_TRUE(WaitFor([] { return LockHandles() >= 2; }, 30000))
            << "the second copy has the lock open: " << LockHandles() << " handles";
        ASSERT_TRUE(copies[1].Running()) << "the second copy waits";
    }
    // Held again, in a device poll after its start: the copy cannot answer
    // what it is sent until the hold ends.
    void HoldInAPoll(const RimoProcess& rimo)
    {
        ASSERT_TRUE(WaitFor([&] { return HasStarted(rimo); }, 30000)) << "the first copy finished its start";
        ASSERT_TRUE(Sim.HoldEnumerations(simtable::EnumerationHold::AfterListing));
        PostMessageW(FormOf(rimo), WM_DEVICECHANGE, DBT_DEVNODES_CHANGED, 0);
        ASSERT_TRUE(WaitFor([&] { return Sim.EnumerationHeld(); }, 30000))
            << "the first copy lists the devices again";
        ASSERT_FALSE(Sim.SentToHeldCaller()) << "nothing was sent to the held first copy yet";
    }
    static bool HasStarted(const RimoProcess& rimo)
    {
        HWND app = ApplicationWindowOf(rimo);
        return app && AppInstance_State(app) == AppInstanceState::Started;
    }
    // The first copy gone: the second is the one copy, started and shown.
    static void ExpectTheSecondRuns(RimoProcess (&copies)[2])
    {
        EXPECT_TRUE(WaitFor(
            [&] {
                const std::vector<HWND> windows = ApplicationWindows();
                HWND form = FormOf(copies[1]);
                return windows.size() == 1 && windows[0] == ApplicationWindowOf(copies[1])
                    && HasStarted(copies[1]) && form && IsWindowVisible(form);
            },
            kOneEndsMs))
            << "application windows: " << ApplicationWindows().size() << ", the second copy "
            << (copies[1].Running() ? "runs" : "ended with " + std::to_string(copies[1].WaitForExit(0)));
    }

    static HWND FormOf(const RimoProcess& rimo)
    {
        std::vector<HWND> forms = rimo.Windows(L"TForm", L"RIMO");
        return forms.empty() ? nullptr : forms.front();
    }
    static HWND ApplicationWindowOf(const RimoProcess& rimo)
    {
        std::vector<HWND> app = rimo.Windows(L"TApplication", L"RIMO ");
        return app.empty() ? nullptr : app.front();
    }

    // The handles that sent the headers mode commands or colours, from report
    // index from on; the logo packet goes over a handle of its own each time.
    static std::vector<uint32_t> HeaderDrivers(const TerminalReports& reports, size_t from)
    {
        std::vector<uint32_t> connections;
        for (size_t i = from; i < reports.size(); ++i) {
            const std::vector<uint8_t>& b = reports[i].Bytes;
            const bool drives = b.size() > 4
                && (b[1] == TerminalCmd_SetMode || b[1] == TerminalCmd_DirectColors)
                && (b[2] & ~TerminalDirect_LastFlag) < TerminalProtocolState::HeaderCount;
            const uint32_t connection = reports[i].Connection;
            if (drives && std::find(connections.begin(), connections.end(), connection) == connections.end())
                connections.push_back(connection);
        }
        return connections;
    }

    void ExpectOneCopy(const StartPair& pair)
    {
        const size_t reportsBefore = Sim.ReportsOf(Device).size();
        RimoProcess copies[2];
        ASSERT_TRUE(copies[0].Start(RimoBinDir, pair.First)) << GetLastError();
        if (pair.GapMs)
            Sleep(pair.GapMs);
        ASSERT_TRUE(copies[1].Start(RimoBinDir, pair.Second)) << GetLastError();

        const int ended = OneEnds(copies);
        ASSERT_GE(ended, 0) << "one of the two copies ended; application windows: "
                            << ApplicationWindows().size();
        EXPECT_EQ(copies[ended].WaitForExit(0), 0u) << "the copy that found the other ended with code 0";
        const RimoProcess& kept = copies[1 - ended];
        // Its start finished: nothing hides the window after this.
        EXPECT_TRUE(WaitFor([&] {
            HWND app = ApplicationWindowOf(kept);
            return app && AppInstance_State(app) == AppInstanceState::Started;
        })) << "the copy that runs finished its start";
        EXPECT_TRUE(kept.Running()) << "the other copy still runs";
        HWND form = FormOf(kept);
        EXPECT_TRUE(form && IsWindowVisible(form)) << "the running copy's window is shown";
        EXPECT_EQ(ApplicationWindows().size(), 1u) << "one application window \"RIMO \"";
        EXPECT_TRUE(WaitFor([&] { return DirectResets(reportsBefore) >= 4; }))
            << "the running copy drives the terminal";
        // The copy that ended has written all it wrote. The one that runs may
        // reset its headers again (the lighting service's release, three
        // seconds after its start, does), but over its own handle: a handle of
        // the other copy would be a second connection.
        EXPECT_TRUE(Sim.Flush()) << "the reports written so far recorded";
        EXPECT_EQ(HeaderDrivers(Sim.ReportsOf(Device), reportsBefore).size(), 1u)
            << "the terminal was driven by one copy alone, over one handle; copy " << ended
            << " ended; reports since the pair's start:"
            << TerminalStream_Describe(Sim.ReportsOf(Device), reportsBefore);

        EXPECT_TRUE(CloseAllAsSetupDoes()) << "the setup programs' close leaves no copy running";
        for (RimoProcess& copy : copies)
            EXPECT_EQ(copy.WaitForExit(20000), 0u) << "no process left";
    }
};

// The first copy dies as a crash ends it while the second waits for it: held
// where its start lists the devices, and as it has just finished its start and
// the second's restore request waits for it. The second runs in its place, shown.
TEST_F(TwoStarts, TheSecondCopyRunsWhenTheFirstDiesInItsStart)
{
    {
        SCOPED_TRACE("the first copy killed in its start");
        ServicesLeftEnded services;
        RimoProcess copies[2];
        ASSERT_NO_FATAL_FAILURE(StartTwoWithTheFirstHeldInItsStart(copies));
        services.Of(copies);
        copies[0].Kill();
        Sim.ReleaseEnumerations();
        ExpectTheSecondRuns(copies);
        ASSERT_TRUE(CloseAllAsSetupDoes()) << "a copy left from the pair";
    }
    {
        SCOPED_TRACE("the first copy killed as the second asks it");
        ServicesLeftEnded services;
        RimoProcess copies[2];
        ASSERT_NO_FATAL_FAILURE(StartTwoWithTheFirstHeldInItsStart(copies));
        services.Of(copies);
        {
            // The second stopped while it waits, so that it asks only once
            // the first is held again after its start.
            Frozen second(copies[1].Id());
            ASSERT_TRUE(second.Ok());
            ASSERT_TRUE(Sim.ReleaseEnumerations());
            ASSERT_NO_FATAL_FAILURE(HoldInAPoll(copies[0]));
        }
        ASSERT_TRUE(WaitFor([&] { return Sim.SentToHeldCaller(); }, 30000))
            << "the second copy sent the first its restore request";
        copies[0].Kill();
        Sim.ReleaseEnumerations();
        ExpectTheSecondRuns(copies);
        ASSERT_TRUE(CloseAllAsSetupDoes()) << "a copy left from the pair";
    }
}

TEST_F(TwoStarts, QuickSecondStartRestoresTheFirstAndEnds)
{
    for (const StartPair& pair : kPairs) {
        SCOPED_TRACE(Describe(pair));
        ExpectOneCopy(pair);
        ASSERT_TRUE(CloseAllAsSetupDoes()) << "a copy left from the pair";
    }
}

} // namespace
