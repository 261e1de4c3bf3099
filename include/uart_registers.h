// The SoC's 16550-style UART, as seen through the uncached window.
#pragma once

#include <stdint.h>

namespace uart {

constexpr uint32_t base = 0xBE000C00;
constexpr uint32_t transmit_holding = base + 0x00;
constexpr uint32_t line_status = base + 0x14;

// Line status: the holding register, the FIFO and the shift register are all empty.
constexpr uint32_t transmitter_empty = 0x40;

}  // namespace uart
