/*
 * Tests the HID wrappers, the config-manager property readers and clWinHid against a simulated
 * terminal. The HidTable tests check that the function table loads lazily, unloads with
 * WinHid_FreeApi and leaves a null entry only for a missing export. The other tests use
 * SimulatedDevices to plug devices with given specs or refusals, and Bind sets up a clWinHid the
 * way enumeration does, from the stored path and the devnode. The write tests then compare what
 * reached the simulator, in order, with the bytes written.
 */
#include "winhid.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "cfgmgrfun.h"
#include "irelterminalid.h"
#include "simfixture.h"
#include "strutil.h"

namespace {

// The value the test expects WinHid_GetHidGuid to give once the DLL is loaded.
const GUID HidInterfaceGuid
    = { 0x4d1e55b2, 0xf16f, 0x11cf, { 0x88, 0xcb, 0x00, 0x11, 0x11, 0x00, 0x00, 0x30 } };

TEST(HidTable, FreeUnloadsAndTheNextCallLoadsAgain)
{
    ASSERT_TRUE(WinHid_LoadApi());
    EXPECT_NE(GetModuleHandleA("hid.dll"), nullptr);
    WinHid_FreeApi();
    // GetModuleHandleA returning null shows that FreeApi released the DLL completely, so the
    // wrapper call after it has to load the DLL again by itself.
    EXPECT_EQ(GetModuleHandleA("hid.dll"), nullptr) << "nothing else holds the DLL";
    GUID guid {};
    ASSERT_TRUE(WinHid_GetHidGuid(&guid));
    EXPECT_TRUE(IsEqualGUID(guid, HidInterfaceGuid));
    EXPECT_NE(GetModuleHandleA("hid.dll"), nullptr);
}

TEST(HidTable, AMissingNameLeavesOnlyItsEntryNull)
{
    // Beside the test program: the HID stand-in built without HidD_GetSerialNumberString.
    HMODULE partial = LoadLibraryA("hid_partial.dll");
    ASSERT_NE(partial, nullptr) << GetLastError();
    FARPROC entries[WinHidEntry_Count];
    // With a non-zero fill, an entry that WinHid_LoadFunctions never wrote would read as non-null,
    // so the loop proves the missing export was set to null and not just left alone.
    std::memset(entries, 0xAB, sizeof entries);
    WinHid_LoadFunctions(partial, entries);
    for (int i = 0; i < WinHidEntry_Count; ++i) {
        if (i == WinHidEntry_GetSerialNumberString)
            EXPECT_EQ(entries[i], nullptr);
        else
            EXPECT_NE(entries[i], nullptr) << "entry " << i;
    }
    FreeLibrary(partial);
}

// The wrappers must return false, not crash, for an invalid handle or a null pointer;
// WinHid_ReadAttributes rejects both before it calls WinHid_GetAttributes.
TEST(HidTable, WrappersFailForAForeignHandle)
{
    HIDD_ATTRIBUTES attributes {};
    EXPECT_FALSE(WinHid_GetAttributes(INVALID_HANDLE_VALUE, &attributes));
    EXPECT_FALSE(WinHid_ReadAttributes(INVALID_HANDLE_VALUE, &attributes));
    EXPECT_FALSE(WinHid_ReadAttributes(GetCurrentProcess(), nullptr));
    PHIDP_PREPARSED_DATA preparsed = nullptr;
    EXPECT_FALSE(WinHid_GetPreparsedData(INVALID_HANDLE_VALUE, &preparsed));
    HIDP_CAPS caps {};
    // A null preparsed pointer gives a status other than WinHid_StatusSuccess, which
    // WinHid_ReadCaps turns into false.
    EXPECT_FALSE(WinHid_ReadCaps(nullptr, &caps));
}

// Only renames the fixture, so these tests group under ConfigManager.
class ConfigManager : public SimulatedDevices { };

TEST_F(ConfigManager, StartedOnlyForAStartedDevnodeOfAPluggedDevice)
{
    int started = Plugged(TerminalSimulator::TerminalSpec());
    TerminalSimulator::Spec halted = TerminalSimulator::TerminalSpec();
    halted.Started = false;
    int stopped = Plugged(halted);
    // Three cases: a started devnode, a plugged devnode that is not started, and a device added
    // but never plugged.
    int unplugged = Sim.AddDevice(TerminalSimulator::TerminalSpec());
    EXPECT_TRUE(CfgMgr_IsDevNodeStarted(Sim.DevInst(started)));
    EXPECT_FALSE(CfgMgr_IsDevNodeStarted(Sim.DevInst(stopped)));
    // The stopped devnode still has a non-zero status, while the unplugged one has 0; devinst 0
    // never counts as started.
    EXPECT_NE(CfgMgr_GetDevNodeStatus(Sim.DevInst(stopped)), 0u);
    EXPECT_FALSE(CfgMgr_IsDevNodeStarted(Sim.DevInst(unplugged)));
    EXPECT_EQ(CfgMgr_GetDevNodeStatus(Sim.DevInst(unplugged)), 0u);
    EXPECT_FALSE(CfgMgr_IsDevNodeStarted(0));
}

TEST_F(ConfigManager, PropertyReadersCheckTypeAndGiveTerminatedText)
{
    int device = Plugged(TerminalSimulator::TerminalSpec());
    ULONG length = 0;
    char* narrow = CfgMgr_GetDevNodePropertyA(Sim.DevInst(device), CM_DRP_DEVICEDESC, REG_SZ, &length);
    ASSERT_NE(narrow, nullptr);
    EXPECT_GT(std::strlen(narrow), 0u);
    // The returned length counts the terminating null, so a 10-character description gives 11.
    EXPECT_EQ(length, std::strlen(narrow) + 1);
    wchar_t* wide = CfgMgr_GetDevNodePropertyW(Sim.DevInst(device), CM_DRP_DEVICEDESC, REG_SZ, nullptr);
    ASSERT_NE(wide, nullptr);
    // The comparison widens each byte, so it matches only while the description is ASCII.
    EXPECT_EQ(std::wstring(wide), std::wstring(narrow, narrow + std::strlen(narrow)));
    SysUtil_FreeMem(narrow);
    SysUtil_FreeMem(wide);

    // Asking for a type other than the stored one gives null, and so do an unset friendly name and
    // devinst 0.
    EXPECT_EQ(
        CfgMgr_GetDevNodePropertyA(Sim.DevInst(device), CM_DRP_DEVICEDESC, REG_MULTI_SZ, nullptr), nullptr);
    EXPECT_EQ(CfgMgr_GetDevNodePropertyA(Sim.DevInst(device), CM_DRP_FRIENDLYNAME, REG_SZ, nullptr), nullptr);
    EXPECT_EQ(CfgMgr_GetDevNodePropertyA(0, CM_DRP_DEVICEDESC, REG_SZ, nullptr), nullptr);

    clWinHid hid;
    hid.DevInst = Sim.DevInst(device);
    // LoadName reads the description only while Name is null, so DevInst has to be set first.
    hid.LoadName();
    ASSERT_NE(hid.Name, nullptr);
    EXPECT_GT(std::strlen(hid.Name), 0u);
}

class HidDevice : public SimulatedDevices {
protected:
    // A device object as the enumeration makes it.
    void Bind(clWinHid& hid, int device)
    {
        // Only path.size() bytes are copied; SysUtil_AllocZeroed supplies the terminator in the
        // extra byte.
        std::string path = StoredPath(device);
        auto* copy = static_cast<char*>(SysUtil_AllocZeroed(path.size() + 1));
        std::memcpy(copy, path.c_str(), path.size());
        hid.SetPath(copy);
        hid.DevInst = Sim.DevInst(device);
    }
};

TEST_F(HidDevice, ReadCapsGivesTheReportLengthsWithoutOpeningTheDevice)
{
    // Expected report lengths for each simulator spec; ReadCaps must read them while leaving
    // Handle invalid.
    struct Case {
        TerminalSimulator::Spec Spec;
        uint16_t Length;
    };
    for (const Case& c :
        { Case { TerminalSimulator::TerminalSpec(), 65 }, Case { TerminalSimulator::OtherSpec(), 64 } }) {
        clWinHid hid;
        Bind(hid, Plugged(c.Spec));
        ASSERT_TRUE(hid.ReadCaps());
        EXPECT_EQ(hid.InputReportLength, c.Length);
        EXPECT_EQ(hid.OutputReportLength, c.Length);
        // ReadCaps used a temporary handle and closed it again.
        EXPECT_EQ(hid.Handle, INVALID_HANDLE_VALUE);

        // WinHid_OpenDevice gives a separate handle that is never stored, so the test closes it
        // itself.
        HANDLE h = WinHid_OpenDevice(&hid);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        HIDD_ATTRIBUTES attributes;
        ASSERT_TRUE(WinHid_ReadAttributes(h, &attributes));
        // WinHid_ReadAttributes sets Size before the call, and the call leaves it at the struct
        // size.
        EXPECT_EQ(attributes.Size, sizeof attributes);
        EXPECT_EQ(attributes.VendorID, c.Spec.VendorId);
        EXPECT_EQ(attributes.ProductID, c.Spec.ProductId);
        CloseHandle(h);
    }
}

TEST_F(HidDevice, ADeviceWithoutPathCannotBeOpenedOrRead)
{
    clWinHid hid;
    EXPECT_EQ(hid.Kind, DeviceKindHid);
    EXPECT_FALSE(hid.Open());
    EXPECT_FALSE(hid.ReadCaps());
    EXPECT_EQ(hid.InputReportLength, 0);
    EXPECT_EQ(hid.OutputReportLength, 0);
    // With zero lengths, AllocReportBuffers allocates nothing and still succeeds, and
    // NewOutputReport gives null; the write's own Open fails quietly, so it reports
    // ERROR_FILE_NOT_FOUND for the invalid handle.
    EXPECT_TRUE(hid.AllocReportBuffers());
    EXPECT_EQ(hid.InputReport, nullptr);
    EXPECT_EQ(hid.OutputReport, nullptr);
    EXPECT_EQ(hid.NewOutputReport(), nullptr);
    EXPECT_EQ(hid.WriteOutputReport(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(HidDevice, WritesReopenAClosedDeviceAndArriveWhole)
{
    clWinHid hid;
    int device = Plugged(TerminalSimulator::TerminalSpec());
    Bind(hid, device);
    ASSERT_TRUE(hid.ReadCaps());
    ASSERT_TRUE(hid.AllocReportBuffers());
    ASSERT_NE(hid.InputReport, nullptr);
    // The buffer comes from SysUtil_AllocZeroed, so every byte of a new report is 0.
    for (int i = 0; i < hid.OutputReportLength; ++i)
        EXPECT_EQ(hid.OutputReport[i], 0) << i;

    ASSERT_TRUE(hid.Open());
    HANDLE first = hid.Handle;
    // Open returns true at once while a handle is held, without calling CreateFile again.
    EXPECT_TRUE(hid.Open());
    EXPECT_EQ(hid.Handle, first) << "a second Open keeps the handle";
    hid.OutputReport[0] = 0xEC;
    hid.OutputReport[1] = 0x3B;
    EXPECT_EQ(hid.WriteOutputReport(), 0u);
    hid.Close();
    EXPECT_EQ(hid.Handle, INVALID_HANDLE_VALUE);
    // Close on a closed device returns at once.
    hid.Close();
    // Index 64 is the last byte of the 65-byte terminal report, so the second report shows the
    // buffer is sent whole.
    hid.OutputReport[64] = 0x7F;
    EXPECT_EQ(hid.WriteOutputReport(), 0u);
    EXPECT_NE(hid.Handle, INVALID_HANDLE_VALUE) << "the write opened the device again";

    // Waits up to 2000 ms for two reports to reach the simulator.
    ASSERT_TRUE(Sim.WaitForReports(2, 2000));
    std::vector<TerminalSimulator::Report> reports = Sim.ReportsOf(device);
    ASSERT_EQ(reports.size(), 2u);
    std::vector<uint8_t> expected(IrelTerminal_ReportLength, 0);
    expected[0] = 0xEC;
    expected[1] = 0x3B;
    EXPECT_EQ(reports[0].Bytes, expected);
    expected[64] = 0x7F;
    // The second report keeps the first report's bytes because the same OutputReport buffer is
    // reused.
    EXPECT_EQ(reports[1].Bytes, expected);
}

TEST_F(HidDevice, EmptyReportsAreRefusedAndFailedWritesReported)
{
    clWinHid hid;
    int device = Plugged(TerminalSimulator::TerminalSpec());
    Bind(hid, device);
    // Lengths unread: no buffer and no bytes, which a plain WriteFile would call a success.
    EXPECT_EQ(hid.WriteOutputReport(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    // After ReadCaps the length is set, but OutputReport is still null, so the write is still
    // refused.
    ASSERT_TRUE(hid.ReadCaps());
    EXPECT_EQ(hid.WriteOutputReport(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << "no buffer yet";
    uint8_t byte = 0;
    // A zero length is refused before WriteFile. The handle is checked first, so an invalid handle
    // gives ERROR_FILE_NOT_FOUND even with a valid buffer.
    EXPECT_EQ(WinHid_WriteFile(hid.Handle, &byte, 0), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(WinHid_WriteFile(INVALID_HANDLE_VALUE, &byte, 1), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

    ASSERT_TRUE(hid.AllocReportBuffers());
    // The device goes away under the open handle: the Win32 error comes back, nothing reaches the
    // simulator, and Handle is kept because only Close clears it.
    ASSERT_TRUE(Sim.Disappear(device));
    DWORD error = hid.WriteOutputReport();
    EXPECT_NE(error, 0u);
    EXPECT_NE(hid.Handle, INVALID_HANDLE_VALUE) << "a failed write leaves the device open";
    EXPECT_EQ(Sim.ReportCount(), 0u);
}

// A device that takes no report must not hold the writer: the close and the
// capture stop wait for the threads that write.
TEST_F(HidDevice, AWriteTheDeviceNeverTakesIsCancelled)
{
    clWinHid hid;
    int device = Plugged(TerminalSimulator::TerminalSpec());
    Bind(hid, device);
    ASSERT_TRUE(hid.ReadCaps());
    ASSERT_TRUE(hid.AllocReportBuffers());
    ASSERT_TRUE(hid.Open());
    // The simulator holds writes for 8000 ms, longer than the write limits, so the watch cancels
    // each write.
    ASSERT_TRUE(Sim.StallWrites(device, 8000));
    EXPECT_EQ(hid.WriteOutputReport(), static_cast<DWORD>(ERROR_OPERATION_ABORTED)) << "cancelled, not taken";
    // The second write runs with the stuck limit, because the first set WriteCancelled; it is
    // aborted the same way.
    EXPECT_EQ(hid.WriteOutputReport(), static_cast<DWORD>(ERROR_OPERATION_ABORTED))
        << "every stuck write alike";
    EXPECT_NE(hid.Handle, INVALID_HANDLE_VALUE) << "the device stays open for the next write";
    uint8_t byte = 1;
    // WinHid_WriteFile uses the normal limit, which the stall also exceeds.
    EXPECT_EQ(WinHid_WriteFile(hid.Handle, &byte, 1), static_cast<DWORD>(ERROR_OPERATION_ABORTED))
        << "a plain write too";
}

TEST_F(HidDevice, RefusedDeviceFailsOpenAndCaps)
{
    clWinHid hid;
    Bind(hid, Plugged(TerminalSimulator::TerminalSpec(), TerminalSimulator::Refusal::AccessDenied));
    EXPECT_FALSE(hid.Open());
    EXPECT_FALSE(hid.ReadCaps());
    EXPECT_EQ(WinHid_OpenDevice(&hid), INVALID_HANDLE_VALUE);
    // The error is CreateFileA's last error, which WinHid_OpenDevice passes through untouched.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    // A null device and a null path both give INVALID_HANDLE_VALUE without calling CreateFileA.
    EXPECT_EQ(WinHid_OpenDevice(nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(DeviceManager_CreateFile(nullptr, false), INVALID_HANDLE_VALUE);
}

} // namespace
