#include "tests/symbol_encoder.h"

#include <algorithm>
#include <bit>

namespace {

enum FirstCell : uint32_t {
  IsMatch = 0,
  IsRep = 192,
  IsRepG0 = 204,
  IsRepG1 = 216,
  IsRepG2 = 228,
  IsRep0Long = 240,
  PosSlot = 432,
  SpecPos = 688,
  Align = 802,
  LenCoder = 818,
  RepLenCoder = 1332,
  Literal = 1846,
};

constexpr uint32_t after_literal[] = {0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 4, 5};

bool bit_of(uint32_t value, uint32_t index) {
  return (value >> index & 1) != 0;
}

}  // namespace

SymbolEncoder::SymbolEncoder(Properties properties)
    : properties_(properties), cells_(Literal + (768 << (properties.lc + properties.lp)), 1024) {}

SymbolEncoder& SymbolEncoder::literal(uint8_t byte) {
  begin_symbol(false);

  const uint32_t previous = plain_.empty() ? 0 : plain_.back();
  const uint32_t position = plain_.size() % (1 << properties_.lp);
  const uint32_t context = (position << properties_.lc) + (previous >> (8 - properties_.lc));
  bool matching = state_ >= 7;
  const uint32_t guide = matching ? plain_.at(plain_.size() - reps_[0]) : 0;
  for (uint32_t i = 8; i-- > 0;) {
    const uint32_t mode = !matching ? 0 : bit_of(guide, i) ? 512 : 256;
    bit(Literal + 768 * context + mode + ((256 + byte) >> (i + 1)), bit_of(byte, i));
    matching = matching && bit_of(byte, i) == bit_of(guide, i);
  }

  plain_.push_back(byte);
  state_ = after_literal[state_];
  return *this;
}

SymbolEncoder& SymbolEncoder::match(uint32_t back, uint32_t length) {
  begin_copy(false);
  encode_length(LenCoder, length);
  encode_distance(back - 1, length);
  reps_ = {back, reps_[0], reps_[1], reps_[2]};
  state_ = state_ < 7 ? 7 : 10;
  copy(length);
  return *this;
}

SymbolEncoder& SymbolEncoder::long_rep(uint32_t index, uint32_t length) {
  begin_copy(true);
  bit(IsRepG0 + state_, index > 0);
  if (index == 0) bit(IsRep0Long + state_ * 16 + pos_state(), true);
  if (index > 0) bit(IsRepG1 + state_, index > 1);
  if (index > 1) bit(IsRepG2 + state_, index > 2);
  encode_length(RepLenCoder, length);
  std::rotate(reps_.begin(), reps_.begin() + index, reps_.begin() + index + 1);
  state_ = state_ < 7 ? 8 : 11;
  copy(length);
  return *this;
}

SymbolEncoder& SymbolEncoder::short_rep() {
  begin_copy(true);
  bit(IsRepG0 + state_, false);
  bit(IsRep0Long + state_ * 16 + pos_state(), false);
  state_ = state_ < 7 ? 9 : 11;
  copy(1);
  return *this;
}

void SymbolEncoder::narrow(uint32_t skipped, uint32_t range) {
  uint64_t carry = skipped;
  for (auto digit = low_.rbegin(); carry != 0; ++digit, carry >>= 8) {
    carry += *digit;
    *digit = static_cast<uint8_t>(carry);
  }
  range_ = range;
  ends_narrow_ = range < 0x01000000;
  if (ends_narrow_) {
    range_ <<= 8;
    low_.push_back(0);
  }
}

void SymbolEncoder::bit(uint32_t cell, bool value) {
  uint32_t& p = cells_.at(cell);
  const uint32_t bound = range_ / 2048 * p;
  narrow(value ? bound : 0, value ? range_ - bound : bound);
  p = value ? p - p / 32 : p + (2048 - p) / 32;
}

void SymbolEncoder::tree(uint32_t first_cell, uint32_t count, uint32_t value) {
  const uint32_t leaf = (1 << count) + value;
  for (uint32_t i = count; i-- > 0;) bit(first_cell + (leaf >> (i + 1)), bit_of(value, i));
}

void SymbolEncoder::reverse_tree(uint32_t first_cell, uint32_t count, uint32_t value) {
  uint32_t reversed = 0;
  for (uint32_t i = 0; i < count; ++i) reversed = 2 * reversed + bit_of(value, i);
  tree(first_cell, count, reversed);
}

void SymbolEncoder::begin_symbol(bool is_copy) {
  starts_.push_back(plain_.size());
  bit(IsMatch + state_ * 16 + pos_state(), is_copy);
}

void SymbolEncoder::begin_copy(bool is_rep) {
  begin_symbol(true);
  bit(IsRep + state_, is_rep);
}

void SymbolEncoder::encode_length(uint32_t coder, uint32_t length) {
  bit(coder, length >= 10);
  if (length < 10) return tree(coder + 2 + 8 * pos_state(), 3, length - 2);
  bit(coder + 1, length >= 18);
  if (length < 18) return tree(coder + 130 + 8 * pos_state(), 3, length - 10);
  tree(coder + 258, 8, length - 18);
}

void SymbolEncoder::encode_distance(uint32_t distance, uint32_t length) {
  const uint32_t slot_tree = PosSlot + 64 * std::min(length - 2, 3U);
  if (distance < 4) return tree(slot_tree, 6, distance);

  const uint32_t count = std::bit_width(distance) - 2;
  const uint32_t slot = 2 * (count + 1) + bit_of(distance, count);
  tree(slot_tree, 6, slot);
  const uint32_t base = distance >> count << count;
  if (slot < 14) return reverse_tree(SpecPos + base - slot - 1, count, distance);

  for (uint32_t i = count; i-- > 4;) narrow(bit_of(distance, i) ? range_ / 2 : 0, range_ / 2);
  reverse_tree(Align, 4, distance);
}

void SymbolEncoder::copy(uint32_t length) {
  if (reps_[0] == 0 || reps_[0] > plain_.size()) return;
  for (uint32_t i = 0; i < length; ++i) plain_.push_back(plain_[plain_.size() - reps_[0]]);
}

uint32_t SymbolEncoder::pos_state() const {
  return plain_.size() % (1 << properties_.pb);
}
