#include "loader/payload.h"

#include "include/payload_format.h"
#include "loader/loader_state.h"

namespace {

uint32_t payload_read_word() {
  uint32_t word = 0;
  for (uint32_t shift = 0; shift < 32; shift += 8) word |= payload_read_byte() << shift;
  return word;
}

}  // namespace

uint32_t payload_read_byte() {
  --loader_state.payload_remaining;
  return *loader_state.payload_cursor++;
}

HeaderOutcome payload_read_header() {
  using namespace payload_format;

  // The count would wrap, and the decoder would then read without bound.
  if (loader_state.payload_remaining < header_size) return HeaderOutcome::bad_properties;

  const uint32_t properties = payload_read_byte();
  payload_read_word();  // the dictionary size: the whole output is our dictionary
  loader_state.unpacked_size = payload_read_word();
  payload_read_word();  // the high half of the size

  if (properties >= properties_limit) return HeaderOutcome::bad_properties;
  loader_state.pb = properties / pb_weight;
  loader_state.lp = properties % pb_weight / lp_weight;
  loader_state.lc = properties % lp_weight;
  return HeaderOutcome::ok;
}
