#include <gtest/gtest.h>

#include "console/print.h"
#include "tests/fake_hardware.h"

namespace {

using namespace std::string_literals;

struct Case {
  std::string format;
  std::vector<ArgumentWord> arguments;
  std::string console;
};

void expect_output(const std::vector<Case>& cases) {
  for (const auto& [format, arguments, console] : cases) {
    fake_uart = {};
    try {
      lp_Print(format.c_str(), arguments.data());
    } catch (const Halted&) {
      fake_uart.text += "<halt>";
    }
    EXPECT_EQ(fake_uart.text, console) << format;
  }
}

TEST(Printing, TakesItsArgumentsInOrder) {
  fake_uart = {};
  console_print("%s %d%c at %08x\n", "kernel", -6, '!', 0x80001000U);
  EXPECT_EQ(fake_uart.text, "kernel -6! at 80001000\n\r");
}

TEST(Printing, ConvertsNumbers) {
  expect_output({
      {"%5d|%-5d|%05d|%-05d|", {42, 42, 42, 42}, "   42|42   |00042|42   |"},
      {"%D|%6d|%06d|%-6d|%02d", {-42, -42, -42, -42, -42}, "-42|   -42|-00042|-42   |-42"},
      {"%d %d %d", {0x80000000, 0x7FFFFFFF, 0}, "-2147483648 2147483647 0"},
      {"%u %U", {-1, -2}, "4294967295 4294967294"},
      {"%x %X %08X %x", {0x1A2B, 0x1A2B, 0x1A2B, -1}, "1a2b 1A2B 00001A2B ffffffff"},
      {"%b %o %O", {5, 8, 9}, "101 10 11"},
  });
}

TEST(Printing, FillsCharactersAndStringsWithSpacesOnly) {
  expect_output({
      {"%3c|%-3c|%03c|%0c|%c", {'B', 'C', 'E', 'D', 0x141}, "  B|C  |  E|D|A"},
      {"%6s|%-06s|%2s|%.1s", {"abcd", "abcd", "abcd", "abcd"}, "  abcd|abcd  |abcd|abcd"},
      {"%3s|%s|%s", {"", "", "%d\n"}, "   ||%d\n\r"},
      {"x%cy", {0}, "xy"},
      {"x%2cy%-2cz", {0, 0}, "x \0y\0 z"s},
  });
}

TEST(Printing, ReadsEachElementOnceAndPrintsAnyOtherByteAsItself) {
  expect_output({
      {"%ld|%l-3d|%3.5d|%3.d|%.5d|%003d", {1, 2, 3, 4, 5, 6}, "1|2  |  3|  4|5|006"},
      {"%-l5d %0-5d %.-5d %5-d %lld %..d", {}, "l5d -5d -5d -d ld .d"},
      {"100%% %5% %i%d", {5}, "100% % i5"},
      {"ab%", {}, "ab"},
      {"ab%-05.3", {}, "ab"},
      {"", {}, ""},
  });
}

TEST(Printing, HaltsAtThe257thByteOfARunOrField) {
  const std::string fatal = "fatal error in lp_Print!<halt>";
  const std::string longest(256, 'x');
  const std::string too_long(257, 'x');
  expect_output({
      {longest + "%d" + longest, {7}, longest + "7" + longest},
      {"%d" + too_long, {7}, "7" + fatal},
      {"%256d", {1}, std::string(255, ' ') + "1"},
      {"%-256c", {'c'}, "c" + std::string(255, ' ')},
      {"%s", {longest.c_str()}, longest},
      {"%s", {too_long.c_str()}, fatal},
      {"ab%257d", {1}, "ab" + fatal},
      {"%-257c", {'c'}, fatal},
      {"%257s", {""}, fatal},
      {"%2560d", {1}, fatal},
      {"%4294967297c", {'c'}, fatal},
      {"%300%%.300s%300", {"ab"}, "%ab"},
  });
}

}  // namespace
