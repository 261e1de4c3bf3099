// The fixed part of the memory map; image/loader.ld derives the rest from the image's length.
// The numbers are macros so that assembly and the link script can read them too.
#pragma once

#define LOAD_ADDRESS 0x80001000  // the image is placed here, and the kernel decoded and entered
#define LINK_ADDRESS 0x82000000  // the loader runs here, out of the kernel's way

#define COPY_ALIGNMENT 16  // the image's end is rounded up to this before the gap is added
#define GAP_SIZE 0x80000   // copied along with the image, and never read afterwards
#define BSS_SIZE 32        // the loader state, and nothing else
#define STACK_SIZE 0x2000
#define ARGUMENT_AREA_SIZE 16  // the calling convention reserves this above a routine's entry sp

#ifndef __ASSEMBLER__

#include <stdint.h>

namespace memory_map {

constexpr uint32_t load_address = LOAD_ADDRESS;
constexpr uint32_t link_address = LINK_ADDRESS;

// A longer kernel would overwrite the running loader.
constexpr uint32_t kernel_room = link_address - load_address;

}  // namespace memory_map

#endif
