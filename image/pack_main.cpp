// Packs a raw kernel and the loader into the ELF file that the boot firmware loads.

#include <csignal>
#include <cstdio>

#include "image/compress.h"
#include "image/container.h"
#include "image/files.h"
#include "image/kernel_file.h"
#include "image/link.h"
#include "image/tool.h"
#include "include/processor.h"
#include "include/workspace_layout.h"

namespace {

void require_distinct(const Path& kernel, const Path& output) {
  std::error_code no_such_file;
  if (equivalent(kernel, output, no_such_file)) {
    throw std::runtime_error(output.string() + " is the kernel itself; choose another output");
  }
}

void print_summary(const Path& output, ByteView container, ByteView kernel, ByteView payload,
                   const ElfFile& linked) {
  const size_t workspace_size =
      sizeof(Cell) * workspace_cell_count(kernel_properties.lc, kernel_properties.lp);
  const size_t ram_end = linked.symbol("workspace_base") + workspace_size;
  std::printf("image    %s, %zu bytes\n", output.c_str(), container.size());
  std::printf("kernel   %zu bytes\n", kernel.size());
  std::printf("payload  %zu bytes\n", payload.size());
  std::printf("RAM      %zu bytes, up to 0x%zx\n", ram_end - KSEG0_BASE, ram_end);
}

void pack(const Path& kernel_file, const Path& output, const Path& linked_file) {
  require_distinct(kernel_file, output);
  const Bytes kernel = read_kernel(kernel_file);
  const Bytes payload = compress(kernel);
  const ElfFile linked = link_loader(payload);
  const Bytes container = wrap_in_container(linked.segment());
  PendingFile symbols(linked_file, linked.bytes());  // must describe the output, old or new
  write_file(output, container);
  symbols.commit();
  print_summary(output, container, kernel, payload, linked);
}

}  // namespace

int main(int argc, char** argv) {
  std::signal(SIGXFSZ, SIG_IGN);  // a file-size limit is a failed write like any other
  return run_tool([&] {
    if (argc != 4) throw std::runtime_error("usage: pack <raw kernel> <output> <linked ELF>");
    pack(argv[1], argv[2], argv[3]);
  });
}
