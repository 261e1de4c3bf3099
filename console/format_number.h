#pragma once

#include <stdint.h>

// Writes the magnitude `value` in `base` (2, 8, 10 or 16) at the start of `buffer`, without a
// terminator, and returns the number of bytes written. `buffer` needs room for max(width, 33).
//
// Text shorter than `width` is filled: with spaces after it if `left_adjust`, otherwise with
// `pad_char` before it. Only a fill of '0' goes between the sign and the digits.
// `negative`, `left_adjust` and `upper_case` are flags: any value but zero sets them.
[[nodiscard]] int32_t format_number(char* buffer, uint32_t value, int32_t base, int32_t negative,
                                    int32_t width, int32_t left_adjust, char pad_char,
                                    int32_t upper_case);
