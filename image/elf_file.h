#pragma once

#include <elf.h>

#include <string_view>

#include "image/bytes.h"

[[nodiscard]] bool has_elf_magic(ByteView bytes);

// Reads a little-endian ELF32 executable for MIPS with one loadable segment. Throws on any other.
class ElfFile {
 public:
  explicit ElfFile(Bytes bytes);

  [[nodiscard]] const Bytes& bytes() const { return bytes_; }
  [[nodiscard]] uint32_t entry() const { return header_.e_entry; }
  [[nodiscard]] uint32_t segment_address() const { return segment_.p_vaddr; }
  [[nodiscard]] ByteView segment() const {
    return slice(bytes_, segment_.p_offset, segment_.p_filesz);
  }

  // The symbol's value; throws if there is no such symbol.
  [[nodiscard]] uint32_t symbol(std::string_view name) const;

 private:
  [[nodiscard]] Elf32_Shdr section(uint32_t index) const;

  Bytes bytes_;
  Elf32_Ehdr header_{};
  Elf32_Phdr segment_{};
};
