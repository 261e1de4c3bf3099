#include "tests/fake_hardware.h"

#include <gtest/gtest.h>

#include "console/hardware.h"

uint32_t register_read(uint32_t address) {
  EXPECT_EQ(address, 0xBE000C14);
  const bool busy = fake_uart.busy_polls > 0;
  if (busy) --fake_uart.busy_polls;
  fake_uart.accesses += busy ? 'b' : 'e';
  return busy ? ~0x40U : 0x40U;  // while busy, every other bit is set to mislead
}

void register_write(uint32_t address, uint32_t value) {
  EXPECT_EQ(address, 0xBE000C00);
  fake_uart.busy_polls = fake_uart.polls_per_byte;
  fake_uart.accesses += 'W';
  fake_uart.words.push_back(value);
  fake_uart.text += static_cast<char>(value);
}

void halt() {
  throw Halted{};
}
