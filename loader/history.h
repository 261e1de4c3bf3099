// What the decoder remembers of the symbols so far: their kinds, distances and bytes.
#pragma once

#include <stdint.h>

// ---- The state: 0 to 6 after a literal, 7 to 11 after a copy of any kind

constexpr bool follows_literal(uint32_t state) {
  return state < 7;
}

// Split as the literal coder is, so that the compiler tests the state once for both.
constexpr uint32_t state_after_literal(uint32_t state) {
  if (follows_literal(state)) return state < 4 ? 0 : state - 3;
  return state - (state < 10 ? 3 : 6);
}

constexpr uint32_t state_after_match(uint32_t state) {
  return follows_literal(state) ? 7 : 10;
}

constexpr uint32_t state_after_long_rep(uint32_t state) {
  return follows_literal(state) ? 8 : 11;
}

constexpr uint32_t state_after_short_rep(uint32_t state) {
  return follows_literal(state) ? 9 : 11;
}

// ---- The last four distances, each plus one, the most recent first

struct Reps {
  uint32_t rep0 = 1;
  uint32_t rep1 = 1;
  uint32_t rep2 = 1;
  uint32_t rep3 = 1;
};

// ---- The output, which is the dictionary too

struct Output {
  uint8_t* base;
  uint32_t size;
  uint32_t position = 0;
  uint32_t previous_byte = 0;
};

// Needs 1 <= rep <= position.
inline uint32_t byte_behind(const Output& output, uint32_t rep) {
  return output.base[output.position - rep];
}

// Needs position < size.
inline void put_byte(Output& output, uint32_t byte) {
  output.base[output.position++] = static_cast<uint8_t>(byte);
  output.previous_byte = byte;
}

// One byte at a time and upward, so that a copy may repeat what it has just written.
template <uint32_t count>
void copy_bytes(uint8_t*& to, const uint8_t*& from) {
#pragma GCC unroll 4
  for (uint32_t i = 0; i < count; ++i) to[i] = from[i];
  to += count;
  from += count;
}

// Copies `length` bytes from `rep` behind, or as many as still fit.
// Needs 1 <= rep <= position < size.
inline void copy_match(Output& output, uint32_t rep, uint32_t length) {
  const uint32_t room = output.size - output.position;
  if (length > room) length = room;

  uint8_t* to = output.base + output.position;
  const uint8_t* from = to - rep;
  uint8_t* const end = to + length;
  // Four bytes a round take 11 instructions in place of 20.
  if ((length & 1) != 0) copy_bytes<1>(to, from);
  if ((length & 2) != 0) copy_bytes<2>(to, from);
  while (to != end) copy_bytes<4>(to, from);

  output.position += length;
  output.previous_byte = end[-1];
}
