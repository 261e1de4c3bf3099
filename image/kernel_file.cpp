#include "image/kernel_file.h"

#include <string>

#include "image/elf_file.h"
#include "include/memory_map.h"

using memory_map::kernel_room;

Bytes read_kernel(const Path& path) {
  Bytes kernel = read_file(path, kernel_room + 1);
  const std::string name = path.string();
  const std::string advice = "; pass the raw image (arch/mips/boot/vmlinux.bin)";

  if (kernel.empty()) throw std::runtime_error(name + " is empty" + advice);
  if (has_elf_magic(kernel)) throw std::runtime_error(name + " is an ELF file" + advice);
  if (kernel.size() > kernel_room) {
    // A pipe or a device has no size to report, and may have no end.
    const std::string size =
        is_regular_file(path) ? std::to_string(file_size(path)) + " bytes" : "too long";
    throw std::runtime_error(name + " is " + size + "; at most " + std::to_string(kernel_room) +
                             " fit below the loader");
  }
  return kernel;
}
