#pragma once

#include <atomic>
#include <cstdint>

// Colours are 0x00RRGGBB values throughout the LED pipeline.

uint32_t LedMonitor_PackColor(uint32_t red, uint32_t green, uint32_t blue);
void LedMonitor_UnpackColor(uint32_t color, uint32_t& red, uint32_t& green, uint32_t& blue);

// Lightness scale in per cent; written by the main thread, read by every LED thread.
extern std::atomic<int32_t> LedMonitor_Brightness;

// T[i] = i * percent / 100, raised to 1 where that truncates a lit channel to 0.
void LedMonitor_BuildScaleTable(uint8_t (&table)[256], int percent);
void LedMonitor_SetRedScale(int percent);
void LedMonitor_SetGreenScale(int percent);
void LedMonitor_SetBlueScale(int percent);

// The colour that is sent for a sampled colour: near-black (every channel
// below 8) gives 0, anything else goes through LedMonitor_CorrectColor.
uint32_t LedMonitor_OutputColor(uint32_t color);
uint32_t LedMonitor_CorrectColor(uint32_t color);
uint32_t LedMonitor_ApplyBrightness(uint32_t color, int32_t brightness);

// Hue, lightness and saturation on the 0..240 scale of the system's colour
// dialogs. The colour is read with red in the low byte; the LED pipeline passes
// its own values straight through both ways, so the channels keep their places.
constexpr int LedColor_HlsMax = 240;
void LedColor_RgbToHls(uint32_t rgb, uint16_t& hue, uint16_t& lightness, uint16_t& saturation);
uint32_t LedColor_HlsToRgb(uint16_t hue, uint16_t lightness, uint16_t saturation);
