// Decodes the length and the distance of a copy.
#pragma once

#include <stdint.h>

#include "include/workspace_layout.h"
#include "loader/range_decoder.h"

// The length value, 0 to 271: the low tree gives 0 to 7, the mid tree 8 to 15, the high the rest.
inline Decoded decode_length(range_decoder& rc, Cell* coder, uint32_t pos_state) {
  using namespace length_coder;
  constexpr uint32_t short_size = 1 << short_bits;
  Cell* const short_trees = coder + pos_state * short_size;

  Decoded beyond_low = rc_decode_bit(rc, coder[choice]);
  if (failed(beyond_low)) return input_used_up();
  if (beyond_low.value == 0) return rc_decode_bit_tree<short_bits>(rc, short_trees + low);

  Decoded beyond_mid = rc_decode_bit(rc, coder[choice2]);
  if (failed(beyond_mid)) return input_used_up();
  const bool is_mid = beyond_mid.value == 0;
  const uint32_t first = is_mid ? short_size : 2 * short_size;
  return first + rc_decode_bit_tree(rc, is_mid ? short_trees + mid : coder + high,
                                    is_mid ? short_bits : high_bits);
}

// The distance of a match with the length value `length`; 0 is the previous byte.
inline Decoded decode_distance(range_decoder& rc, Cell* workspace, uint32_t length) {
  using namespace distance_coder;
  const uint32_t length_state = length < length_states ? length : length_states - 1;
  Cell* const slot_tree = workspace + cells::pos_slot + (length_state << slot_bits);
  Decoded slot = rc_decode_bit_tree<slot_bits>(rc, slot_tree);
  if (failed(slot)) return input_used_up();

  const uint32_t top_bits = 2 + (slot.value & 1);
  const uint32_t lower_count = (slot.value >> 1) - 1;
  if (slot.value < first_direct_slot) {
    if (slot.value < first_tree_slot) return decoded(slot.value);
    const uint32_t base = top_bits << lower_count;
    Cell* const tree = workspace + cells::spec_pos + base - slot.value - 1;
    return base + rc_decode_reverse_bit_tree(rc, tree, lower_count);
  }

  Decoded upper = rc_decode_direct_bits(rc, lower_count - align_bits, top_bits);
  if (failed(upper)) return input_used_up();
  return (upper.value << align_bits) +
         rc_decode_reverse_bit_tree<align_bits>(rc, workspace + cells::align);
}
