/*
 * Moves plain records in and out of byte buffers, with a bounds check on reading: record_at goes
 * through slice, while bytes_of and append serve the opposite direction.
 */
#pragma once

#include <cstdint>
#include <cstring>
#include <span>
#include <stdexcept>
#include <vector>

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "records are copied in host byte order");

using Bytes = std::vector<uint8_t>;
using ByteView = std::span<const uint8_t>;

// The `size` bytes at `offset`; throws if they are not all there.
inline ByteView slice(ByteView bytes, size_t offset, size_t size) {
  // Subtracting avoids an offset + size that could wrap; the first test keeps the difference from
  // going below zero.
  if (offset > bytes.size() || size > bytes.size() - offset) {
    throw std::runtime_error("the file is shorter than its headers say");
  }
  return bytes.subspan(offset, size);
}

template <typename Record>
Record record_at(ByteView bytes, size_t offset) {
  Record record;
  // A copy, because the offset need not be aligned for Record.
  std::memcpy(&record, slice(bytes, offset, sizeof record).data(), sizeof record);
  return record;
}

template <typename Record>
ByteView bytes_of(const Record& record) {
  return {reinterpret_cast<const uint8_t*>(&record), sizeof record};
}

inline void append(Bytes& bytes, ByteView more) {
  bytes.insert(bytes.end(), more.begin(), more.end());
}
