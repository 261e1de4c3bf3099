// The commands, run as a user runs them.

#include <fnmatch.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>

#include "image/compress.h"
#include "image/container.h"
#include "image/files.h"
#include "image/link.h"
#include "tests/sample_data.h"

namespace {

namespace fs = std::filesystem;

std::string quote(const Path& path) {
  std::string quoted = "'";
  for (const char byte : path.string()) quoted += byte == '\'' ? "'\\''" : std::string(1, byte);
  return quoted + "'";
}

class Commands : public testing::Test {
 protected:
  Commands() { write_file(kernel, sample_data(20'000)); }

  // Whether the shell command succeeds. What it printed is left in `output` and `errors`.
  bool run(const std::string& command) {
    const std::string redirection = " >" + quote(scratch / "1") + " 2>" + quote(scratch / "2");
    const int status = std::system((command + redirection).c_str());
    output = text_of(scratch / "1");
    errors = text_of(scratch / "2");
    return status == 0;
  }

  bool pack(const Path& from, const Path& to) {
    return run(PACK " " + quote(from) + " " + quote(to) + " " + quote(linked));
  }

  // Keeps what make writes inside the scratch directory.
  bool make(const std::string& goal, const Path& from, const Path& to) {
    return run("MAKEFLAGS= make " + goal + " KERNEL=" + quote(from) + " OUT=" + quote(to) +
               " LINKED=" + quote(linked) + " BOARD_IMAGE=" + quote(image) +
               " BOARD_LINKED=" + quote(linked));
  }

  static std::string text_of(const Path& path) {
    const Bytes bytes = read_file(path);
    return {bytes.begin(), bytes.end()};
  }

  const ScratchDirectory scratch{BUILD_DIRECTORY};
  const Path kernel = scratch / "kernel.bin";
  const Path image = scratch / "image.elf";
  const Path linked = scratch / "linked.elf";
  std::string output;
  std::string errors;
};

TEST_F(Commands, TheImageSatisfiesIndependentTools) {
  ASSERT_TRUE(pack(kernel, image)) << errors;
  EXPECT_TRUE(run(READELF " -a " + quote(image)));
  EXPECT_EQ(errors, "");

  const ElfFile container(read_file(image));
  const uint32_t offset = ElfFile(read_file(linked)).symbol("payload_start") - 0x82000000;
  const ByteView payload = container.segment().subspan(offset);
  const Bytes header{0x6D, 0x00, 0x80, 0, 0, 0x20, 0x4E, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(Bytes(payload.begin(), payload.begin() + 13), header);

  write_file(scratch / "payload", payload);
  EXPECT_TRUE(run("xz -dc --format=lzma " + quote(scratch / "payload")));
  EXPECT_TRUE(output == text_of(kernel));
}

TEST_F(Commands, TheSummaryGivesTheRamUpToTheWorkspacesEnd) {
  ASSERT_TRUE(pack(kernel, image)) << errors;
  const size_t image_size = ElfFile(read_file(image)).segment().size();
  const size_t ram = 0x2000000 + (image_size + 15) / 16 * 16 + 0x80000 + 32 + 0x2000 + 31'960;
  EXPECT_NE(output.find("RAM      " + std::to_string(ram) + " bytes"), std::string::npos) << output;
}

TEST_F(Commands, TheImageDependsOnTheKernelsBytesAloneWhateverItsNameOrAge) {
  const Path odd_kernel = scratch / "it's a \"kernel\"; $(error make) `false` $x #.bin";
  const Path odd_image = odd_kernel.string() + ".elf";
  fs::copy(kernel, odd_kernel);
  ASSERT_TRUE(make("image", kernel, image)) << errors;
  ASSERT_TRUE(make("image", odd_kernel, odd_image)) << errors;
  EXPECT_TRUE(read_file(image) == read_file(odd_image));

  write_file(kernel, sample_data(20'001));
  fs::last_write_time(kernel, fs::last_write_time(image) - std::chrono::hours(24));
  ASSERT_TRUE(make("image", kernel, image)) << errors;
  EXPECT_FALSE(read_file(image) == read_file(odd_image));
}

TEST_F(Commands, ARefusalIsOneClearErrorAndKeepsTheEarlierImage) {
  write_file(scratch / "empty", {});
  write_file(scratch / "elf", wrap_in_container(Bytes(4)));
  write_file(scratch / "huge", {});
  fs::resize_file(scratch / "huge", 0x1FFF001);
  const Bytes earlier{'o', 'l', 'd'};
  write_file(image, earlier);

  const struct {
    Path from, to;
    std::string error;  // a shell pattern
  } cases[] = {
      {scratch / "missing", image, "cannot read */missing: No such file or directory"},
      {scratch / ".", image, "cannot read *: Is a directory"},
      {scratch / "empty", image, "*/empty is empty; pass the raw image *"},
      {scratch / "elf", image, "*/elf is an ELF file; pass the raw image *"},
      {scratch / "huge", image, "*/huge is 33550337 bytes; at most 33550336 fit below the loader"},
      {"/dev/zero", image, "/dev/zero is too long; *"},
      {image, image, "*/image.elf is the kernel itself; *"},
      {kernel, scratch / "no/image.elf", "cannot write */no/image.elf: No such file or directory"},
      {kernel, scratch / ".", "cannot write *: it is not a regular file"},
  };
  for (const auto& [from, to, error] : cases) {
    EXPECT_FALSE(pack(from, to)) << error;
    EXPECT_EQ(fnmatch(("error: " + error + "\n").c_str(), errors.c_str(), 0), 0) << errors;
    EXPECT_EQ(std::ranges::count(errors, '\n'), 1) << errors;
    EXPECT_EQ(read_file(image), earlier) << error;
    EXPECT_FALSE(fs::exists(linked)) << error;
  }
}

TEST_F(Commands, TheLargestKernelIsAccepted) {
  fs::resize_file(kernel, 0x1FFF000);
  EXPECT_TRUE(pack(kernel, image)) << errors;
}

TEST_F(Commands, AWriteThatFailsHalfwayKeepsTheEarlierFile) {
  const Bytes earlier = read_file(kernel);
  rlimit normal{};
  getrlimit(RLIMIT_FSIZE, &normal);
  const rlimit tight{1000, normal.rlim_max};
  std::signal(SIGXFSZ, SIG_IGN);

  // One file that fails while it is written, and one that fails only when it is flushed.
  for (const size_t size : {100'000, 1001}) {
    bool refused = false;
    setrlimit(RLIMIT_FSIZE, &tight);
    try {
      write_file(kernel, Bytes(size));
    } catch (const std::system_error&) {
      refused = true;
    }
    setrlimit(RLIMIT_FSIZE, &normal);
    EXPECT_TRUE(refused) << size;
    EXPECT_TRUE(read_file(kernel) == earlier);
  }
}

TEST_F(Commands, BootEndsByItselfAndSucceedsOnlyIfTheKernelIsEntered) {
  const uint32_t endless_loop[] = {0, 0x1000FFFE, 0};  // nop, a branch back to it, nop
  write_file(kernel, bytes_of(endless_loop));
  EXPECT_TRUE(make("boot", kernel, image)) << errors;
  EXPECT_NE(output.find("the kernel used up its time"), std::string::npos) << output;

  write_file(image, wrap_in_container(link_loader(compress({})).segment()));
  EXPECT_FALSE(run(BOOT " " + quote(image)));
  EXPECT_TRUE(output.ends_with("System halted!\n")) << output;
  EXPECT_TRUE(errors.starts_with("error: the kernel was not entered: the loader halted")) << errors;
}

}  // namespace
