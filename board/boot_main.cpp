// Boots an image on the emulated board and shows its serial console.

#include <iostream>

#include "board/firmware.h"
#include "image/files.h"
#include "image/tool.h"

namespace {

// The terminal returns the carriage by itself, and a log reads better without.
void show(std::string text) {
  std::erase(text, '\r');
  if (!text.empty() && text.back() != '\n') text += '\n';
  std::cout << text << std::flush;
}

void boot(const Path& image) {
  Board board;
  place_image(board, ElfFile(read_file(image)));
  pass_command_line(board, "console=ttyS0,57600");

  const Stop loader_stop = run_to_kernel(board);
  show(board.take_console());
  require_kernel_entry(board, loader_stop);

  const Stop kernel_stop = run_kernel(board);
  const std::string kernel_text = board.take_console();
  show(kernel_text);
  std::cout
      << "\nThe boot succeeded: the loader entered the kernel.\n"
      << "The run ends here because the kernel " << describe(kernel_stop) << ".\n"
      << (kernel_text.empty()
              ? "It printed nothing: is it a raw MT7621 image with early printk?\n"
              : "That is expected: the board has RAM and a UART, but not the rest of the SoC.\n");
}

}  // namespace

int main(int argc, char** argv) {
  return run_tool([&] {
    if (argc != 2) throw std::runtime_error("usage: boot <image>");
    boot(argv[1]);
  });
}
