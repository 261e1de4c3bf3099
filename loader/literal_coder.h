// Decodes a byte that is not a copy.
#pragma once

#include <stdint.h>

#include "include/workspace_layout.h"
#include "loader/history.h"
#include "loader/range_decoder.h"

struct LiteralCoder {
  LiteralCoder(Cell* workspace, uint32_t lc, uint32_t lp)
      : tables(workspace + cells::literal), position_mask((1 << lp) - 1), shift(8 - lc) {}

  Cell* tables;
  uint32_t position_mask;
  uint32_t shift;
};

// The context is the low lp bits of the position, then the top lc bits of the previous byte.
inline Cell* literal_table(const LiteralCoder& coder, const Output& output) {
  const uint32_t context =
      ((output.position & coder.position_mask) << 8 | output.previous_byte) >> coder.shift;
  return coder.tables + literal_table_size * context;
}

// Decodes bits with `match_byte` as a guide, up to and including the first that differs from it,
// and returns their number. The tree for a match bit of 0 follows the plain one, then that for 1.
inline Decoded decode_matched_bits(range_decoder& rc, TreeWalk& walk, uint32_t match_byte) {
  uint32_t match_bits = match_byte << 24;  // the next on top, where one instruction tests it
  uint32_t count = 0;
  do {
    ++count;
    if (static_cast<int32_t>(match_bits) < 0) {
      Decoded bit = rc_descend(rc, walk, 2 * literal_tree_size);
      if (failed(bit)) return input_used_up();
      if (bit.value != 1) break;
    } else {
      Decoded bit = rc_descend(rc, walk, literal_tree_size);
      if (failed(bit)) return input_used_up();
      if (bit.value != 0) break;
    }
    match_bits <<= 1;
  } while (count != literal_bits);
  return decoded(count);
}

// Stores one literal and moves `state` on. On a data error it changes neither.
inline Status literal_decode(range_decoder& rc, const LiteralCoder& coder, uint32_t& state,
                             uint32_t rep0, Output& output) {
  TreeWalk walk{literal_table(coder, output)};
  const uint32_t next_state = state_after_literal(state);

  // Right after a copy, the byte that would have continued it says much about this one.
  Decoded depth = decoded(0);
  if (!follows_literal(state)) depth = decode_matched_bits(rc, walk, byte_behind(output, rep0));
  if (failed(depth)) return Status::data_error;

  Decoded byte = rc_finish_bit_tree<literal_bits>(rc, walk, depth.value);
  if (failed(byte)) return Status::data_error;

  put_byte(output, byte.value);
  state = next_state;
  return Status::success;
}
