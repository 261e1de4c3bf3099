#pragma once

#include <stdint.h>

#include "include/workspace_layout.h"
#include "loader/status.h"

// Decodes the range-coded data of an LZMA stream at `output_base`, which is the dictionary too,
// until `unpacked_size` bytes are written or an end marker comes. Reads nothing beyond
// `input_length` and writes nothing beyond `unpacked_size`, whatever the data.
//
// Needs lc <= 8, lp <= 4, pb <= 4, and workspace_cell_count(lc, lp) cells at `workspace`.
//
// It is a data error if the input is used up or a copy reaches before the first output byte; the
// bytes decoded until then stay. There is no checksum: other damage yields wrong bytes and success.
Status lzma_decode(const uint8_t* input, uint32_t input_length, uint32_t lc, uint32_t lp,
                   uint32_t pb, uint32_t unpacked_size, uint8_t* output_base, Cell* workspace);
