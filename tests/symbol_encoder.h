// Writes LZMA symbols exactly as told, valid or not, which liblzma will not do.
// It shares no code and no constant with the decoder, so that it can judge it.
#pragma once

#include <array>

#include "image/bytes.h"
#include "image/compress.h"

class SymbolEncoder {
 public:
  explicit SymbolEncoder(Properties properties = kernel_properties);

  SymbolEncoder& literal(uint8_t byte);
  SymbolEncoder& match(uint32_t back, uint32_t length);  // back is 1 for the previous byte
  SymbolEncoder& long_rep(uint32_t index, uint32_t length);
  SymbolEncoder& short_rep();
  SymbolEncoder& end_marker() { return match(0, 2); }

  // The range-coded data of the symbols so far.
  [[nodiscard]] const Bytes& stream() const { return low_; }

  // What they decode to, leaving out any copy that reaches before the first byte.
  [[nodiscard]] const Bytes& plain() const { return plain_; }

  // Where in that each symbol begins.
  [[nodiscard]] const std::vector<size_t>& starts() const { return starts_; }

  // The probability cells after them.
  [[nodiscard]] const std::vector<uint32_t>& cells() const { return cells_; }

  // Whether the last bit leaves the range below 2^24. The stream then ends in a byte that a
  // decoder must see but not take.
  [[nodiscard]] bool ends_narrow() const { return ends_narrow_; }

 private:
  void narrow(uint32_t skipped, uint32_t range);
  void bit(uint32_t cell, bool value);
  void tree(uint32_t first_cell, uint32_t count, uint32_t value);
  void reverse_tree(uint32_t first_cell, uint32_t count, uint32_t value);
  void begin_symbol(bool is_copy);
  void begin_copy(bool is_rep);
  void encode_length(uint32_t coder, uint32_t length);
  void encode_distance(uint32_t distance, uint32_t length);
  void copy(uint32_t length);
  [[nodiscard]] uint32_t pos_state() const;

  Properties properties_;
  std::vector<uint32_t> cells_;
  Bytes plain_;
  std::vector<size_t> starts_;
  uint32_t state_ = 0;
  std::array<uint32_t, 4> reps_{1, 1, 1, 1};

  Bytes low_ = Bytes(5);  // the interval's lower end, as one long big-endian number
  uint32_t range_ = 0xFFFFFFFF;
  bool ends_narrow_ = false;
};
