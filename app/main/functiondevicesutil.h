#pragma once

#include <windows.h>

class clDevice;

// The glue between the device manager and the lighting engine: one HID list,
// and every device of each poll handed on by its state. Main thread only.
bool FunctionDevices_Start(HWND window);
// Notifications unregistered and every list deleted; harmless when stopped.
void FunctionDevices_Stop();
void FunctionDevices_HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
void FunctionDevices_ProcessQueue();
void FunctionDevices_OnQueueItem(clDevice* device);
// False when the device could not be read: it is to be listed and offered anew.
bool FunctionDevices_OnArrived(clDevice* device);
void FunctionDevices_OnRemoved(clDevice* device);
