// Puts text on the wire, with the UART settings that the boot firmware left.
#pragma once

#include <stdint.h>

// Sends bits 0 to 7 of `character`, and returns once they have left the transmitter.
void uart_put_char(int32_t character);

// Sends `length` bytes, with a carriage return after each line feed. A lone NUL marks the end of a
// print and is not sent. `context` is ignored.
void console_write(uint32_t context, const char* bytes, int32_t length);
