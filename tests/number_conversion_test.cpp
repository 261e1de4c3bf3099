#include <gtest/gtest.h>

#include "console/format_number.h"

namespace {

TEST(NumberConversion, WritesTheFieldAndNothingElse) {
  const struct {
    uint32_t value;
    int32_t base, negative, width, left_adjust;
    char pad_char;
    int32_t upper_case;
    std::string text;
  } cases[] = {
      {0, 10, 0, 0, 0, ' ', 0, "0"},
      {0, 16, 0, 4, 0, '0', 0, "0000"},
      {42, 10, 0, -1, 0, ' ', 0, "42"},
      {42, 10, 1, 6, 0, '0', 0, "-00042"},
      {42, 10, 1, 6, 0, ' ', 0, "   -42"},
      {42, 10, 0x100, 6, -1, '0', 0, "-42   "},
      {42, 10, 1, 2, 0, '0', 0, "-42"},
      {42, 10, 1, INT32_MIN, 0, '0', 0, "-42"},
      {31, 16, 1, 5, 0, '*', 0, "**-1f"},
      {0x80000000, 10, 1, 12, 0, '0', 0, "-02147483648"},
      {0xFFFFFFFF, 8, 0, 0, 0, ' ', 0, "37777777777"},
      {0xFFFFFFFF, 2, 1, 0, 0, ' ', 0, "-" + std::string(32, '1')},
      {0xDEADBEEF, 16, 0, 0, 0, ' ', 0x100, "DEADBEEF"},
  };
  for (const auto& c : cases) {
    std::vector<char> buffer(c.text.size());  // exact, so that the sanitizer sees any byte more
    const int32_t length = format_number(buffer.data(), c.value, c.base, c.negative, c.width,
                                         c.left_adjust, c.pad_char, c.upper_case);
    EXPECT_EQ(std::string(buffer.data(), length), c.text);
  }
}

}  // namespace
