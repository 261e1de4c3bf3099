/*
 * Prepares a Board as firmware would, then takes the loader and the kernel through two runs with
 * separate instruction budgets. Place the image first, then add the command line if there is one.
 * Check the loader's Stop before running the kernel, because the second run resumes at the block
 * where the first one ended.
 */
#include "board/firmware.h"

#include <algorithm>
#include <sstream>

#include "include/memory_map.h"

namespace {

// Below the load address, where the loader writes nothing, and above the exception vectors.
constexpr uint32_t argv_address = memory_map::load_address - 0x800;

// Far more than the largest and least compressible kernel takes.
constexpr uint64_t loader_budget = 500ULL * memory_map::kernel_room;
constexpr uint64_t kernel_budget = 200'000'000;

void write(Board& board, uint32_t address, ByteView bytes) {
  std::ranges::copy(bytes, board.memory(address, bytes.size()).begin());
}

}  // namespace

void place_image(Board& board, const ElfFile& container, uint32_t address) {
  write(board, address, container.segment());
  // Keeps the entry's distance from the segment's start: an entry 0x10 into the segment becomes
  // address + 0x10.
  board.jump(address + (container.entry() - container.segment_address()));
}

void place_image(Board& board, const ElfFile& container) {
  place_image(board, container, container.segment_address());
}

void pass_command_line(Board& board, std::string_view command_line) {
  // Linux skips argv[0], the program's name.
  constexpr uint32_t argc = 2;
  // The text follows the two pointers directly, so argv[1] is argv_address + 8.
  constexpr uint32_t argv[argc] = {0, argv_address + sizeof argv};

  Bytes block;
  append(block, bytes_of(argv));
  block.insert(block.end(), command_line.begin(), command_line.end());
  block.push_back('\0');
  write(board, argv_address, block);

  board.set(reg::a0, argc);
  board.set(reg::a1, argv_address);
  board.set(reg::a2, 0);
  board.set(reg::a3, 0);
}

Stop run_to_kernel(Board& board) {
  // wrap_in_container puts the loader's entry at this same address; run() ignores the target at
  // its first block, so it takes a jump back to arrive.
  return board.run(loader_budget, memory_map::load_address);
}

void require_kernel_entry(const Board& board, Stop stop) {
  if (stop == Stop::arrived) return;
  std::ostringstream message;
  message << "the kernel was not entered: the loader " << describe(stop) << " near 0x" << std::hex
          << board.pc();
  throw std::runtime_error(message.str());
}

Stop run_kernel(Board& board) {
  return board.run(kernel_budget);
}
