// Formatted printing on the serial console.
//
// A conversion is   % [l] [-] [0] [width] [.precision] byte   in that order, where the byte is
//   b, o O, u U, x X   an unsigned number in base 2, 8, 10, 16     d D   a signed number
//   c                  a character                                 s     a string
// and any other byte prints itself. "l" and the precision have no effect.
//
// A run of literal text or a field of more than 256 bytes prints a fatal message and halts.
#pragma once

#include <stdint.h>

// A 32-bit value or the address of a string. On the target both are one 32-bit word.
union ArgumentWord {
  constexpr ArgumentWord(uint32_t value) : number(value) {}
  constexpr ArgumentWord(int32_t value) : number(static_cast<uint32_t>(value)) {}
  constexpr ArgumentWord(const char* text) : string(text) {}

  uint32_t number;
  const char* string;
};

// Prints `format`. `arguments` needs a word for each conversion that takes one.
void lp_Print(const char* format, const ArgumentWord* arguments);

// Prints `format` with `arguments`, and returns once the last byte has left the UART.
template <typename... Arguments>
void console_print(const char* format, Arguments... arguments) {
  if constexpr (sizeof...(arguments) == 0) {
    lp_Print(format, nullptr);
  } else {
    const ArgumentWord words[] = {arguments...};
    lp_Print(format, words);
  }
}
