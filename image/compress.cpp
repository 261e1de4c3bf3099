/*
 * Packs data into an LZMA-alone stream: a header built here, followed by the raw range-coded data
 * from liblzma. The same options feed both parts, and a failure in liblzma leaves as an exception.
 */
#include "image/compress.h"

#include <lzma.h>

#include <algorithm>
#include <bit>
#include <memory>
#include <string>

#include "include/payload_format.h"

namespace {

constexpr uint32_t preset = 9;

void expect(lzma_ret expected, lzma_ret result) {
  if (result == expected) return;
  if (result == LZMA_MEM_ERROR) throw std::runtime_error("not enough memory to compress");
  throw std::runtime_error("liblzma failed with code " + std::to_string(result));
}

// Unlike liblzma's LZMA-alone encoder, LZMA_FILTER_LZMA1EXT can leave out the end marker.
void append_range_coded(Bytes& payload, ByteView data, lzma_options_lzma options) {
  const lzma_filter filters[] = {{LZMA_FILTER_LZMA1EXT, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
  lzma_stream stream = LZMA_STREAM_INIT;
  // Frees the encoder's memory also when expect throws.
  const std::unique_ptr<lzma_stream, decltype(&lzma_end)> cleanup(&stream, lzma_end);
  expect(LZMA_OK, lzma_raw_encoder(&stream, filters));

  stream.next_in = data.data();
  stream.avail_in = data.size();
  lzma_ret result = LZMA_OK;
  // LZMA_OK means that there is more to write, so the encoder gets an empty chunk again until it
  // reports the end or an error.
  while (result == LZMA_OK) {
    uint8_t chunk[1 << 16];
    stream.next_out = chunk;
    stream.avail_out = sizeof chunk;
    result = lzma_code(&stream, LZMA_FINISH);
    append(payload, {chunk, sizeof chunk - stream.avail_out});
  }
  expect(LZMA_STREAM_END, result);
}

}  // namespace

Bytes payload_header(Properties properties, uint32_t dictionary_size, uint64_t unpacked_size) {
  using namespace payload_format;
  // The format's weights are 9 for lp and 45 for pb, so lc = 1, lp = 2 and pb = 2 give 1 + 18 + 90
  // = 109.
  Bytes header{
      static_cast<uint8_t>(properties.lc + lp_weight * properties.lp + pb_weight * properties.pb)};
  append(header, bytes_of(dictionary_size));
  append(header, bytes_of(unpacked_size));
  return header;
}

Bytes compress(ByteView data, Properties properties) {
  lzma_options_lzma options{};
  if (lzma_lzma_preset(&options, preset) != 0) throw std::runtime_error("liblzma lacks the preset");
  // Set after the preset, which fills these fields too.
  options.lc = properties.lc;
  options.lp = properties.lp;
  options.pb = properties.pb;
  // The dictionary costs the loader nothing, so it covers all the data. It is a power of two
  // because xz does not recognise a header with just any size.
  options.dict_size =
      std::bit_ceil(std::max(static_cast<uint32_t>(data.size()), LZMA_DICT_SIZE_MIN));

  // With no end marker, a decoder learns from this header where the data ends, so the size must be
  // exact. For 5,000,000 bytes the dictionary is 8,388,608.
  Bytes payload = payload_header(properties, options.dict_size, data.size());
  append_range_coded(payload, data, options);
  return payload;
}
