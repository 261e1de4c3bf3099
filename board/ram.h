// The emulated board's RAM, from physical address 0. A macro, so that the sample kernel's device
// tree can state the same size.
#pragma once

#define BOARD_RAM_SIZE 0x4000000
