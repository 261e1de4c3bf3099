#include <gtest/gtest.h>

#include <tuple>

#include "image/bytes.h"
#include "loader/loader_state.h"
#include "loader/payload.h"

namespace {

HeaderOutcome read_header(const Bytes& payload) {
  loader_state = {.payload_remaining = static_cast<uint32_t>(payload.size()),
                  .payload_cursor = payload.data()};
  return payload_read_header();
}

TEST(PayloadHeader, SplitsValidPropertiesAndTakesThirteenBytesEitherWay) {
  const struct {
    uint8_t properties;
    HeaderOutcome outcome;
    std::tuple<uint32_t, uint32_t, uint32_t> lc_lp_pb;
  } cases[] = {
      {0x6D, HeaderOutcome::ok, {1, 2, 2}},
      {0x5D, HeaderOutcome::ok, {3, 0, 2}},
      {0, HeaderOutcome::ok, {0, 0, 0}},
      {224, HeaderOutcome::ok, {8, 4, 4}},
      {225, HeaderOutcome::bad_properties, {0, 0, 0}},
      {255, HeaderOutcome::bad_properties, {0, 0, 0}},
  };
  for (const auto& [properties, outcome, lc_lp_pb] : cases) {
    SCOPED_TRACE(+properties);
    // The dictionary size and the high half of the size must not matter.
    const Bytes payload{properties, 0xFF, 0xFF, 0xFF, 0xFF, 0xD3, 0x7D, 0x74, 0x81, 1, 2, 3, 4};
    EXPECT_EQ(read_header(payload), outcome);
    EXPECT_EQ(std::tuple(loader_state.lc, loader_state.lp, loader_state.pb), lc_lp_pb);
    EXPECT_EQ(loader_state.unpacked_size, 0x81747DD3);
    EXPECT_EQ(loader_state.payload_cursor, payload.data() + 13);
    EXPECT_EQ(loader_state.payload_remaining, 0);
  }
}

TEST(PayloadHeader, RefusesAShortWindowWithoutTakingAByte) {
  const Bytes payload(12);
  EXPECT_EQ(read_header(payload), HeaderOutcome::bad_properties);
  EXPECT_EQ(loader_state.payload_cursor, payload.data());
  EXPECT_EQ(loader_state.payload_remaining, 12);
}

}  // namespace
