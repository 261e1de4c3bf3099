// The main routine: from the start-up's jump to the kernel's first instruction.

#include <stdint.h>

#include "console/hardware.h"
#include "console/print.h"
#include "include/memory_map.h"
#include "loader/cache.h"
#include "loader/loader_state.h"
#include "loader/lzma_decode.h"
#include "loader/payload.h"

// Placed by image/loader.ld.
extern "C" const uint8_t payload_start[], payload_end[];
extern "C" Cell workspace_base[];

namespace {

using KernelEntry = void(uint32_t a0, uint32_t a1, uint32_t a2, uint32_t a3);

void print_banner() {
  console_print("\n\nVostrel kernel loader for MIPS based SoC\n");
  console_print("Unpacks and starts the kernel it carries\n");
}

void open_payload() {
  loader_state.load_address = memory_map::load_address;
  loader_state.payload_cursor = payload_start;
  loader_state.payload_remaining = static_cast<uint32_t>(payload_end - payload_start);
}

Status decompress_kernel() {
  const LoaderState& state = loader_state;

  // Too much would overwrite the running loader. Nothing at all would leave the loader's first
  // copy at the load address, and we would start that, again and again.
  if (state.unpacked_size == 0 || state.unpacked_size > memory_map::kernel_room) {
    return Status::data_error;
  }
  return lzma_decode(state.payload_cursor, state.payload_remaining, state.lc, state.lp, state.pb,
                     state.unpacked_size, reinterpret_cast<uint8_t*>(state.load_address),
                     workspace_base);
}

[[noreturn]] void halt_with(const char* reason) {
  console_print(reason);
  console_print("\nSystem halted!\n");
  halt();
}

}  // namespace

// Never returns, but must not be marked [[noreturn]]: the compiler would then skip the epilogue
// that the hand-off needs.
extern "C" void run_loader(uint32_t a0, uint32_t a1, uint32_t a2, uint32_t a3) {
  print_banner();

  open_payload();
  if (payload_read_header() != HeaderOutcome::ok) halt_with("Incorrect LZMA stream properties!\n");

  console_print("Decompressing kernel... ");
  if (failed(decompress_kernel())) {
    console_print("failed, ");
    halt_with("data error!\n");
  }
  console_print("done!\n");

  const uint32_t kernel = loader_state.load_address;
  cache_flush_range(kernel, loader_state.unpacked_size);
  console_print("Starting kernel at %08x...\n\n", kernel);

  // The hand-off is a tail call: it restores ra, s0-s7, fp and sp as we received them and jumps
  // through t9. Nothing may follow it; the boot tests hold the compiler to every register.
  reinterpret_cast<KernelEntry*>(kernel)(a0, a1, a2, a3);
}
