#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>

// A snapshot: width x height pixels 0x00RRGGBB, top row first.
using LedMonitorSnapshot = std::unique_ptr<uint32_t[]>;

class clLedMonitor;

// The monitor's current picture (Width x Height), drawn into a form placed
// beside every monitor and read back; null when it cannot be had.
LedMonitorSnapshot LedMonitor_Snapshot(const clLedMonitor* monitor);

// The client area of a window read back through a compatible bitmap; null on
// any failure.
LedMonitorSnapshot LedMonitor_CaptureWindowBits(HWND window, int32_t width, int32_t height);
