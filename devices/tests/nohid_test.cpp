// Runs where HID.DLL cannot be loaded at all.
#include <gtest/gtest.h>

#include <cstring>

#include "devicemanager.h"
#include "simfixture.h"
#include "strutil.h"

namespace {

// Every HID wrapper must report failure, not crash, when the DLL cannot load, and must leave its
// out parameters as they were.
TEST(MissingHidDll, WrappersGiveTheirFailureValues)
{
    EXPECT_FALSE(WinHid_LoadApi());
    GUID guid;
    // A non-zero fill makes it visible whether WinHid_GetHidGuid wrote anything into the GUID.
    std::memset(&guid, 0x5A, sizeof guid);
    GUID before = guid;
    EXPECT_FALSE(WinHid_GetHidGuid(&guid));
    EXPECT_TRUE(IsEqualGUID(guid, before)) << "the GUID is left as it was";
    HIDD_ATTRIBUTES attributes {};
    EXPECT_FALSE(WinHid_GetAttributes(GetCurrentProcess(), &attributes));
    PHIDP_PREPARSED_DATA preparsed = nullptr;
    EXPECT_FALSE(WinHid_GetPreparsedData(GetCurrentProcess(), &preparsed));
    EXPECT_FALSE(WinHid_FreePreparsedData(preparsed));
    HIDP_CAPS caps {};
    // With no preparsed data, the caps call gives WinHid_StatusInvalidPreparsedData rather than
    // success.
    EXPECT_EQ(WinHid_GetCaps(preparsed, &caps), WinHid_StatusInvalidPreparsedData);
}

class MissingHidDllDevices : public SimulatedDevices {
protected:
    // Releases the device manager state that each test starts with DeviceManager_Start.
    void TearDown() override { DeviceManager_Free(); }
};

TEST_F(MissingHidDllDevices, NothingIsEnumeratedOrRead)
{
    int device = Plugged(TerminalSimulator::TerminalSpec());
    clDeviceList* list = HidList_New();
    ASSERT_TRUE(DeviceManager_AddList(list));
    DeviceManager_Start(nullptr);
    // Enumeration needs the HID interface GUID, so the list stays empty even though a device is
    // plugged.
    EXPECT_EQ(list->First(), nullptr) << "no HID GUID, no HID device";

    clWinHid hid;
    std::string path = StoredPath(device);
    auto* copy = static_cast<char*>(SysUtil_AllocZeroed(path.size() + 1));
    std::memcpy(copy, path.c_str(), path.size());
    hid.SetPath(copy);
    // Open goes through CreateFileA, not HID.DLL, so it still succeeds; only the attribute and
    // caps reads fail, and OutputReportLength stays 0.
    ASSERT_TRUE(hid.Open()) << "the device itself is there";
    HIDD_ATTRIBUTES attributes;
    EXPECT_FALSE(WinHid_ReadAttributes(hid.Handle, &attributes));
    EXPECT_FALSE(hid.ReadCaps());
    EXPECT_EQ(hid.OutputReportLength, 0);
}

} // namespace
