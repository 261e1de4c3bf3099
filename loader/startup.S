// The loader's entry. Runs wherever the boot firmware placed the image, without a stack, and
// changes no register but t0-t3, ra and sp: the kernel is to receive the firmware's.

#include "include/memory_map.h"
#include "include/processor.h"

#define cursor $t0  // the next word or cache line to treat
#define limit $t1   // where the cursor stops
#define source $t2  // the next word to copy
#define word $t3

        .set    noreorder               // an indented instruction fills a delay slot
        .set    noat
        .section .text.startup_entry, "ax"
        .globl  startup
        .type   startup, @function
startup:
        // Turn off the watchpoint and the interrupts, and enter plain kernel mode.
        mtc0    $zero, CP0_WATCH_LO
        mtc0    $zero, CP0_WATCH_HI
        mtc0    $zero, CP0_CAUSE
        mfc0    $t0, CP0_STATUS
        li      $t1, STATUS_CU0 | STATUS_MODE_BITS
        or      $t0, $t1
        xori    $t0, STATUS_MODE_BITS
        mtc0    $t0, CP0_STATUS
        ehb

        // Restart the timer; writing Compare also clears its pending interrupt.
        mtc0    $zero, CP0_COUNT
        mtc0    $zero, CP0_COMPARE
        ehb

        // Find out where we run: t0 is the probe's link address, and ra its run address.
        la      $t0, probe
        bal     probe
         nop
probe:  subu    $t1, $ra, $t0           // the relocation offset
        beqz    $t1, clear_bss
         li     cursor, LINK_ADDRESS

        // Copy the image to its link address, out of the kernel's way.
        addu    source, cursor, $t1
        la      limit, copy_end
1:      lw      word, 0(source)
        addiu   cursor, 4
        sw      word, -4(cursor)
        slt     word, cursor, limit
        bnez    word, 1b
         addiu  source, 4

        // Make the copy visible to instruction fetch. A last half line holds nothing but gap.
        li      cursor, LINK_ADDRESS & -CACHE_LINE_SIZE
        li      word, -CACHE_LINE_SIZE
        and     limit, word
        beq     cursor, limit, 2f
         nop
1:      cache   HIT_WRITEBACK_INV_D, 0(cursor)
        addiu   cursor, CACHE_LINE_SIZE
        bne     cursor, limit, 1b
         cache  HIT_INVALIDATE_I, -CACHE_LINE_SIZE(cursor)
2:      sync

        // Clear the loader state.
clear_bss:
        la      cursor, bss_start
        la      limit, bss_end
        beq     cursor, limit, 2f
         nop
1:      addiu   cursor, 4
        bne     cursor, limit, 1b
         sw     $zero, -4(cursor)

        // Set the stack and go on at the link address.
2:      la      $sp, stack_top - ARGUMENT_AREA_SIZE
        la      $t0, run_loader
        jr      $t0
         nop
        .size   startup, . - startup

        .if     probe - startup != 0x44
        .error  "the kernel is promised the run address + 0x44 in ra"
        .endif
