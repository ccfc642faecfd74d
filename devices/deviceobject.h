#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>

#include "quonobject.h"

enum DeviceKind : uint16_t {
    DeviceKindNone = 0,
    DeviceKindDrive = 1,
    DeviceKindDisk = 2,
    DeviceKindOptical = 3,
    DeviceKindHid = 4,
    DeviceKindUsb = 5,
    DeviceKindVolume = 8,
    DeviceKindDisplay = 9,
    DeviceKindMonitor = 10,
};

enum DeviceState : uint8_t {
    DeviceStateNone = 0,
    DeviceStateArrived = 1,
    DeviceStateChanged = 2,
    DeviceStateHandled = 3,
    DeviceStateRemoved = 4,
};

// One enumerated device interface. Path and Name are owned strings allocated
// with SysUtil_AllocZeroed (or null); Path has no "\\?\" prefix and is upper case.
class clDevice : public clQuonObject {
public:
    clDevice() = default;
    ~clDevice() override;

    virtual int GetDeviceNumber() { return -1; }
    virtual void LoadName() { }
    virtual const char* GetOpenPath() { return nullptr; }

    void SetPath(char* path);
    void FreePath();
    void FreeName();
    void SetArrived() { State = DeviceStateArrived; }
    void SetRemoved()
    {
        State = DeviceStateRemoved;
        Gone = true;
    }
    bool IsRemoved() const { return State == DeviceStateRemoved; }
    // Once removed, for good: a device plugged in again is a new object. Any
    // thread may ask, as the LED threads do before they open the device.
    bool IsGone() const { return Gone; }

    char* Path = nullptr;
    uint16_t Kind = DeviceKindNone;
    uint8_t State = DeviceStateNone;
    DWORD DevInst = 0;
    char* Name = nullptr;

private:
    std::atomic<bool> Gone { false };
};

// The devices of one kind; clearing or destroying it deletes the devices it owns.
class clDeviceList : public clQuonObjectList {
public:
    explicit clDeviceList(uint16_t kind = DeviceKindNone)
        : Kind(kind)
    {
    }

    uint16_t Kind;
};
