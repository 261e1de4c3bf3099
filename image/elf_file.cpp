#include "image/elf_file.h"

#include <algorithm>
#include <string>

namespace {

std::string string_at(ByteView table, size_t offset) {
  const ByteView rest = slice(table, offset, table.size() - offset);
  return {rest.begin(), std::ranges::find(rest, '\0')};
}

}  // namespace

bool has_elf_magic(ByteView bytes) {
  return bytes.size() >= SELFMAG && std::memcmp(bytes.data(), ELFMAG, SELFMAG) == 0;
}

ElfFile::ElfFile(Bytes bytes) : bytes_(std::move(bytes)) {
  if (has_elf_magic(bytes_)) header_ = record_at<Elf32_Ehdr>(bytes_, 0);
  if (header_.e_ident[EI_CLASS] != ELFCLASS32 || header_.e_ident[EI_DATA] != ELFDATA2LSB ||
      header_.e_type != ET_EXEC || header_.e_machine != EM_MIPS) {
    throw std::runtime_error("not a little-endian ELF32 executable for MIPS");
  }
  segment_ = record_at<Elf32_Phdr>(bytes_, header_.e_phoff);
  if (header_.e_phnum != 1 || segment_.p_type != PT_LOAD) {
    throw std::runtime_error("the executable must be one loadable segment");
  }
}

uint32_t ElfFile::symbol(std::string_view name) const {
  for (uint32_t index = 0; index < header_.e_shnum; ++index) {
    const Elf32_Shdr table = section(index);
    if (table.sh_type != SHT_SYMTAB) continue;

    const Elf32_Shdr strings = section(table.sh_link);
    const ByteView names = slice(bytes_, strings.sh_offset, strings.sh_size);
    for (size_t offset = 0; offset < table.sh_size; offset += sizeof(Elf32_Sym)) {
      const auto entry = record_at<Elf32_Sym>(bytes_, table.sh_offset + offset);
      if (string_at(names, entry.st_name) == name) return entry.st_value;
    }
  }
  throw std::runtime_error("the executable has no symbol " + std::string(name));
}

Elf32_Shdr ElfFile::section(uint32_t index) const {
  return record_at<Elf32_Shdr>(bytes_, header_.e_shoff + index * sizeof(Elf32_Shdr));
}
