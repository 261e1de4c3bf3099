/*
 * Runs MIPS code in a Unicorn engine over an array that serves as RAM and one page of emulated
 * device registers. The engine calls back at the start of each basic block, and that hook keeps
 * the position and the instruction count and decides when to end a run. A run starts at the
 * position that jump or the previous run left, and reports either the hook's reason or one derived
 * from the engine's error. The callbacks hold the Board's address, so a Board must stay where it
 * was built.
 */
#include "board/board.h"

#include "board/ram.h"
#include "include/uart_registers.h"

namespace {

// Drops the top three bits, which tell kseg0 from kseg1: 0x80001000 and 0xA0001000 both give
// 0x1000.
constexpr uint32_t physical(uint32_t address) {
  return address & 0x1FFFFFFF;
}

constexpr uint32_t device_page = 0x1E000000;
constexpr uint32_t device_page_size = 0x1000;

// Linux refuses to start unless it reads "MT7621  " here.
constexpr uint32_t chip_name = device_page;
// The low byte comes first in memory, so 0x3637544D is 4D 54 37 36, or "MT76".
constexpr uint32_t chip_name_words[] = {0x3637544D, 0x20203132};

constexpr uint32_t holding_register_empty = 0x20;  // the line status bit that Linux waits for

constexpr uint32_t instruction_size = 4;
// A beq of register zero with itself and offset -1, counted in words from the delay slot, which
// leads back to the branch.
constexpr uint32_t branch_to_itself = 0x1000FFFF;

void check(uc_err error) {
  if (error != UC_ERR_OK) throw std::runtime_error(std::string("emulator: ") + uc_strerror(error));
}

uint32_t read_register(uc_engine* engine, uint32_t id) {
  uint32_t value = 0;
  check(uc_reg_read(engine, static_cast<int>(id), &value));
  return value;
}

void write_register(uc_engine* engine, uint32_t id, uint32_t value) {
  check(uc_reg_write(engine, static_cast<int>(id), &value));
}

std::vector<uint32_t> noise(size_t size) {
  std::vector<uint32_t> words(size / sizeof(uint32_t));
  uint32_t next = 1;
  for (uint32_t& word : words) word = next = next * 1664525 + 1013904223;
  return words;
}

}  // namespace

const char* describe(Stop stop) {
  switch (stop) {
    case Stop::arrived: return "arrived";
    case Stop::halted: return "halted";
    case Stop::exception: return "raised an exception";
    case Stop::bad_access: return "reached for hardware that this board lacks";
    case Stop::out_of_time: return "used up its time";
  }
  return "stopped";
}

Board::Board() : ram_(noise(BOARD_RAM_SIZE)) {
  uc_engine* engine = nullptr;
  check(uc_open(UC_ARCH_MIPS, UC_MODE_MIPS32, &engine));
  // Takes ownership at once, so that a later check that throws still closes the engine.
  engine_.reset(engine);
  check(uc_ctl_set_cpu_model(engine, UC_CPU_MIPS32_24KC));
  // The engine works on ram_ itself, so memory() sees what the processor writes. ram_ must not be
  // resized, which could move it.
  check(uc_mem_map_ptr(engine, 0, BOARD_RAM_SIZE, UC_PROT_ALL, ram_.data()));

  const uc_cb_mmio_read_t on_read = [](uc_engine*, uint64_t offset, unsigned size,
                                       void* board) -> uint64_t {
    return static_cast<Board*>(board)->device_read(device_page + offset, size);
  };
  const uc_cb_mmio_write_t on_write = [](uc_engine*, uint64_t offset, unsigned size, uint64_t value,
                                         void* board) {
    static_cast<Board*>(board)->device_write(device_page + offset, size, value);
  };
  check(uc_mmio_map(engine, device_page, device_page_size, on_read, this, on_write, this));

  const uc_cb_hookcode_t on_block = [](uc_engine*, uint64_t address, uint32_t size, void* board) {
    static_cast<Board*>(board)->enter_block(address, size);
  };
  add_hook(UC_HOOK_BLOCK, reinterpret_cast<void*>(on_block), this, 0, UINT64_MAX);
}

std::span<uint8_t> Board::memory(uint32_t address, size_t size) {
  if (physical(address) + size > BOARD_RAM_SIZE) throw std::runtime_error("beyond the board's RAM");
  return {reinterpret_cast<uint8_t*>(ram_.data()) + physical(address), size};
}

uint32_t Board::word(uint32_t address) {
  return record_at<uint32_t>(memory(address, sizeof(uint32_t)), 0);
}

uint32_t Board::get(uint32_t number) const {
  return read_register(engine_.get(), UC_MIPS_REG_0 + number);
}

void Board::set(uint32_t number, uint32_t value) {
  write_register(engine_.get(), UC_MIPS_REG_0 + number, value);
}

uint32_t Board::status() const {
  return read_register(engine_.get(), UC_MIPS_REG_CP0_STATUS);
}

void Board::set_status(uint32_t value) {
  write_register(engine_.get(), UC_MIPS_REG_CP0_STATUS, value);
}

void Board::watch(uint32_t address, Watcher watcher) {
  const uc_cb_hookcode_t on_code = [](uc_engine*, uint64_t at, uint32_t, void* context) {
    const Watch& watch = *static_cast<Watch*>(context);
    watch.watcher(watch.board->word(at));
  };
  // The engine keeps a pointer to the new element, and a list leaves its elements in place as it
  // grows.
  watches_.push_back({this, std::move(watcher)});
  add_hook(UC_HOOK_CODE, reinterpret_cast<void*>(on_code), &watches_.back(), address, address);
}

Stop Board::run(uint64_t budget, std::optional<uint32_t> target) {
  run_start_ = instructions_;
  budget_ = budget;
  target_ = target;
  stop_.reset();

  constexpr uint64_t nowhere = 1;  // no instruction has an odd address
  const uc_err error = uc_emu_start(engine_.get(), pc_, nowhere, 0, 0);
  // Comes before the error, because a run ended by uc_emu_stop also returns UC_ERR_OK and would
  // pass for halted.
  if (stop_) return *stop_;
  switch (error) {
    case UC_ERR_OK: return Stop::halted;  // waiting for an interrupt, and this board has none
    case UC_ERR_READ_UNMAPPED:
    case UC_ERR_WRITE_UNMAPPED:
    case UC_ERR_FETCH_UNMAPPED: return Stop::bad_access;
    default: return Stop::exception;
  }
}

void Board::add_hook(uc_hook_type type, void* callback, void* context, uint64_t first,
                     uint64_t last) {
  uc_hook hook = 0;
  check(uc_hook_add(engine_.get(), &hook, type, callback, context, first, last));
}

void Board::enter_block(uint32_t address, uint32_t size) {
  const uint64_t elapsed = instructions_ - run_start_;
  const uint32_t previous = std::exchange(pc_, address);
  // A run may begin at its own target, so the first block does not count as an arrival.
  if (elapsed != 0 && address == target_) return stop(Stop::arrived);
  // The branch and its delay slot make one block of 8 bytes. Entering it straight after itself
  // means that the processor is stuck there.
  if (address == previous && size == 2 * instruction_size && word(address) == branch_to_itself) {
    return stop(Stop::halted);
  }
  // Tested between blocks, so a run can overshoot: with a budget of 10 and 9 elapsed, a block of 5
  // still runs and makes 14.
  if (elapsed >= budget_) return stop(Stop::out_of_time);
  instructions_ += size / instruction_size;
}

void Board::stop(Stop reason) {
  stop_ = reason;
  uc_emu_stop(engine_.get());
}

uint32_t Board::device_read(uint32_t address, uint32_t size) {
  if (address == physical(uart::line_status) && size == sizeof(uint32_t)) {
    return uart::transmitter_empty | holding_register_empty;
  }
  ++other_device_accesses_;
  const size_t index = (address - chip_name) / sizeof(uint32_t);
  return index < std::size(chip_name_words) ? chip_name_words[index] : 0;
}

void Board::device_write(uint32_t address, uint32_t size, uint32_t value) {
  if (address == physical(uart::transmit_holding) && size == sizeof(uint32_t)) {
    console_ += static_cast<char>(value);
  } else {
    ++other_device_accesses_;
  }
}
