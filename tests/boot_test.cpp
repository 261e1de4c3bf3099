// The shipped ELF file on the emulated board.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "board/firmware.h"
#include "board/ram.h"
#include "image/compress.h"
#include "image/container.h"
#include "image/files.h"
#include "image/link.h"
#include "tests/sample_data.h"
#include "tests/symbol_encoder.h"

namespace {

constexpr uint32_t load_address = 0x80001000;
constexpr uint32_t link_address = 0x82000000;
constexpr uint32_t uncached_load_address = 0xA0001000;
constexpr uint32_t kernel_room = 0x1FFF000;

const std::string banner =
    "\n\r\n\rVostrel kernel loader for MIPS based SoC\n\r"
    "Unpacks and starts the kernel it carries\n\r";
const std::string success_text =
    banner + "Decompressing kernel... done!\n\rStarting kernel at 80001000...\n\r\n\r";

// A packed loader, and the memory map that must follow from its length.
struct Image {
  explicit Image(ByteView payload)
      : linked(link_loader(payload)),
        container(wrap_in_container(linked.segment())),
        size(container.segment().size()),
        code_size(size - payload.size()) {}

  ElfFile linked;
  ElfFile container;
  uint32_t size;
  uint32_t code_size;
  uint32_t copy_end = link_address + (size + 15) / 16 * 16 + 0x80000;
  uint32_t stack_top = copy_end + 32 + 0x2000;
  uint32_t workspace_end = stack_top + 31'960;
};

// A privileged instruction or a barrier, as executed.
enum Kind { mtc0, ehb, cache, sync_barrier };
using Event = std::tuple<Kind, uint32_t /* register or operation */, uint32_t /* value */>;
using Events = std::vector<Event>;

std::optional<Event> event_of(uint32_t instruction, const Board& board) {
  const uint32_t opcode = instruction >> 26;
  const uint32_t rs = instruction >> 21 & 31;
  const uint32_t rt = instruction >> 16 & 31;
  const uint32_t rd = instruction >> 11 & 31;
  const uint32_t select = instruction & 7;
  if (opcode == 0x10 && rs == 4) return Event{mtc0, rd + 32 * select, board.get(rt)};
  if (opcode == 0x2F) return Event{cache, rt, board.get(rs) + static_cast<int16_t>(instruction)};
  if (instruction == 0xC0) return Event{ehb, 0, 0};
  if (opcode == 0 && (instruction & 63) == 0xF) return Event{sync_barrier, 0, 0};
  return {};
}

void append_cache_pass(Events& events, uint32_t first_line, uint32_t last_line) {
  for (uint32_t line = first_line; line <= last_line; line += 32) {
    events.emplace_back(cache, 0x15, line);
    events.emplace_back(cache, 0x10, line);
  }
}

Events startup_events(const Image& image, uint32_t run_address) {
  Events events{{mtc0, 18, 0}, {mtc0, 19, 0}, {mtc0, 13, 0}, {mtc0, 12, 0x1040FF00},
                {ehb, 0, 0},   {mtc0, 9, 0},  {mtc0, 11, 0}, {ehb, 0, 0}};
  if (run_address != link_address) {
    append_cache_pass(events, link_address, image.copy_end / 32 * 32 - 32);
    events.emplace_back(sync_barrier, 0, 0);
  }
  return events;
}

constexpr uint32_t firmware_value(uint32_t number) {
  return 0xF1000001 + 0x010100 * number;
}

// A board about to enter the image, with dirty RAM and a different value in every register.
struct Boot {
  Boot(const Image& image, uint32_t run_address, uint32_t mode_bits = 0) {
    place_image(board, image.container, run_address);
    for (uint32_t number = 1; number < reg::count; ++number) {
      board.set(number, firmware_value(number));
    }
    board.set_status(0x0040FF00 | mode_bits);  // BEV and the interrupt masks are to stay

    for (uint32_t offset = 0; offset < image.code_size; offset += 4) {
      if (!event_of(board.word(run_address + offset), board)) continue;
      record(link_address + offset);
      if (run_address != link_address) record(run_address + offset);
    }
  }

  void record(uint32_t address) {
    board.watch(address,
                [this](uint32_t instruction) { events.push_back(*event_of(instruction, board)); });
  }

  Bytes read(uint32_t from, uint32_t to) {
    const ByteView bytes = board.memory(from, to - from);
    return {bytes.begin(), bytes.end()};
  }

  void expect_firmware_values(std::initializer_list<std::pair<uint32_t, uint32_t>> ranges) const {
    for (const auto& [first, last] : ranges) {
      for (uint32_t number = first; number <= last; ++number) {
        EXPECT_EQ(board.get(number), firmware_value(number)) << "register " << number;
      }
    }
  }

  Board board;
  Events events;
};

// Parameters: where the firmware enters the image, and the copy end modulo 32.
class EnteredAt : public testing::TestWithParam<std::tuple<uint32_t, uint32_t>> {
 protected:
  // Lengthens the kernel until the image ends as the test needs. Sizes of 32 n and 32 n + 1 lie on
  // either side of a cache line's end, so each copy end gets one of them.
  static Bytes choose_kernel(uint32_t copy_end_residue) {
    for (size_t size = 32'000 + copy_end_residue / 16; size < 40'000; size += 32) {
      Bytes data = sample_data(size);
      if (Image(compress(data)).copy_end % 32 == copy_end_residue) return data;
    }
    throw std::runtime_error("no kernel gives that copy end");
  }

  const uint32_t run_address = std::get<0>(GetParam());
  const Bytes kernel = choose_kernel(std::get<1>(GetParam()));
  const uint32_t kernel_end = load_address + kernel.size();
  const Image image{compress(kernel)};
  // Each of the Status bits that must end up clear comes in both ways.
  Boot boot{image, run_address, std::get<1>(GetParam()) == 0 ? 0x1FU : 0U};
};

INSTANTIATE_TEST_SUITE_P(Boot, EnteredAt,
                         testing::Combine(testing::Values(load_address, link_address,
                                                          uncached_load_address),
                                          testing::Values(0, 16)));

TEST_P(EnteredAt, StartupMovesTheImageAndClearsTheState) {
  const Bytes source = boot.read(run_address, run_address + (image.copy_end - link_address));
  ASSERT_EQ(boot.board.run(10'000'000, image.linked.symbol("run_loader")), Stop::arrived);

  EXPECT_TRUE(boot.read(link_address, image.copy_end) == source);
  EXPECT_EQ(boot.read(image.copy_end, image.copy_end + 32), Bytes(32));
  const uint32_t first_kept = run_address == link_address ? reg::t2 : reg::t3 + 1;
  boot.expect_firmware_values({{reg::at, reg::a3}, {first_kept, reg::gp}, {reg::fp, reg::fp}});
}

TEST_P(EnteredAt, TheKernelFindsWhatItIsPromised) {
  ASSERT_EQ(run_to_kernel(boot.board), Stop::arrived);

  EXPECT_EQ(boot.board.take_console(), success_text);
  EXPECT_EQ(boot.board.other_device_accesses(), 0);
  EXPECT_TRUE(boot.read(load_address, kernel_end) == kernel);

  boot.expect_firmware_values({{reg::at, reg::at},
                               {reg::a0, reg::a3},
                               {reg::s0, reg::s0 + 7},
                               {reg::k0, reg::gp},
                               {reg::fp, reg::fp}});
  EXPECT_EQ(boot.board.get(reg::t9), load_address);
  EXPECT_EQ(boot.board.get(reg::sp), image.stack_top - 16);
  EXPECT_EQ(boot.board.get(reg::ra), run_address + 0x44);
  EXPECT_EQ(boot.board.status(), 0x1040FF00);

  Events expected = startup_events(image, run_address);
  append_cache_pass(expected, load_address, (kernel_end - 1) / 32 * 32);
  EXPECT_EQ(boot.events, expected);

  const uint32_t image_end = link_address + image.size;
  const uint32_t data_start = link_address + image.code_size + 13;
  const std::array<uint32_t, 8> state{
      image_end - data_start,    data_start,  1, 2, 2, image.stack_top,
      kernel_end - load_address, load_address};
  EXPECT_EQ((record_at<std::array<uint32_t, 8>>(boot.board.memory(image.copy_end, 32), 0)), state);
}

TEST_P(EnteredAt, NothingIsWrittenOutsideTheMemoryMap) {
  const std::pair<uint32_t, uint32_t> outside[] = {
      {0x80000000, load_address},
      {kernel_end, run_address == link_address ? image.copy_end : link_address},
      {image.copy_end + 32, image.stack_top - 16 - 1024},  // the stack, but for its top 1 KiB
      {image.stack_top - 16, image.stack_top},
      {image.workspace_end, 0x80000000 + BOARD_RAM_SIZE},
  };
  std::vector<Bytes> before;
  for (const auto& [from, to] : outside) before.push_back(boot.read(from, to));
  ASSERT_EQ(run_to_kernel(boot.board), Stop::arrived);

  for (size_t i = 0; i < before.size(); ++i) {
    EXPECT_TRUE(boot.read(outside[i].first, outside[i].second) == before[i]) << "region " << i;
  }
}

Bytes payload_of(const SymbolEncoder& symbols, uint32_t size,
                 Properties properties = kernel_properties) {
  Bytes payload = payload_header(properties, 0, size);
  append(payload, symbols.stream());
  return payload;
}

TEST(Boot, HaltsOnABadPayloadAndLeavesTheKernelsLinesAlone) {
  const std::string bad_properties = "Incorrect LZMA stream properties!\n\r";
  const std::string data_error = "Decompressing kernel... failed, data error!\n\r";
  const SymbolEncoder good = SymbolEncoder().literal('a').end_marker();
  const Bytes whole = compress(sample_data(1000));
  const struct {
    const char* name;
    Bytes payload;
    const std::string& message;
    bool decodes;
  } cases[] = {
      {"properties 225", payload_of(good, 1, {0, 0, 5}), bad_properties, false},
      {"no whole header", Bytes(12), bad_properties, false},
      {"size 0", payload_of(good, 0), data_error, false},
      {"size too large", payload_of(good, kernel_room + 1), data_error, false},
      {"size all ones", payload_of(good, 0xFFFFFFFF), data_error, false},
      {"one byte short", Bytes(whole.begin(), whole.end() - 1), data_error, true},
      {"distance too far", payload_of(SymbolEncoder().literal('a').match(2, 2), 3), data_error,
       true},
  };
  for (const auto& [name, payload, message, decodes] : cases) {
    SCOPED_TRACE(name);
    const Image image(payload);
    Boot boot(image, load_address);
    const uint32_t first_word = boot.board.word(load_address);

    EXPECT_EQ(run_to_kernel(boot.board), Stop::halted);
    EXPECT_EQ(boot.board.take_console(), banner + message + "\n\rSystem halted!\n\r");
    EXPECT_EQ(boot.events, startup_events(image, load_address));
    EXPECT_EQ(boot.board.word(load_address) != first_word, decodes);
  }
}

TEST(Boot, StartsTheLargestKernelWithTheLargestWorkspace) {
  constexpr Properties largest{8, 4, 4};
  SymbolEncoder symbols(largest);
  for (const uint8_t byte : sample_data(1000)) symbols.literal(byte);
  symbols.match(1000, 2);
  while (symbols.plain().size() < kernel_room) symbols.long_rep(0, 273);
  const Image image(payload_of(symbols, kernel_room, largest));
  Boot boot(image, load_address);

  ASSERT_EQ(run_to_kernel(boot.board), Stop::arrived);
  EXPECT_EQ(std::memcmp(boot.board.memory(load_address, kernel_room).data(), symbols.plain().data(),
                        kernel_room),
            0);
  EXPECT_EQ(boot.events.back(), Event(cache, 0x10, 0x81FFFFE0));
}

TEST(Boot, StartsLinuxWithTheFirmwaresCommandLine) {
  const Bytes kernel = read_file(SAMPLE_KERNEL);
  Board board;
  place_image(board, Image(compress(kernel)).container);
  pass_command_line(board, "passed=through-a0-and-a1");

  ASSERT_EQ(run_to_kernel(board), Stop::arrived);
  EXPECT_EQ(board.take_console(), success_text);
  EXPECT_TRUE(std::ranges::equal(board.memory(load_address, kernel.size()), kernel));

  EXPECT_NE(run_kernel(board), Stop::out_of_time);
  const std::string console = board.take_console();
  EXPECT_TRUE(console.starts_with("Linux version ")) << console;
  EXPECT_NE(console.find("Kernel command line:  passed=through-a0-and-a1"), std::string::npos)
      << console;
}

}  // namespace
