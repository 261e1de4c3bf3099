#pragma once

#include "image/bytes.h"

struct Properties {
  uint32_t lc;
  uint32_t lp;
  uint32_t pb;
};

// MIPS code is all 4-byte words: a byte's place in its word says more than the byte before it.
constexpr Properties kernel_properties{.lc = 1, .lp = 2, .pb = 2};

Bytes payload_header(Properties properties, uint32_t dictionary_size, uint64_t unpacked_size);

// One LZMA-alone stream, with the exact size in its header and no end marker. Needs lc + lp <= 4.
Bytes compress(ByteView data, Properties properties = kernel_properties);
