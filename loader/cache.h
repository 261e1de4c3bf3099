#pragma once

#include <stdint.h>

#include "include/processor.h"

// Writes the data cache's line back to memory, then drops the instruction cache's stale one.
inline void cache_flush_line(uint32_t address) {
  asm volatile(
      "cache %1, 0(%0)\n\t"
      "cache %2, 0(%0)"
      :
      : "r"(address), "i"(HIT_WRITEBACK_INV_D), "i"(HIT_INVALIDATE_I)
      : "memory");
}

constexpr uint32_t cache_line_of(uint32_t address) {
  return address - address % CACHE_LINE_SIZE;
}

// Flushes, in ascending order, every line that holds a byte of [start, start + size). No `sync`
// follows. The range must not be empty.
inline void cache_flush_range(uint32_t start, uint32_t size) {
  const uint32_t last_line = cache_line_of(start + size - 1);
  // Tested at the bottom: optimising for size, the compiler gives a for loop two branches a line.
  uint32_t line = cache_line_of(start) - CACHE_LINE_SIZE;
  do {
    line += CACHE_LINE_SIZE;
    cache_flush_line(line);
  } while (line != last_line);
}
