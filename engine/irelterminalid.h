#pragma once

#include <cstdint>

// Identity of the terminal among the HID devices: its USB ids and the length
// of its input and output reports (report id byte included).
constexpr uint16_t IrelTerminal_VendorId = 0x3A5C;
constexpr uint16_t IrelTerminal_ProductId = 0x0E21;
constexpr uint16_t IrelTerminal_ReportLength = 65;
