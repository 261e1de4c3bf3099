// The range decoder: turns the input into bits, each decoded with a probability that it adapts.
//
// A boot spends nearly all its time here, some nine bits for each payload byte: one more
// instruction in rc_decode_bit makes it 4% slower. Run `make bench` after any change.
#pragma once

#include <stdint.h>

#include "include/workspace_layout.h"
#include "loader/status.h"

struct range_decoder {
  uint32_t range;  // the width of the current interval
  uint32_t code;   // the input's place within it
  const uint8_t* input;
  const uint8_t* input_end;
};

// ---- Input

// Needs a byte to be left.
inline void rc_shift_in_byte(range_decoder& rc) {
  rc.code = rc.code << 8 | *rc.input++;
}

// Takes five bytes. The first falls out of the top of the code, unexamined.
inline Status rc_init(range_decoder& rc, const uint8_t* input, uint32_t input_length) {
  constexpr uint32_t first_bytes = 5;
  rc = {.range = 0xFFFFFFFF, .code = 0, .input = input, .input_end = input + input_length};
  if (input_length < first_bytes) return Status::data_error;
  for (uint32_t i = 0; i < first_bytes; ++i) rc_shift_in_byte(rc);
  return Status::success;
}

// Whether the range is below 2^24. The shift is signed because the compiler turns an unsigned one
// back into a comparison, which costs a second instruction to load the constant.
inline bool rc_needs_byte(const range_decoder& rc) {
  return static_cast<int32_t>(rc.range) >> 24 == 0;
}

inline Status rc_normalize(range_decoder& rc) {
  if (rc_needs_byte(rc)) {
    if (rc.input == rc.input_end) [[unlikely]] {
      return Status::data_error;
    }
    rc_shift_in_byte(rc);
    rc.range <<= 8;
  }
  return Status::success;
}

// What rc_normalize would return, without taking a byte.
inline Status rc_finish(const range_decoder& rc) {
  return rc_needs_byte(rc) && rc.input == rc.input_end ? Status::data_error : Status::success;
}

// ---- Bits

// After each bit, its cell moves 1/32 of the way towards certainty of that bit.
constexpr uint32_t move_bits = 5;

// p + ((2048 - p) >> 5), rearranged to save the instruction that loads 2048.
constexpr Cell adapted_to_zero(Cell p) {
  constexpr uint32_t highest = probability_total - ((1 << move_bits) - 1);
  return p - static_cast<uint32_t>(static_cast<int32_t>(p - highest) >> move_bits);
}

constexpr Cell adapted_to_one(Cell p) {
  return p - (p >> move_bits);
}

inline Decoded rc_decode_bit(range_decoder& rc, Cell& cell) {
  const Cell probability = cell;  // loaded first, it fills the delay slot of the next branch
  if (failed(rc_normalize(rc))) return input_used_up();

  const uint32_t bound = (rc.range >> probability_bits) * probability;
  if (rc.code < bound) [[likely]] {
    rc.range = bound;
    cell = adapted_to_zero(probability);
    return decoded(0);
  }
  rc.range -= bound;
  rc.code -= bound;
  cell = adapted_to_one(probability);
  return decoded(1);
}

// Shifts `count` bits (1 to 31) of probability one half into the low end of `value`.
inline Decoded rc_decode_direct_bits(range_decoder& rc, uint32_t count, uint32_t value) {
  // A marker travels ahead of the bits and ends the loop at the top, which saves a counter.
  constexpr uint32_t marker = 0x80000000;
  uint32_t bits = marker >> count;
  do {
    if (failed(rc_normalize(rc))) return input_used_up();
    rc.range >>= 1;
    bits <<= 1;
    if (rc.code >= rc.range) {
      rc.code -= rc.range;
      ++bits;
    }
  } while (bits < marker);
  return decoded((value << count) + (bits - marker));
}

// ---- Bit trees
//
// Each comes in two forms. With the bit count as a template argument it is unrolled, which saves
// three instructions a bit and costs 100 bytes a level; the loop is for the trees seldom walked.

// A way down a tree whose root is cell 1, and whose cell n has the children 2n and 2n + 1.
// Holding the cell's address, not its number, saves an instruction or two at each level.
struct TreeWalk {
  Cell* tree;
  Cell* cell = tree + 1;
};

// The bits of a walk that has gone `count` levels down, the first on top.
inline uint32_t bits_taken(const TreeWalk& walk, uint32_t count) {
  return static_cast<uint32_t>(walk.cell - walk.tree) - (1 << count);
}

// Goes one level down. The bit is decoded with the cell `offset` beyond the walk's own.
inline Decoded rc_descend(range_decoder& rc, TreeWalk& walk, uint32_t offset = 0) {
  Decoded bit = rc_decode_bit(rc, walk.cell[offset]);
  walk.cell += walk.cell - walk.tree;
  if (bit.value != 0) ++walk.cell;
  return bit;
}

// Completes a walk of `count` levels that has already gone `depth` down, and returns all its bits.
template <uint32_t count>
Decoded rc_finish_bit_tree(range_decoder& rc, TreeWalk walk, uint32_t depth) {
#pragma GCC unroll 8
  for (uint32_t level = 0; level < count; ++level) {
    if (level >= depth && failed(rc_descend(rc, walk))) return input_used_up();
  }
  return decoded(bits_taken(walk, count));
}

// Decodes `count` bits, the most significant first.
template <uint32_t count>
Decoded rc_decode_bit_tree(range_decoder& rc, Cell* tree) {
  return rc_finish_bit_tree<count>(rc, {tree}, 0);
}

inline Decoded rc_decode_bit_tree(range_decoder& rc, Cell* tree, uint32_t count) {
  TreeWalk walk{tree};
  do {
    if (failed(rc_descend(rc, walk))) return input_used_up();
  } while (walk.cell < tree + (1 << count));
  return decoded(bits_taken(walk, count));
}

// Decodes `count` bits, the least significant first.
template <uint32_t count>
Decoded rc_decode_reverse_bit_tree(range_decoder& rc, Cell* tree) {
  TreeWalk walk{tree};
  uint32_t value = 0;
#pragma GCC unroll 8
  for (uint32_t level = 0; level < count; ++level) {
    Decoded bit = rc_descend(rc, walk);
    if (failed(bit)) return input_used_up();
    if (bit.value != 0) value |= 1 << level;
  }
  return decoded(value);
}

inline Decoded rc_decode_reverse_bit_tree(range_decoder& rc, Cell* tree, uint32_t count) {
  TreeWalk walk{tree};
  uint32_t value = 0;
  uint32_t weight = 1;
  do {
    Decoded bit = rc_descend(rc, walk);
    if (failed(bit)) return input_used_up();
    if (bit.value != 0) value |= weight;
    weight <<= 1;
  } while (weight != 1U << count);
  return decoded(value);
}
