// The service stand-in's own lifetime: how a test ends it, and what the next
// activation in the prefix meets afterwards.
#include "irelservice.h"
#include "servicestandinend.h"

#include <gtest/gtest.h>
#include <tlhelp32.h>
#include <wrl/client.h>

#include <vector>

namespace {

using Microsoft::WRL::ComPtr;

std::vector<DWORD> StandinProcesses()
{
    std::vector<DWORD> found;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return found;
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
        if (lstrcmpiW(entry.szExeFile, L"IrelServiceStandin.exe") == 0)
            found.push_back(entry.th32ProcessID);
    }
    CloseHandle(snapshot);
    return found;
}

HRESULT Activate(ComPtr<IServiceStandinControl>& control)
{
    control.Reset();
    return CoCreateInstance(CLSID_IrelServiceStandin, nullptr, CLSCTX_LOCAL_SERVER, IID_PPV_ARGS(&control));
}

class StandinEnd : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))); }
    void TearDown() override { CoUninitialize(); }
};

// A client that died holding the mediator keeps the stand-in up for good
// under Wine (no reference is run down); the reference held here plays it.
// Ended as a test ends it, the stand-in leaves the class to the next
// activation, which starts a new one; a killed stand-in leaves every later
// activation in the prefix failing at once.
TEST_F(StandinEnd, AStandinHeldByAGoneClientEndsAndTheNextActivationStartsANewOne)
{
    ComPtr<IServiceStandinControl> held;
    HRESULT hr = Activate(held);
    ASSERT_EQ(hr, S_OK) << ServiceStandin_ActivationFailure(hr);
    std::vector<DWORD> running = StandinProcesses();
    ASSERT_EQ(running.size(), 1u) << "one stand-in serves the prefix";

    EXPECT_TRUE(ServiceStandin_End(running[0])) << "it ended when asked, not killed";
    EXPECT_TRUE(StandinProcesses().empty());
    LONG done = 0;
    EXPECT_NE(held->EventsDone(&done), S_OK) << "the client left is cut off";
    held.Reset();

    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("activation " + std::to_string(round + 1) + " after the end");
        ComPtr<IServiceStandinControl> next;
        hr = Activate(next);
        ASSERT_EQ(hr, S_OK) << ServiceStandin_ActivationFailure(hr);
        EXPECT_EQ(next->EventsDone(&done), S_OK);
        EXPECT_EQ(done, 0) << "a new stand-in answers";
        std::vector<DWORD> now = StandinProcesses();
        ASSERT_EQ(now.size(), 1u);
        EXPECT_NE(now[0], running[0]);
        EXPECT_TRUE(ServiceStandin_End(now[0]));
        running = now;
    }
}

// The stand-in's idle end: once the last reference goes it revokes its class
// object and ends by itself, and an activation after that starts a new one.
TEST_F(StandinEnd, AStandinLetGoEndsByItselfAndTheNextActivationStartsANewOne)
{
    ComPtr<IServiceStandinControl> control;
    HRESULT hr = Activate(control);
    ASSERT_EQ(hr, S_OK) << ServiceStandin_ActivationFailure(hr);
    std::vector<DWORD> running = StandinProcesses();
    ASSERT_EQ(running.size(), 1u);
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, running[0]);
    ASSERT_NE(process, nullptr);
    control.Reset();
    EXPECT_EQ(WaitForSingleObject(process, 30000), WAIT_OBJECT_0) << "the idle stand-in ended";
    CloseHandle(process);

    hr = Activate(control);
    ASSERT_EQ(hr, S_OK) << ServiceStandin_ActivationFailure(hr);
    LONG done = -1;
    EXPECT_EQ(control->EventsDone(&done), S_OK);
    control.Reset();
}

} // namespace
