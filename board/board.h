// As much of an MT7621 as a boot needs: a MIPS32r2 processor without caches, RAM, the chip's name,
// and a UART that is always ready. Addresses are the processor's, in kseg0 or kseg1.
#pragma once

#include <unicorn/unicorn.h>

#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "image/bytes.h"

enum class Stop { arrived, halted, exception, bad_access, out_of_time };

// What the code did, as in "the loader halted".
const char* describe(Stop stop);

// General registers, by their number in an instruction.
namespace reg {
enum : uint32_t {
  at = 1,
  a0 = 4,
  a1,
  a2,
  a3,
  t0,
  t1,
  t2,
  t3,
  s0 = 16,
  t9 = 25,
  k0,
  k1,
  gp,
  sp,
  fp,
  ra
};
constexpr uint32_t count = 32;
}  // namespace reg

class Board {
 public:
  // Called before a watched instruction executes, with its word.
  using Watcher = std::function<void(uint32_t instruction)>;

  // RAM starts full of noise, the same on every board.
  Board();
  Board(const Board&) = delete;
  Board& operator=(const Board&) = delete;

  // RAM itself. Change code only before it first runs.
  [[nodiscard]] std::span<uint8_t> memory(uint32_t address, size_t size);
  [[nodiscard]] uint32_t word(uint32_t address);

  [[nodiscard]] uint32_t get(uint32_t number) const;
  void set(uint32_t number, uint32_t value);
  [[nodiscard]] uint32_t status() const;
  void set_status(uint32_t value);

  void jump(uint32_t address) { pc_ = address; }
  void watch(uint32_t address, Watcher watcher);

  // Runs until the processor jumps to `target`, cannot go on, or has run `budget` instructions.
  [[nodiscard]] Stop run(uint64_t budget, std::optional<uint32_t> target = {});

  // The start of the last run of straight-line code that the processor reached.
  [[nodiscard]] uint32_t pc() const { return pc_; }
  [[nodiscard]] uint64_t instructions() const { return instructions_; }

  // What the UART has sent since the last call.
  [[nodiscard]] std::string take_console() { return std::exchange(console_, {}); }

  // Device accesses other than a word read from the line status or written to the transmitter.
  [[nodiscard]] uint32_t other_device_accesses() const { return other_device_accesses_; }

 private:
  struct Watch {
    Board* board;
    Watcher watcher;
  };

  void add_hook(uc_hook_type type, void* callback, void* context, uint64_t first, uint64_t last);
  void enter_block(uint32_t address, uint32_t size);
  void stop(Stop reason);
  uint32_t device_read(uint32_t address, uint32_t size);
  void device_write(uint32_t address, uint32_t size, uint32_t value);

  std::vector<uint32_t> ram_;
  std::list<Watch> watches_;
  std::unique_ptr<uc_engine, decltype(&uc_close)> engine_{nullptr, uc_close};

  uint32_t pc_ = 0;
  uint64_t instructions_ = 0;
  std::string console_;
  uint32_t other_device_accesses_ = 0;

  // The run in progress.
  uint64_t run_start_ = 0;
  uint64_t budget_ = 0;
  std::optional<uint32_t> target_;
  std::optional<Stop> stop_;
};
