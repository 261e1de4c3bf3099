// The probability workspace: the adaptive cells of all the LZMA models, in one array.
#pragma once

#include <stdint.h>

// The probability that the next bit in the cell's context is 0, in units of 1/2048.
using Cell = uint32_t;

constexpr uint32_t probability_bits = 11;
constexpr uint32_t probability_total = 1 << probability_bits;

constexpr uint32_t state_count = 12;
constexpr uint32_t pos_state_count = 16;  // room for the largest pb, whatever pb is

// A length coder, in cells from its first. A tree of n bits takes 2^n cells.
namespace length_coder {

constexpr uint32_t short_bits = 3;  // of each low and each mid tree, one for each posState
constexpr uint32_t high_bits = 8;

constexpr uint32_t choice = 0;
constexpr uint32_t choice2 = 1;
constexpr uint32_t low = 2;
constexpr uint32_t mid = low + (pos_state_count << short_bits);
constexpr uint32_t high = mid + (pos_state_count << short_bits);
constexpr uint32_t size = high + (1 << high_bits);

}  // namespace length_coder

// A distance is a position slot, which gives its top two bits and its size, and the bits below.
namespace distance_coder {

constexpr uint32_t length_states = 4;
constexpr uint32_t slot_bits = 6;
constexpr uint32_t first_tree_slot = 4;     // from here, the lower bits have a SpecPos tree
constexpr uint32_t first_direct_slot = 14;  // from here, they are direct bits and the Align tree
constexpr uint32_t first_direct_distance = 1 << (first_direct_slot / 2);
constexpr uint32_t align_bits = 4;

constexpr uint32_t slot_cells = length_states << slot_bits;
constexpr uint32_t spec_pos_cells = first_direct_distance - first_direct_slot;
constexpr uint32_t align_cells = 1 << align_bits;

}  // namespace distance_coder

// A literal context has three 8-bit trees: the plain one, and one for each value of the match bit.
constexpr uint32_t literal_bits = 8;
constexpr uint32_t literal_tree_size = 1 << literal_bits;
constexpr uint32_t literal_table_size = 3 * literal_tree_size;

// The first cell of each group.
namespace cells {

constexpr uint32_t is_match = 0;
constexpr uint32_t is_rep = is_match + state_count * pos_state_count;
constexpr uint32_t is_rep_g0 = is_rep + state_count;
constexpr uint32_t is_rep_g1 = is_rep_g0 + state_count;
constexpr uint32_t is_rep_g2 = is_rep_g1 + state_count;
constexpr uint32_t is_rep0_long = is_rep_g2 + state_count;
constexpr uint32_t pos_slot = is_rep0_long + state_count * pos_state_count;
constexpr uint32_t spec_pos = pos_slot + distance_coder::slot_cells;
constexpr uint32_t align = spec_pos + distance_coder::spec_pos_cells;
constexpr uint32_t len_coder = align + distance_coder::align_cells;
constexpr uint32_t rep_len_coder = len_coder + length_coder::size;
constexpr uint32_t literal = rep_len_coder + length_coder::size;

}  // namespace cells

static_assert(cells::literal == 1846, "the groups must tile the workspace without gaps");

constexpr uint32_t workspace_cell_count(uint32_t lc, uint32_t lp) {
  return cells::literal + (literal_table_size << (lc + lp));
}
