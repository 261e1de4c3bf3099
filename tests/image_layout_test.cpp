#include <gtest/gtest.h>

#include <algorithm>

#include "image/container.h"
#include "image/link.h"
#include "tests/sample_data.h"

namespace {

using namespace std::string_literals;

void append_words(Bytes& bytes, std::initializer_list<uint32_t> words) {
  for (const uint32_t word : words) append(bytes, bytes_of(word));
}

TEST(Container, IsExactToTheByte) {
  // Each size ends within the same word, so only the zeros before the symbol table differ.
  for (const uint32_t size : {0x366451, 0x366453, 0x366454}) {
    const Bytes image(size, 0xA5);
    Bytes expected;
    append_words(expected, {0x464C457F, 0x00010101, 0, 0, 0x00080002, 1, 0x80001000, 0x34, 0x367528,
                            0, 0x00200034, 0x00280001, 0x00040005});
    append_words(expected, {1, 0x1000, 0x80001000, 0x80001000, size, size, 5, 0x1000});
    expected.resize(0x1000);
    append(expected, image);
    expected.resize(0x367454);

    append_words(expected, {0, 0, 0, 0});
    append_words(expected, {0, 0x80001000, 0, 0x00010003});
    append_words(expected, {1, 0x80001000, 0, 0x00010010});
    append_words(expected, {9, size, 0, 0xFFF10010});
    append_words(expected, {33, 0x80001000, 0, 0x00010010});
    append_words(expected, {58, 0x80001000 + size, 0, 0x00010010});
    const std::string names =
        "\0startup\0_binary_loader_bin_size\0_binary_loader_bin_start\0_binary_loader_bin_end\0"
        "\0.symtab\0.strtab\0.shstrtab\0.text\0"s;
    expected.insert(expected.end(), names.begin(), names.end());
    expected.resize(0x367528 + 40);

    append_words(expected, {27, 1, 6, 0x80001000, 0x1000, size, 0, 0, 1, 0});
    append_words(expected, {1, 2, 0, 0, 0x367454, 0x60, 3, 2, 4, 16});
    append_words(expected, {9, 3, 0, 0, 0x3674B4, 0x51, 0, 0, 1, 0});
    append_words(expected, {17, 3, 0, 0, 0x367505, 0x21, 0, 0, 1, 0});

    const Bytes container = wrap_in_container(image);
    ASSERT_EQ(container.size(), 3'569'136);
    EXPECT_EQ(std::ranges::mismatch(container, expected).in1 - container.begin(), 3'569'136);
  }
}

TEST(LoaderImage, IsAtMostTenKibOfLoaderAndThenThePayload) {
  const Bytes payload = sample_data(1001);
  const ElfFile linked = link_loader(payload);
  const size_t loader_size = linked.segment().size() - payload.size();
  EXPECT_LE(loader_size, 10 * 1024);
  EXPECT_EQ(loader_size % 4, 0);
  EXPECT_TRUE(std::ranges::equal(linked.segment().last(payload.size()), payload));
}

TEST(LoaderImage, IsRefusedWhenItsCopySourceWouldReachTheLinkAddress) {
  const size_t loader_size = link_loader(Bytes(1)).segment().size() - 1;
  const size_t longest_payload = 0x1FFF000 - 0x80000 - loader_size;
  EXPECT_NO_THROW(link_loader(Bytes(longest_payload)));
  EXPECT_THROW(link_loader(Bytes(longest_payload + 1)), std::runtime_error);
}

}  // namespace
