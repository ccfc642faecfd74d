#include "functiondevicesutil.h"

#include "devicemanager.h"
#include "ledstripkernelfun.h"

bool FunctionDevices_Start(HWND window)
{
    clDeviceList* list = HidList_New();
    if (!list)
        return false;
    if (!DeviceManager_AddList(list)) {
        delete list;
        return false;
    }
    DeviceManager_Start(window);
    return true;
}

void FunctionDevices_Stop()
{
    DeviceManager_Free();
}

void FunctionDevices_HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    DeviceManager_HandleMessage(message, wParam, lParam);
}

void FunctionDevices_ProcessQueue()
{
    DeviceManager_Poll(FunctionDevices_OnQueueItem);
}

void FunctionDevices_OnQueueItem(clDevice* device)
{
    if (!device)
        return;
    switch (device->State) {
    case DeviceStateArrived:
        FunctionDevices_OnArrived(device);
        device->State = DeviceStateHandled;
        break;
    case DeviceStateChanged:
        device->State = DeviceStateHandled;
        break;
    case DeviceStateRemoved:
        FunctionDevices_OnRemoved(device);
        DeviceManager_DeleteDevice(device);
        break;
    default:
        break;
    }
}

void FunctionDevices_OnArrived(clDevice* device)
{
    if (device->Kind == DeviceKindHid)
        LedStripKernel_DeviceArrived(device);
}

void FunctionDevices_OnRemoved(clDevice* device)
{
    if (device->Kind == DeviceKindHid)
        LedStripKernel_DeviceRemoved(device);
}
