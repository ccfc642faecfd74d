#include "functiondevicesutil.h"

#include "deviceobject.h"
#include "irelterminallist.h"
#include "strutil.h"
#include "winhid.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A device of a kind the engine ignores, in a list that owns it.
struct ListedDevice {
    ListedDevice(uint16_t kind, uint8_t state)
    {
        Device = new clDevice();
        Device->Kind = kind;
        Device->State = state;
        List.Append(Device);
        Device->Owner = &List;
    }
    clDeviceList List { DeviceKindDisk };
    clDevice* Device;
};

TEST(FunctionDevices, EachStateIsHandledOnce)
{
    const struct {
        uint16_t Kind;
        uint8_t State;
        uint8_t After;
    } cases[] = {
        { DeviceKindDisk, DeviceStateArrived, DeviceStateHandled },
        { DeviceKindDisk, DeviceStateChanged, DeviceStateHandled },
        { DeviceKindDisk, DeviceStateHandled, DeviceStateHandled },
        { DeviceKindDisk, DeviceStateNone, DeviceStateNone },
        // No terminal list yet: the engine keeps no terminal, the device is handled all the same.
        { DeviceKindHid, DeviceStateArrived, DeviceStateHandled },
    };
    for (const auto& c : cases) {
        ListedDevice d(c.Kind, c.State);
        FunctionDevices_OnQueueItem(d.Device);
        EXPECT_EQ(d.Device->State, c.After) << "kind " << c.Kind << " state " << int(c.State);
    }
}

// A HID device offered while it cannot be read (gone with its removal notice
// lost, or not ready) leaves its list, so that the next rescan lists it anew
// and offers it again; one the engine could read and did not keep stays.
TEST(FunctionDevices, AnUnreadableHidDeviceLeavesItsListToBeOfferedAgain)
{
    ASSERT_TRUE(IrelTerminal_CreateList());
    const struct {
        const char* What;
        uint16_t Kind;
        const char* Path;
        bool Stays;
    } cases[] = {
        { "HID device that is gone", DeviceKindHid, "HID#GONE#1", false },
        { "HID device without a path", DeviceKindHid, nullptr, false },
        { "device of another kind", DeviceKindDisk, "DISK#1", true },
    };
    for (const auto& c : cases) {
        clDeviceList list(DeviceKindHid);
        clDevice* device = c.Kind == DeviceKindHid ? new clWinHid() : new clDevice();
        device->Kind = c.Kind;
        if (c.Path) {
            char* path = static_cast<char*>(SysUtil_AllocZeroed(std::strlen(c.Path) + 1));
            ASSERT_NE(path, nullptr);
            std::strcpy(path, c.Path);
            device->SetPath(path);
        }
        list.Append(device);
        device->Owner = &list;
        device->SetArrived();
        FunctionDevices_OnQueueItem(device);
        if (!c.Stays) {
            EXPECT_EQ(list.First(), nullptr) << c.What << ": left its list";
            continue;
        }
        ASSERT_EQ(list.First(), device) << c.What;
        EXPECT_EQ(device->State, DeviceStateHandled) << c.What;
    }
    EXPECT_EQ(IrelTerminal_First(), nullptr) << "no terminal from any of them";
    IrelTerminal_DestroyList();
}

TEST(FunctionDevices, RemovedDevicesLeaveTheirList)
{
    ListedDevice d(DeviceKindHid, DeviceStateRemoved);
    FunctionDevices_OnQueueItem(d.Device);
    EXPECT_EQ(d.List.First(), nullptr) << "removed and deleted";
    FunctionDevices_OnQueueItem(nullptr);
}

} // namespace
