// Reads from the payload window of the loader state.
#pragma once

#include <stdint.h>

enum class HeaderOutcome { ok, bad_properties };

// Takes the next byte, 0 to 255. The window must not be empty.
uint32_t payload_read_byte();

// Takes the header, whatever it holds, and sets `unpacked_size`; sets lc, lp and pb only if the
// outcome is ok. A window too short to hold a header has bad properties and is left as it is.
[[nodiscard]] HeaderOutcome payload_read_header();
