// What the loader uses of the MIPS32 Release 2 privileged architecture. Macros, for assembly.
#pragma once

#define KSEG0_BASE 0x80000000  // the cached window on physical memory

#define CP0_COUNT $9
#define CP0_COMPARE $11
#define CP0_STATUS $12
#define CP0_CAUSE $13
#define CP0_WATCH_LO $18
#define CP0_WATCH_HI $19

#define STATUS_CU0 0x10000000  // coprocessor 0 usable
#define STATUS_MODE_BITS 0x1F  // KSU, ERL, EXL and IE; all clear is kernel mode, interrupts off

#define CACHE_LINE_SIZE 32
#define HIT_INVALIDATE_I 0x10
#define HIT_WRITEBACK_INV_D 0x15
