// Measures one boot, from the loader's first instruction to the kernel's.

#include <algorithm>
#include <cinttypes>
#include <cstdio>

#include "board/firmware.h"
#include "image/files.h"
#include "image/tool.h"
#include "include/memory_map.h"

namespace {

using memory_map::link_address;

// Keeps `lowest` at the lowest stack pointer so far. Every frame is opened by `addiu sp, sp, -n`.
void watch_stack(Board& board, const ElfFile& linked, uint32_t code_size, uint32_t& lowest) {
  // The upper half of an instruction that adds a constant to sp and keeps the result in sp; the
  // lower half is that constant, signed.
  constexpr uint32_t addiu_sp_sp = 0x27BD;
  for (uint32_t offset = 0; offset < code_size; offset += sizeof(uint32_t)) {
    if (record_at<uint32_t>(linked.segment(), offset) >> 16 != addiu_sp_sp) continue;
    // The watcher runs before the instruction does, so sp is still the old value and the constant
    // is added here: 0x27BDFFE0 carries 0xFFE0, or -32. An addition that closes a frame raises sp,
    // so it leaves the minimum alone. The watcher holds references, so `lowest` must outlive the
    // board's runs.
    board.watch(link_address + offset, [&](uint32_t instruction) {
      lowest = std::min(lowest, board.get(reg::sp) + static_cast<int16_t>(instruction));
    });
  }
}

void bench(const ElfFile& container, const ElfFile& linked) {
  const uint32_t code_size = linked.symbol("payload_start") - link_address;
  const uint32_t payload_size = linked.symbol("payload_end") - linked.symbol("payload_start");
  const uint32_t entry_sp = linked.symbol("stack_top") - ARGUMENT_AREA_SIZE;
  uint32_t lowest_sp = entry_sp;

  Board board;
  place_image(board, container);
  // Must come before the run, since a watch reports just what executes after it is set.
  watch_stack(board, linked, code_size, lowest_sp);
  require_kernel_entry(board, run_to_kernel(board));

  std::printf("\ninstructions       %" PRIu64 "\n", board.instructions());
  std::printf("per payload byte   %.1f\n",
              static_cast<double>(board.instructions()) / payload_size);
  std::printf("code and messages  %u bytes\n", code_size);
  std::printf("deepest stack      %u bytes\n", entry_sp - lowest_sp);
}

}  // namespace

int main(int argc, char** argv) {
  return run_tool([&] {
    if (argc != 3) throw std::runtime_error("usage: bench <image> <linked ELF>");
    bench(ElfFile(read_file(argv[1])), ElfFile(read_file(argv[2])));
  });
}
