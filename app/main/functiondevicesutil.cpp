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
        // Unreadable now (gone with its removal notice lost, or not ready):
        // it leaves the list, so that the next rescan, which any plug-in
        // brings, lists it anew and offers it again. Left Handled, it would
        // be skipped as listed and never offered again.
        if (!FunctionDevices_OnArrived(device)) {
            DeviceManager_DeleteDevice(device);
            break;
        }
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

bool FunctionDevices_OnArrived(clDevice* device)
{
    return device->Kind != DeviceKindHid || LedStripKernel_DeviceArrived(device);
}

void FunctionDevices_OnRemoved(clDevice* device)
{
    if (device->Kind == DeviceKindHid)
        LedStripKernel_DeviceRemoved(device);
}
