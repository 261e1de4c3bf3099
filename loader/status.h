#pragma once

#include <stdint.h>

enum class [[nodiscard]] Status{success, data_error};

// A decoded value, which means nothing if the input ran out before its last bit.
// Do not declare one const: GCC 12 may then keep it in memory instead of in registers.
struct [[nodiscard]] Decoded {
  Status status;
  uint32_t value;
};

constexpr Decoded decoded(uint32_t value) {
  return {Status::success, value};
}

constexpr Decoded input_used_up() {
  return {Status::data_error, 0};
}

constexpr Decoded operator+(uint32_t base, Decoded offset) {
  return {offset.status, base + offset.value};
}

constexpr bool failed(Status status) {
  return status != Status::success;
}

constexpr bool failed(Decoded result) {
  return failed(result.status);
}
