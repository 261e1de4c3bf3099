#include "loader/lzma_decode.h"

#include "loader/history.h"
#include "loader/literal_coder.h"
#include "loader/match_coder.h"
#include "loader/range_decoder.h"
#include "loader/workspace.h"

namespace {

constexpr uint32_t shortest_match = 2;
constexpr uint32_t end_marker = 0xFFFFFFFF;  // in place of a match's distance

enum class Symbol { literal, match, short_rep, long_rep, input_used_up };

void swap(uint32_t& a, uint32_t& b) {
  const uint32_t old_a = a;
  a = b;
  b = old_a;
}

// Decodes the bits that tell one kind of symbol from another. For a rep match, brings the chosen
// distance to the front of `reps`.
Symbol decode_kind(range_decoder& rc, Cell* workspace, uint32_t state, uint32_t pos_state,
                   Reps& reps) {
  Cell* const by_state = workspace + state;
  Cell* const by_state_and_position = workspace + state * pos_state_count + pos_state;

  Decoded bit = rc_decode_bit(rc, by_state_and_position[cells::is_match]);
  if (failed(bit)) return Symbol::input_used_up;
  if (bit.value == 0) [[likely]] {
    return Symbol::literal;
  }

  bit = rc_decode_bit(rc, by_state[cells::is_rep]);
  if (failed(bit)) return Symbol::input_used_up;
  if (bit.value == 0) return Symbol::match;

  bit = rc_decode_bit(rc, by_state[cells::is_rep_g0]);
  if (failed(bit)) return Symbol::input_used_up;
  if (bit.value == 0) {
    bit = rc_decode_bit(rc, by_state_and_position[cells::is_rep0_long]);
    if (failed(bit)) return Symbol::input_used_up;
    return bit.value == 0 ? Symbol::short_rep : Symbol::long_rep;
  }

  // Each swap brings the next older distance to the front, and keeps the others in order.
  swap(reps.rep0, reps.rep1);
  bit = rc_decode_bit(rc, by_state[cells::is_rep_g1]);
  if (failed(bit)) return Symbol::input_used_up;
  if (bit.value == 0) return Symbol::long_rep;

  swap(reps.rep0, reps.rep2);
  bit = rc_decode_bit(rc, by_state[cells::is_rep_g2]);
  if (failed(bit)) return Symbol::input_used_up;
  if (bit.value != 0) swap(reps.rep0, reps.rep3);
  return Symbol::long_rep;
}

}  // namespace

// Flattened: with every operation expanded in place, the variables stay in registers and each
// status becomes a plain branch to the exit.
[[gnu::flatten]] Status lzma_decode(const uint8_t* input, uint32_t input_length, uint32_t lc,
                                    uint32_t lp, uint32_t pb, uint32_t unpacked_size,
                                    uint8_t* output_base, Cell* workspace) {
  workspace_init(workspace, lc, lp);
  range_decoder rc;
  if (failed(rc_init(rc, input, input_length))) return Status::data_error;

  const uint32_t pos_state_mask = (1 << pb) - 1;
  const LiteralCoder literals(workspace, lc, lp);
  Output output{.base = output_base, .size = unpacked_size};
  uint32_t state = 0;
  Reps reps;

  while (output.position != output.size) {
    const uint32_t pos_state = output.position & pos_state_mask;
    Decoded length;
    switch (decode_kind(rc, workspace, state, pos_state, reps)) {
      case Symbol::literal:
        if (failed(literal_decode(rc, literals, state, reps.rep0, output))) {
          return Status::data_error;
        }
        continue;

      case Symbol::short_rep:
        if (output.position == 0) return Status::data_error;
        state = state_after_short_rep(state);
        put_byte(output, byte_behind(output, reps.rep0));
        continue;

      case Symbol::long_rep:
        state = state_after_long_rep(state);
        length = decode_length(rc, workspace + cells::rep_len_coder, pos_state);
        if (failed(length) || reps.rep0 > output.position) return Status::data_error;
        break;

      case Symbol::match: {
        length = decode_length(rc, workspace + cells::len_coder, pos_state);
        if (failed(length)) return Status::data_error;
        Decoded distance = decode_distance(rc, workspace, length.value);
        if (failed(distance)) return Status::data_error;
        // One test serves both: the end marker is the farthest distance of all.
        if (distance.value >= output.position) [[unlikely]] {
          return distance.value == end_marker ? rc_finish(rc) : Status::data_error;
        }
        state = state_after_match(state);
        reps = {distance.value + 1, reps.rep0, reps.rep1, reps.rep2};
        break;
      }

      case Symbol::input_used_up: return Status::data_error;
    }
    copy_match(output, reps.rep0, length.value + shortest_match);
  }
  return rc_finish(rc);
}
