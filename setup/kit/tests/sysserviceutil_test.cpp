/*
 * Tests the service helpers on a name that is not installed, on a name the service manager
 * rejects, and on StandinService instances whose first argument selects the behaviour: stopping,
 * staying stop-pending, or refusing the stop control. Service names include the process bitness,
 * so 32-bit and 64-bit runs do not share a service. The fixture clears SetupProcess_Cancelled
 * around each test, because SetupProcess_WaitServiceStopped returns ERROR_CANCELLED while it is
 * set.
 */
#include "scopedwin.h"
#include "setupprocessutil.h"
#include "setuptestkit.h"
#include "sysserviceutil.h"

#include <gtest/gtest.h>

namespace {

// Enough polls for a stand-in that does stop, however slow the machine; the
// count proves the behaviour, not a speed.
constexpr int kGenerousPolls = 500;
// Few polls keep the tests short; the pending and refusing services never reach stopped, so
// ERROR_TIMEOUT is expected.
constexpr int kFewPolls = 5;
// Loaded into each state output first, so a helper that does not write the state can be detected.
constexpr DWORD kUntouched = 0xDEADu;

std::string ServiceName(const char* behaviour)
{
    // e.g. a 64-bit build with "Stops" gives RimoSetupTest64Stops.
    return std::string("RimoSetupTest") + (sizeof(void*) == 8 ? "64" : "32") + behaviour;
}

class Service : public testing::Test {
protected:
    void SetUp() override { SetupProcess_Cancelled = 0; }
    void TearDown() override { SetupProcess_Cancelled = 0; }
};

TEST_F(Service, NotInstalledCountsAsStoppedAndDeleted)
{
    std::string name = ServiceName("Missing");
    DWORD state = kUntouched;
    // A service that is not installed reads as SERVICE_STOPPED with a result of 0.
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
    // Any failure other than ERROR_SERVICE_DOES_NOT_EXIST must come through unchanged, and the
    // three calls below must return this same code.
    DWORD result = SysUtil_ServiceGetState(rejected.c_str(), &state);
    EXPECT_NE(result, 0u);
    EXPECT_NE(result, static_cast<DWORD>(ERROR_SERVICE_DOES_NOT_EXIST));
    EXPECT_EQ(SysUtil_ServiceStop(rejected.c_str(), &state), result);
    EXPECT_EQ(SysUtil_ServiceDelete(rejected.c_str()), result);
    EXPECT_EQ(SetupProcess_WaitServiceStopped(rejected.c_str(), 30), result);
}

TEST_F(Service, AServiceThatStopsIsStoppedAndDeleted)
{
    StandinService service("stops", ServiceName("Stops"));
    ASSERT_SERVICE_RUNS(service);
    DWORD state = kUntouched;
    EXPECT_EQ(SysUtil_ServiceGetState(service.Name.c_str(), &state), 0u);
    EXPECT_EQ(state, static_cast<DWORD>(SERVICE_RUNNING));
    EXPECT_EQ(SysUtil_ServiceStop(service.Name.c_str(), &state), 0u);
    // Either state is accepted, because the stop request can return before the service has
    // finished stopping.
    EXPECT_TRUE(state == SERVICE_STOP_PENDING || state == SERVICE_STOPPED) << state;
    EXPECT_EQ(SetupProcess_WaitServiceStopped(service.Name.c_str(), kGenerousPolls), 0u);
    EXPECT_EQ(SysUtil_ServiceDelete(service.Name.c_str()), 0u);
}

TEST_F(Service, AServiceThatStaysPendingTimesOut)
{
    StandinService service("pending", ServiceName("Pending"));
    ASSERT_SERVICE_RUNS(service);
    DWORD state = kUntouched;
    EXPECT_EQ(SysUtil_ServiceStop(service.Name.c_str(), &state), 0u);
    EXPECT_EQ(state, static_cast<DWORD>(SERVICE_STOP_PENDING));
    EXPECT_EQ(
        SetupProcess_WaitServiceStopped(service.Name.c_str(), kFewPolls), static_cast<DWORD>(ERROR_TIMEOUT));
    // With the flag set, the wait reports ERROR_CANCELLED instead of polling until it times out.
    SetupProcess_Cancelled = 1;
    EXPECT_EQ(SetupProcess_WaitServiceStopped(service.Name.c_str(), kFewPolls),
        static_cast<DWORD>(ERROR_CANCELLED));
}

TEST_F(Service, AServiceThatRefusesToStopKeepsRunning)
{
    StandinService service("refuses", ServiceName("Refuses"));
    ASSERT_SERVICE_RUNS(service);
    {
        // The inner scope closes both handles before the second half, which uses the name-based
        // helpers.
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
    // The state shows the service still running after the refused control.
    EXPECT_EQ(state, static_cast<DWORD>(SERVICE_RUNNING));
    EXPECT_EQ(
        SetupProcess_WaitServiceStopped(service.Name.c_str(), kFewPolls), static_cast<DWORD>(ERROR_TIMEOUT));
}

TEST_F(Service, AServiceMarkedForDeletionCannotBeDeletedAgain)
{
    StandinService service("refuses", ServiceName("Marked"));
    ASSERT_SERVICE_RUNS(service);
    // Once the service is marked for deletion, a further delete returns
    // ERROR_SERVICE_MARKED_FOR_DELETE instead of 0.
    ASSERT_TRUE(service.MarkForDeletion());
    EXPECT_EQ(
        SysUtil_ServiceDelete(service.Name.c_str()), static_cast<DWORD>(ERROR_SERVICE_MARKED_FOR_DELETE));
}

} // namespace
