// The header of an LZMA-alone stream, which the packer writes and the loader reads:
// a properties byte, a 32-bit dictionary size and a 64-bit unpacked size, little-endian.
#pragma once

#include <stdint.h>

namespace payload_format {

constexpr uint32_t header_size = 13;

// The properties byte is lc + lp_weight * lp + pb_weight * pb, with lc <= 8, lp <= 4 and pb <= 4.
constexpr uint32_t lp_weight = 9;
constexpr uint32_t pb_weight = 5 * lp_weight;
constexpr uint32_t properties_limit = 5 * pb_weight;

}  // namespace payload_format
