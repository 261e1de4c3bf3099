#include <gtest/gtest.h>

#include "console/output.h"
#include "tests/fake_hardware.h"

namespace {

TEST(ConsoleOutput, WaitsForAnEmptyTransmitterBeforeAndAfterEachByte) {
  fake_uart = {.busy_polls = 3, .polls_per_byte = 2};
  console_write(0, "a\n", 2);
  EXPECT_EQ(fake_uart.accesses, "bbbeWbbeeWbbeeWbbe");
  EXPECT_EQ(fake_uart.text, "a\n\r");
}

TEST(ConsoleOutput, AddsACarriageReturnAfterALineFeedAndDropsOnlyALoneNul) {
  const struct {
    const char* bytes;
    int32_t length;
    std::vector<uint32_t> words;
  } cases[] = {
      {"\n\n", 2, {0x0A, 0x0D, 0x0A, 0x0D}},
      {"\r\n", 2, {0x0D, 0x0A, 0x0D}},
      {"a\0b", 3, {'a', 0, 'b'}},
      {"\0\0", 2, {0, 0}},
      {"\xE9", 1, {0xFFFFFFE9}},
      {"", 1, {}},
      {nullptr, 0, {}},
      {nullptr, -1, {}},
  };
  for (const auto& [bytes, length, words] : cases) {
    fake_uart = {};
    console_write(0xC0FFEE, bytes, length);
    EXPECT_EQ(fake_uart.words, words);
    EXPECT_EQ(fake_uart.accesses.empty(), words.empty());
  }
}

}  // namespace
