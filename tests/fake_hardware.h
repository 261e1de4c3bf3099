// Linked in place of console/hardware.cpp: a UART that logs every access, and a halt that throws.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Halted {};

struct FakeUart {
  int busy_polls = 0;      // polls left until the transmitter is empty
  int polls_per_byte = 0;  // how long each byte keeps it busy
  std::string accesses;    // 'b' for a poll while busy, 'e' for one when empty, 'W' for a write
  std::vector<uint32_t> words;
  std::string text;
};

inline FakeUart fake_uart;
