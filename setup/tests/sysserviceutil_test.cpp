#include "scopedwin.h"
#include "setupprocessutil.h"
#include "setuptestkit.h"
#include "sysserviceutil.h"

#include <gtest/gtest.h>

namespace {

// Enough polls for a stand-in that does stop, however slow the machine; the
// count proves the behaviour, not a speed.
constexpr int kGenerousPolls = 500;
constexpr int kFewPolls = 5;
// A value the tested calls are expected not to write, so a check can tell whether an output
// parameter was touched.
constexpr DWORD kUntouched = 0xDEADu;

// The pointer-width suffix keeps the 32-bit and 64-bit test programs from sharing a service name:
// "Stops" in a 64-bit build gives RimoSetupTest64Stops.
std::string ServiceName(const char* behaviour)
{
    return std::string("RimoSetupTest") + (sizeof(void*) == 8 ? "64" : "32") + behaviour;
}

// One stand-in service of the given behaviour, registered with the prefix's
// service manager and started; ended and removed at the end.
class StandinService {
public:
    StandinService(const char* behaviour, const char* test)
        : Name(ServiceName(test))
        , End(CreateEventA(nullptr, TRUE, FALSE, ("Global\\RimoSetupServiceEnd-" + Name).c_str()))
    {
        // A copy of an earlier run may still be on its way out.
        Remove(true);
        ResetEvent(End.Get());
        // The program path is quoted because the test bin folder may contain spaces; behaviour and
        // name follow as its two arguments.
        std::string binary
            = "\"" + TestBinFolder() + "\\RimoSetupServiceStandin.exe\" " + behaviour + " " + Name;
        ScopedServiceHandle manager(OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS));
        ScopedServiceHandle service(CreateServiceA(manager.Get(), Name.c_str(), Name.c_str(),
            SERVICE_ALL_ACCESS, SERVICE_WIN32_OWN_PROCESS, SERVICE_DEMAND_START, SERVICE_ERROR_IGNORE,
            binary.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr));
        // A failed CreateService leaves Created false and keeps its error for the assertion
        // message; StartService is tried only after a successful create.
        Created = service.Get() != nullptr;
        CreateError = Created ? 0 : GetLastError();
        Started = Created && StartServiceA(service.Get(), 0, nullptr);
        // Polls every 20 ms, at most kGenerousPolls times, until the service reports running;
        // whether it got there is checked by ASSERT_SERVICE_RUNS, not here.
        for (int i = 0; Started && i < kGenerousPolls && State() != SERVICE_RUNNING; ++i)
            Sleep(20);
    }
    // Does not wait for the registration to vanish; only the constructor's call to Remove waits.
    ~StandinService() { Remove(false); }
    StandinService(const StandinService&) = delete;
    StandinService& operator=(const StandinService&) = delete;

    // 0 when the service cannot be opened, because Status then returns a zeroed record.
    DWORD State() const
    {
        SERVICE_STATUS_PROCESS status = Status();
        return status.dwCurrentState;
    }
    // Marks the service for deletion while it runs.
    bool MarkForDeletion() const
    {
        ScopedServiceHandle manager(OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS));
        ScopedServiceHandle service(OpenServiceA(manager.Get(), Name.c_str(), SERVICE_ALL_ACCESS));
        // True only when the service opened and DeleteService succeeded; a running service stays
        // registered, only marked, until it stops.
        return service.Get() && DeleteService(service.Get());
    }
    // The caller owns the returned handle and must close it, as the test does with
    // ScopedServiceHandle; null when the service cannot be opened.
    SC_HANDLE OpenForControl(SC_HANDLE manager) const
    {
        return OpenServiceA(manager, Name.c_str(), SERVICE_ALL_ACCESS);
    }

    std::string Name;
    ScopedHandle End;
    bool Created = false;
    DWORD CreateError = 0;
    bool Started = false;

private:
    // Returns a zeroed record (state 0, process id 0) when the service cannot be opened or
    // queried; Remove treats state 0 as a service that is gone.
    SERVICE_STATUS_PROCESS Status() const
    {
        SERVICE_STATUS_PROCESS status {};
        ScopedServiceHandle manager(OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS));
        ScopedServiceHandle service(OpenServiceA(manager.Get(), Name.c_str(), SERVICE_QUERY_STATUS));
        DWORD needed = 0;
        if (service.Get())
            QueryServiceStatusEx(service.Get(), SC_STATUS_PROCESS_INFO, reinterpret_cast<BYTE*>(&status),
                sizeof(status), &needed);
        return status;
    }
    // The stand-in is asked to end, and its process is ended by its id only
    // when it does not. Wine's service manager drops a deleted service that
    // stopped by itself (or was killed) only about 13 s later (measured),
    // so only a new registration waits for that.
    void Remove(bool waitUntilGone) const
    {
        SetEvent(End.Get());
        for (int i = 0; i < kGenerousPolls && State() != SERVICE_STOPPED && State() != 0; ++i)
            Sleep(20);
        SERVICE_STATUS_PROCESS status = Status();
        // Only a service that still reports a process and is not stopped is killed; a process id
        // of 0 leaves nothing to end.
        if (status.dwProcessId && status.dwCurrentState != SERVICE_STOPPED) {
            if (HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, status.dwProcessId)) {
                TerminateProcess(process, 0);
                WaitForSingleObject(process, 5000);
                CloseHandle(process);
            }
        }
        // Deletion is attempted whether or not the stop worked; a service still running is only
        // marked for deletion.
        ScopedServiceHandle manager(OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS));
        ScopedServiceHandle service(OpenServiceA(manager.Get(), Name.c_str(), SERVICE_ALL_ACCESS));
        if (service.Get())
            DeleteService(service.Get());
        // Waits up to twice kGenerousPolls polls until the name can no longer be opened, so that a
        // following CreateService of the same name does not meet the old registration.
        for (int i = 0; waitUntilGone && i < kGenerousPolls * 2; ++i) {
            ScopedServiceHandle gone(OpenServiceA(manager.Get(), Name.c_str(), SERVICE_QUERY_STATUS));
            if (!gone.Get())
                break;
            Sleep(20);
        }
    }
};

// A macro so that the ASSERTs return from the test itself; it checks creation (with its error),
// the start and the running state, in that order.
#define ASSERT_SERVICE_RUNS(service)                                                                         \
    ASSERT_TRUE((service).Created) << "CreateService: " << (service).CreateError;                            \
    ASSERT_TRUE((service).Started);                                                                          \
    ASSERT_EQ((service).State(), static_cast<DWORD>(SERVICE_RUNNING))

class Service : public testing::Test {
protected:
    // SetupProcess_Cancelled is shared state; a test that sets it must not leave it set for the
    // next one.
    void SetUp() override { SetupProcess_Cancelled = 0; }
    void TearDown() override { SetupProcess_Cancelled = 0; }
};

// For a name no service has, every call treats the missing service as stopped and deleted and
// returns 0.
TEST_F(Service, NotInstalledCountsAsStoppedAndDeleted)
{
    std::string name = ServiceName("Missing");
    DWORD state = kUntouched;
    EXPECT_EQ(SysUtil_ServiceGetState(name.c_str(), &state), 0u);
    EXPECT_EQ(state, static_cast<DWORD>(SERVICE_STOPPED));
    state = kUntouched;
    EXPECT_EQ(SysUtil_ServiceStop(name.c_str(), &state), 0u);
    EXPECT_EQ(state, static_cast<DWORD>(SERVICE_STOPPED));
    EXPECT_EQ(SysUtil_ServiceDelete(name.c_str()), 0u);
    EXPECT_EQ(SetupProcess_WaitServiceStopped(name.c_str(), 30), 0u);
}

TEST_F(Service, AServiceThatCannotBeOpenedForAnotherReasonIsAFailure)
{
    // A name the manager rejects (ERROR_INVALID_NAME, also under Wine: measured): not "not installed".
    std::string rejected = "Rimo\\Setup";
    DWORD state = kUntouched;
    // Every later call must return this same error, rather than success or "not installed".
    DWORD result = SysUtil_ServiceGetState(rejected.c_str(), &state);
    EXPECT_NE(result, 0u);
    EXPECT_NE(result, static_cast<DWORD>(ERROR_SERVICE_DOES_NOT_EXIST));
    EXPECT_EQ(SysUtil_ServiceStop(rejected.c_str(), &state), result);
    EXPECT_EQ(SysUtil_ServiceDelete(rejected.c_str()), result);
    EXPECT_EQ(SetupProcess_WaitServiceStopped(rejected.c_str(), 30), result);
}

TEST_F(Service, AServiceThatStopsIsStoppedAndDeleted)
{
    StandinService service("stops", "Stops");
    ASSERT_SERVICE_RUNS(service);
    DWORD state = kUntouched;
    EXPECT_EQ(SysUtil_ServiceGetState(service.Name.c_str(), &state), 0u);
    EXPECT_EQ(state, static_cast<DWORD>(SERVICE_RUNNING));
    EXPECT_EQ(SysUtil_ServiceStop(service.Name.c_str(), &state), 0u);
    EXPECT_TRUE(state == SERVICE_STOP_PENDING || state == SERVICE_STOPPED) << state;
    EXPECT_EQ(SetupProcess_WaitServiceStopped(service.Name.c_str(), kGenerousPolls), 0u);
    EXPECT_EQ(SysUtil_ServiceDelete(service.Name.c_str()), 0u);
}

TEST_F(Service, AServiceThatStaysPendingTimesOut)
{
    StandinService service("pending", "Pending");
    ASSERT_SERVICE_RUNS(service);
    DWORD state = kUntouched;
    EXPECT_EQ(SysUtil_ServiceStop(service.Name.c_str(), &state), 0u);
    EXPECT_EQ(state, static_cast<DWORD>(SERVICE_STOP_PENDING));
    EXPECT_EQ(
        SetupProcess_WaitServiceStopped(service.Name.c_str(), kFewPolls), static_cast<DWORD>(ERROR_TIMEOUT));
    SetupProcess_Cancelled = 1;
    EXPECT_EQ(SetupProcess_WaitServiceStopped(service.Name.c_str(), kFewPolls),
        static_cast<DWORD>(ERROR_CANCELLED));
}

TEST_F(Service, AServiceThatRefusesToStopKeepsRunning)
{
    StandinService service("refuses", "Refuses");
    ASSERT_SERVICE_RUNS(service);
    {
        ScopedServiceHandle manager(OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS));
        ScopedServiceHandle handle(service.OpenForControl(manager.Get()));
        DWORD state = kUntouched;
        EXPECT_EQ(SysUtil_ServiceControl(handle.Get(), SERVICE_CONTROL_STOP, &state),
            static_cast<DWORD>(ERROR_INVALID_SERVICE_CONTROL));
        EXPECT_EQ(state, kUntouched) << "nothing is read from a failed control";
        EXPECT_EQ(SysUtil_ServiceQueryState(handle.Get(), &state), 0u);
        EXPECT_EQ(state, static_cast<DWORD>(SERVICE_RUNNING));
    }
    DWORD state = kUntouched;
    EXPECT_EQ(SysUtil_ServiceStop(service.Name.c_str(), &state), 0u) << "a refused stop is not reported";
    EXPECT_EQ(state, static_cast<DWORD>(SERVICE_RUNNING));
    EXPECT_EQ(
        SetupProcess_WaitServiceStopped(service.Name.c_str(), kFewPolls), static_cast<DWORD>(ERROR_TIMEOUT));
}

// SysUtil_ServiceDelete on a service already marked passes ERROR_SERVICE_MARKED_FOR_DELETE on
// instead of treating the service as deleted.
TEST_F(Service, AServiceMarkedForDeletionCannotBeDeletedAgain)
{
    StandinService service("refuses", "Marked");
    ASSERT_SERVICE_RUNS(service);
    ASSERT_TRUE(service.MarkForDeletion());
    EXPECT_EQ(
        SysUtil_ServiceDelete(service.Name.c_str()), static_cast<DWORD>(ERROR_SERVICE_MARKED_FOR_DELETE));
}

} // namespace
