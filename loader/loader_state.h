#pragma once

#include <stdint.h>

#include "include/workspace_layout.h"

// The loader's only static data. It is the whole BSS, which the start-up clears.
struct LoaderState {
  // The payload window: the bytes not yet taken.
  uint32_t payload_remaining;
  const uint8_t* payload_cursor;

  uint32_t lc;  // literal context bits, 0 to 8
  uint32_t lp;  // literal position bits, 0 to 4
  uint32_t pb;  // position bits, 0 to 4
  Cell* workspace;
  uint32_t unpacked_size;
  uint32_t load_address;  // where the kernel is decoded and entered
};

inline LoaderState loader_state;
