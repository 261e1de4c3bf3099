// The console's only contact with the machine. The host tests link their own in its place.
#pragma once

#include <stdint.h>

// One 32-bit access to the device register at `address`, never merged, reordered or left out.
uint32_t register_read(uint32_t address);
void register_write(uint32_t address, uint32_t value);

// Spins for ever.
[[noreturn]] void halt();
