// Stands in for the boot firmware.
#pragma once

#include <string_view>

#include "board/board.h"
#include "image/elf_file.h"

// Copies the container's segment to `address` and points the processor at its entry there.
void place_image(Board& board, const ElfFile& container, uint32_t address);

// The same, at the address that the container names.
void place_image(Board& board, const ElfFile& container);

// Leaves the command line as Linux expects it: argc in a0 and argv in a1, with a2 and a3 clear.
void pass_command_line(Board& board, std::string_view command_line);

// Runs the loader up to the kernel's first instruction (Stop::arrived), or until it stops.
[[nodiscard]] Stop run_to_kernel(Board& board);

// Throws, saying how the loader stopped, unless it reached the kernel.
void require_kernel_entry(const Board& board, Stop stop);

// Lets the kernel run for as long as this board can carry it.
[[nodiscard]] Stop run_kernel(Board& board);
