/* The loader image, and the memory map that follows from its length. Preprocessed before use. */

#include "include/memory_map.h"

OUTPUT_FORMAT("elf32-tradlittlemips")
ENTRY(startup)

PHDRS {
  image PT_LOAD FLAGS(5); /* read and execute */
}

SECTIONS {
  . = LINK_ADDRESS;
  .text : { KEEP(*(.text.startup_entry)) *(.text .text.*) } :image
  .rodata : { *(.rodata .rodata.*) . = ALIGN(4); }
  .payload : {
    payload_start = .;
    KEEP(*.lzma(.data))
    payload_end = .;
  }

  copy_end = ALIGN(payload_end, COPY_ALIGNMENT) + GAP_SIZE;
  .bss copy_end (NOLOAD) : {
    bss_start = .;
    *(.bss .bss.* .sbss .sbss.* COMMON)
    bss_end = .;
  } :NONE
  stack_top = bss_end + STACK_SIZE;
  workspace_base = stack_top;

  /* Gathered only so that the checks below can refuse them. */
  .data : { *(.data .data.* .sdata .sdata.*) }
  .init_array : { *(.init_array .init_array.* .ctors .ctors.*) }

  /DISCARD/ : { *(.MIPS.abiflags .reginfo .pdr .comment .note.* .eh_frame) }
}

ASSERT(startup == LINK_ADDRESS, "the firmware enters the first byte: startup must come first")
ASSERT(ADDR(.rodata) == ADDR(.text) + SIZEOF(.text), "the messages must follow the code directly")
ASSERT(SIZEOF(.data) == 0, "the image is read-only: keep mutable state in the loader state")
ASSERT(SIZEOF(.bss) == BSS_SIZE, "the BSS is the loader state and nothing else")
ASSERT(SIZEOF(.init_array) == 0, "nothing runs constructors: initialise at compile time")
