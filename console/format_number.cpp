/*
 * Writes a number into the caller's buffer from its last character to its first, then reverses it
 * in place. The steps therefore run backwards too: digits, zeros, sign, outer fill.
 */
#include "console/format_number.h"

namespace {

char digit_character(uint32_t digit, bool upper_case) {
  if (digit < 10) return static_cast<char>('0' + digit);
  return static_cast<char>((upper_case ? 'A' : 'a') + (digit - 10));
}

void reverse(char* bytes, int32_t length) {
  for (char *first = bytes, *last = bytes + length - 1; first < last; ++first, --last) {
    const char byte = *first;
    *first = *last;
    *last = byte;
  }
}

}  // namespace

int32_t format_number(char* buffer, uint32_t value, int32_t base, int32_t negative, int32_t width,
                      int32_t left_adjust, char pad_char, int32_t upper_case) {
  // Division yields the last digit first, so the text is built backwards and then turned round.
  const auto divisor = static_cast<uint32_t>(base);
  int32_t length = 0;
  // Runs at least once, so that 0 gives one digit.
  do {
    buffer[length++] = digit_character(value % divisor, upper_case != 0);
    value /= divisor;
  } while (value != 0);

  if (negative != 0) {
    // Zeros go in before the sign and leave it one column: -42 in width 6 builds 24000-, which
    // turns into -00042.
    const bool zeros_after_sign = left_adjust == 0 && pad_char == '0';
    while (zeros_after_sign && length + 1 < width) buffer[length++] = '0';
    buffer[length++] = '-';
  }

  const int32_t text_length = length;
  while (length < width) buffer[length++] = left_adjust != 0 ? ' ' : pad_char;
  // Spaces on the right are already in place and stay out of the reversal.
  reverse(buffer, left_adjust != 0 ? text_length : length);
  return length;
}
