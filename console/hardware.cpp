#include "console/hardware.h"

uint32_t register_read(uint32_t address) {
  return *reinterpret_cast<volatile uint32_t*>(address);
}

void register_write(uint32_t address, uint32_t value) {
  *reinterpret_cast<volatile uint32_t*>(address) = value;
}

void halt() {
  for (;;) {
    // An endless loop without a side effect is undefined, and the optimiser may remove it.
    asm volatile("");
  }
}
