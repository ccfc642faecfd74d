#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>

// A snapshot: width x height pixels 0x00RRGGBB, top row first.
using LedMonitorSnapshot = std::unique_ptr<uint32_t[]>;

// The client area of a window read back through a compatible bitmap; null on
// any failure.
LedMonitorSnapshot LedMonitor_CaptureWindowBits(HWND window, int32_t width, int32_t height);
