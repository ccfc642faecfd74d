#include "functiondevicesutil.h"

#include "deviceobject.h"

#include <gtest/gtest.h>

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

TEST(FunctionDevices, RemovedDevicesLeaveTheirList)
{
    ListedDevice d(DeviceKindHid, DeviceStateRemoved);
    FunctionDevices_OnQueueItem(d.Device);
    EXPECT_EQ(d.List.First(), nullptr) << "removed and deleted";
    FunctionDevices_OnQueueItem(nullptr);
}

} // namespace
