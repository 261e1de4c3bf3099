#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "image/compress.h"
#include "loader/loader_state.h"
#include "loader/lzma_decode.h"
#include "loader/range_decoder.h"
#include "tests/sample_data.h"
#include "tests/symbol_encoder.h"

namespace {

constexpr uint8_t untouched = '.';

struct Result {
  Status status;
  Bytes output;
  std::vector<Cell> cells;
};

// Every buffer has its exact size, so that the sanitizer sees any overrun.
Result decode(ByteView stream, uint32_t unpacked_size, Properties p = kernel_properties) {
  const Bytes input(stream.begin(), stream.end());
  Result result{.output = Bytes(std::min(unpacked_size, 1U << 24), untouched),
                .cells = std::vector<Cell>(1846 + (768 << (p.lc + p.lp)))};
  result.status = lzma_decode(input.data(), input.size(), p.lc, p.lp, p.pb, unpacked_size,
                              result.output.data(), result.cells.data());
  EXPECT_EQ(loader_state.workspace, result.cells.data());
  return result;
}

Bytes liblzma_stream(ByteView data, Properties properties = kernel_properties) {
  const Bytes payload = compress(data, properties);
  return {payload.begin() + 13, payload.end()};
}

SymbolEncoder literals(std::string_view text) {
  SymbolEncoder encoder;
  for (const char byte : text) encoder.literal(byte);
  return encoder;
}

// Every kind of symbol in every state, with lengths and distances from all their ranges.
SymbolEncoder random_symbols(Properties properties, int count) {
  std::mt19937 random(2);
  SymbolEncoder encoder(properties);
  encoder.literal(0xFF);
  for (int i = 0; i < count; ++i) {
    const uint32_t length = 2 + random() % (random() % 8 == 0 ? 272 : 18);
    const uint32_t reach = std::min<uint32_t>(encoder.plain().size(), 1 << random() % 20);
    switch (random() % 6) {
      case 0: encoder.match(1 + random() % reach, length); break;
      case 1: encoder.long_rep(random() % 4, length); break;
      case 2: encoder.short_rep(); break;
      default: encoder.literal(encoder.plain().back() ^ random() % (1 << random() % 9));
    }
  }
  return encoder;
}

TEST(Decoding, RestoresWhatLiblzmaCompressed) {
  for (const Bytes& data : {sample_data(200'000), Bytes(100'000, 0), Bytes{0x42}}) {
    for (const Properties properties :
         {kernel_properties, {3, 0, 2}, {0, 0, 0}, {4, 0, 1}, {0, 4, 4}, {2, 1, 3}}) {
      const Result result = decode(liblzma_stream(data, properties), data.size(), properties);
      EXPECT_EQ(result.status, Status::success);
      EXPECT_TRUE(result.output == data) << properties.lc << properties.lp << properties.pb;
    }
  }
}

TEST(Decoding, GivesTheEncodersBytesAndCellsForEveryContextSize) {
  for (uint32_t lc = 0; lc <= 8; ++lc) {
    for (uint32_t lp = 0; lp <= 4; ++lp) {
      const Properties properties{lc, lp, (lc + lp + 2) % 5};
      SCOPED_TRACE(testing::Message() << "lc " << lc << ", lp " << lp);
      const SymbolEncoder encoder = random_symbols(properties, 5000);
      const Result result = decode(encoder.stream(), encoder.plain().size(), properties);
      EXPECT_EQ(result.status, Status::success);
      EXPECT_TRUE(result.output == encoder.plain());
      EXPECT_TRUE(result.cells == encoder.cells());
    }
  }
}

TEST(Decoding, EndsAtTheSizeTheEndMarkerOrAnImpossibleCopy) {
  constexpr Status ok = Status::success;
  constexpr Status error = Status::data_error;
  const struct {
    const char* name;
    SymbolEncoder symbols;
    Status status;
    std::string output;  // its length is the unpacked size
  } cases[] = {
      {"size 0", literals("ab"), ok, ""},
      {"match from the first byte", literals("abc").match(3, 4), ok, "abcabca"},
      {"match from before it", literals("abc").match(4, 4), error, "abc...."},
      {"farthest match", literals("abc").match(0xFFFFFFFF, 2), error, "abc.."},
      {"match first", literals("").match(1, 2), error, ".."},
      {"long rep first", literals("").long_rep(3, 2), error, ".."},
      {"long rep second", literals("a").long_rep(3, 10), ok, "aaaaaaaaaaa"},
      {"short rep first", literals("").short_rep(), error, "."},
      {"short rep second", literals("a").short_rep(), ok, "aa"},
      {"end marker first", literals("").end_marker(), ok, ".."},
      {"end marker early", literals("ab").end_marker(), ok, "ab.."},
      {"copy cut to one byte", literals("ab").match(2, 273), ok, "aba"},
      {"copy cut by one byte", literals("ab").match(2, 8), ok, "ababababa"},
  };
  for (const auto& [name, symbols, status, output] : cases) {
    const Result result = decode(symbols.stream(), output.size());
    EXPECT_EQ(result.status, status) << name;
    EXPECT_EQ(std::string(result.output.begin(), result.output.end()), output) << name;
  }
}

TEST(Decoding, RunsToTheEndMarkerWhenTheSizeIsAllOnes) {
  const Result result = decode(literals("ab").match(2, 3).end_marker().stream(), 0xFFFFFFFF);
  EXPECT_EQ(result.status, Status::success);
  EXPECT_EQ(std::string(result.output.begin(), result.output.begin() + 6), "ababa.");
}

TEST(Decoding, NeedsExactlyTheBytesThatTheEncoderWrote) {
  for (const bool marker : {false, true}) {
    int narrow_ends = 0;
    for (int count = 0; count < 200; ++count) {
      SymbolEncoder encoder = random_symbols(kernel_properties, count);
      if (marker) encoder.end_marker();
      const uint32_t size = encoder.plain().size() + marker;
      const ByteView stream = encoder.stream();
      EXPECT_EQ(decode(stream, size).status, Status::success) << count;
      EXPECT_EQ(decode(stream.first(stream.size() - 1), size).status, Status::data_error) << count;
      narrow_ends += encoder.ends_narrow();
    }
    EXPECT_GT(narrow_ends, 0) << "no stream reached the test after the last symbol";
  }
}

TEST(Decoding, StartsOnFiveBytesOfWhichTheFirstIsIgnored) {
  EXPECT_EQ(decode(Bytes(4), 0).status, Status::data_error);
  EXPECT_EQ(decode(Bytes(5), 0).status, Status::success);

  Bytes stream = literals("ab").stream();
  stream[0] = 0xFF;
  EXPECT_EQ(decode(stream, 2).output, (Bytes{'a', 'b'}));
}

TEST(Decoding, TakesAByteOnlyBelowTheTopValue) {
  const uint8_t input[] = {0xAB};
  for (const auto& [range, taken] :
       {std::pair{0x00FFFFFFU, 1}, {0x01000000, 0}, {0x80000000, 0}, {0xFFFFFFFF, 0}}) {
    range_decoder rc{.range = range, .input = input, .input_end = input + 1};
    EXPECT_EQ(rc_normalize(rc), Status::success);
    EXPECT_EQ(rc.input - input, taken) << range;
  }
}

TEST(Decoding, KeepsOnlyWholeSymbolsWhereverTheInputIsCut) {
  const SymbolEncoder encoder = random_symbols(kernel_properties, 1500);
  const Bytes& plain = encoder.plain();
  for (size_t cut = 0; cut < encoder.stream().size(); ++cut) {
    const Result result = decode(ByteView(encoder.stream()).first(cut), plain.size());
    EXPECT_EQ(result.status, Status::data_error) << cut;
    const size_t good = std::ranges::mismatch(result.output, plain).in1 - result.output.begin();
    if (good == plain.size()) continue;  // only the byte after the last symbol was missing
    const size_t whole = std::ranges::upper_bound(encoder.starts(), good)[-1];
    const ByteView rest = ByteView(result.output).subspan(whole);
    EXPECT_EQ(std::ranges::count(rest, untouched), std::ssize(rest)) << cut;
  }
}

// The sanitizers are the judge here.
TEST(Decoding, StaysWithinItsBuffersOnDamagedStreams) {
  const Bytes data = sample_data(5000);
  const Bytes intact = liblzma_stream(data);
  std::mt19937 random(3);
  int errors = 0;
  constexpr int rounds = 5000;
  for (int round = 0; round < rounds; ++round) {
    Bytes stream = intact;
    stream[random() % stream.size()] ^= 1 << random() % 8;
    if (random() % 4 == 0) stream.resize(random() % stream.size());
    errors += failed(decode(stream, random() % (2 * data.size())).status);
  }
  EXPECT_GT(errors, 0);
  EXPECT_LT(errors, rounds);
}

}  // namespace
