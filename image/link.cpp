#include "image/link.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "image/files.h"
#include "include/memory_map.h"

namespace {

// Runs a program, without a shell, and returns its wait status: 0 if it succeeded.
[[nodiscard]] int run_process(std::vector<std::string> arguments) {
  std::vector<char*> argv;
  argv.reserve(arguments.size() + 1);
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);

  pid_t child = 0;
  int status = 0;
  int error = posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ);
  if (error == 0 && waitpid(child, &status, 0) < 0) error = errno;
  if (error != 0) {
    throw std::system_error(error, std::generic_category(), "cannot run " + arguments[0]);
  }
  return status;
}

// The start-up copies from the load address upward, and must not read what it has just written.
void require_room_to_copy(const ElfFile& linked) {
  const uint32_t copy_length = linked.symbol("copy_end") - memory_map::link_address;
  if (copy_length <= memory_map::kernel_room) return;
  throw std::runtime_error("the image is " + std::to_string(linked.segment().size()) +
                           " bytes; at most " + std::to_string(memory_map::kernel_room - GAP_SIZE) +
                           " can be moved to the link address; use a smaller kernel");
}

}  // namespace

ElfFile link_loader(ByteView payload) {
  const ScratchDirectory scratch(BUILD_DIRECTORY);
  const Path payload_file = scratch / "payload.lzma";
  const Path linked_file = scratch / "linked.elf";

  write_file(payload_file, payload);
  if (run_process({LINKER, "--fatal-warnings", "--gc-sections", "--script", LINK_SCRIPT, "--output",
                   linked_file, LOADER_OBJECT, "--format=binary", payload_file}) != 0) {
    throw std::runtime_error("the loader does not link");
  }

  ElfFile linked(read_file(linked_file));
  require_room_to_copy(linked);
  return linked;
}
