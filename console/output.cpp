#include "console/output.h"

#include "console/hardware.h"
#include "include/uart_registers.h"

namespace {

// Wait for the shift register too, not only the holding register: the kernel may reprogram the
// UART as soon as we jump, and would cut off the last byte.
void wait_until_transmitter_empty() {
  while ((register_read(uart::line_status) & uart::transmitter_empty) == 0) {
  }
}

}  // namespace

void uart_put_char(int32_t character) {
  wait_until_transmitter_empty();
  register_write(uart::transmit_holding, static_cast<uint32_t>(character));
  wait_until_transmitter_empty();
}

void console_write(uint32_t /*context*/, const char* bytes, int32_t length) {
  const bool end_of_output = length == 1 && bytes[0] == '\0';
  if (end_of_output) return;

  for (int32_t i = 0; i < length; ++i) {
    const auto byte = static_cast<int8_t>(bytes[i]);
    uart_put_char(byte);
    if (byte == '\n') uart_put_char('\r');
  }
}
