/*
 * Wraps a raw image in a minimal ELF executable for 32-bit little-endian MIPS, with one loadable
 * segment and a symbol table. The file grows front to back: a reserved page, the section contents,
 * then the section table, with each append yielding an offset that the headers need. The ELF and
 * program headers are written last, over the reserved page, because they depend on those offsets.
 */
#include "image/container.h"

#include <elf.h>

#include <string_view>

#include "include/memory_map.h"

namespace {

using memory_map::load_address;

constexpr uint32_t segment_alignment = 0x1000;
constexpr uint32_t table_alignment = 4;
// ELF wants a segment's file offset and address to be equal modulo its alignment; the offset is
// 0x1000, so the address must be a multiple of it.
static_assert(load_address % segment_alignment == 0, "the segment's offset is a whole page too");

// The values are indexes into the section table, and sh_link, st_shndx and e_shstrndx refer to
// them.
enum Section : uint16_t { null_section, text, symtab, strtab, shstrtab, section_count };

// ELF puts local symbols before global ones and records where the global ones start; the empty
// symbol and the section symbol take 0 and 1.
constexpr uint32_t first_global_symbol = 2;
constexpr char symbol_names[] =
    "\0startup\0_binary_loader_bin_size\0_binary_loader_bin_start\0_binary_loader_bin_end";
constexpr char section_names[] = "\0.symtab\0.strtab\0.shstrtab\0.text";

template <size_t size>
uint32_t name_offset(const char (&names)[size], std::string_view name) {
  // The size is passed because the table holds NULs, and a view built from the pointer alone would
  // end at the first. "startup" is at 1. A name missing from the table would give 0xFFFFFFFF.
  return static_cast<uint32_t>(std::string_view(names, size).find(name));
}

Elf32_Sym global_symbol(std::string_view name, uint32_t value, uint16_t section) {
  return {.st_name = name_offset(symbol_names, name),
          .st_value = value,
          .st_info = ELF32_ST_INFO(STB_GLOBAL, STT_NOTYPE),
          .st_shndx = section};
}

Bytes symbol_table(uint32_t image_size) {
  const Elf32_Sym symbols[] = {
      {},
      {.st_value = load_address,
       .st_info = ELF32_ST_INFO(STB_LOCAL, STT_SECTION),
       .st_shndx = text},
      global_symbol("startup", load_address, text),
      global_symbol("_binary_loader_bin_size", image_size, SHN_ABS),
      global_symbol("_binary_loader_bin_start", load_address, text),
      global_symbol("_binary_loader_bin_end", load_address + image_size, text),
  };
  const ByteView table = bytes_of(symbols);
  // Copied, since the view refers to a local array.
  return {table.begin(), table.end()};
}

Elf32_Ehdr file_header(uint32_t section_table_offset) {
  return {.e_ident = {ELFMAG0, ELFMAG1, ELFMAG2, ELFMAG3, ELFCLASS32, ELFDATA2LSB, EV_CURRENT},
          .e_type = ET_EXEC,
          .e_machine = EM_MIPS,
          .e_version = EV_CURRENT,
          .e_entry = load_address,
          .e_phoff = sizeof(Elf32_Ehdr),
          .e_shoff = section_table_offset,
          .e_ehsize = sizeof(Elf32_Ehdr),
          .e_phentsize = sizeof(Elf32_Phdr),
          .e_phnum = 1,
          .e_shentsize = sizeof(Elf32_Shdr),
          .e_shnum = section_count,
          .e_shstrndx = shstrtab};
}

Elf32_Phdr program_header(const Elf32_Shdr& image) {
  return {.p_type = PT_LOAD,
          .p_offset = image.sh_offset,
          .p_vaddr = image.sh_addr,
          .p_paddr = image.sh_addr,
          .p_filesz = image.sh_size,
          .p_memsz = image.sh_size,
          .p_flags = PF_R | PF_X,
          .p_align = segment_alignment};
}

// Appends `bytes` at the next multiple of `alignment`, and returns their offset.
uint32_t append_aligned(Bytes& file, uint32_t alignment, ByteView bytes) {
  // Rounds up: 0x1235 with alignment 4 becomes 0x1238. The alignment must not be 0.
  const size_t offset = (file.size() + alignment - 1) / alignment * alignment;
  file.resize(offset);
  append(file, bytes);
  return static_cast<uint32_t>(offset);
}

// Appends the section's contents, and returns `header` completed with their name and place.
Elf32_Shdr append_section(Bytes& file, std::string_view name, ByteView contents,
                          Elf32_Shdr header) {
  header.sh_name = name_offset(section_names, name);
  header.sh_offset = append_aligned(file, header.sh_addralign, contents);
  header.sh_size = static_cast<uint32_t>(contents.size());
  return header;
}

}  // namespace

Bytes wrap_in_container(ByteView image) {
  Bytes file(segment_alignment);  // the first page holds only the two headers, filled in last

  constexpr Elf32_Shdr string_table{.sh_type = SHT_STRTAB, .sh_addralign = 1};
  Elf32_Shdr sections[section_count] = {};
  // Comes first, so that it lands at 0x1000, right after the reserved page, and its size is known
  // to the symbol table.
  sections[text] = append_section(file, ".text", image,
                                  {.sh_type = SHT_PROGBITS,
                                   .sh_flags = SHF_ALLOC | SHF_EXECINSTR,
                                   .sh_addr = load_address,
                                   .sh_addralign = 1});
  sections[symtab] = append_section(file, ".symtab", symbol_table(sections[text].sh_size),
                                    {.sh_type = SHT_SYMTAB,
                                     .sh_link = strtab,
                                     .sh_info = first_global_symbol,
                                     .sh_addralign = table_alignment,
                                     .sh_entsize = sizeof(Elf32_Sym)});
  sections[strtab] = append_section(file, ".strtab", bytes_of(symbol_names), string_table);
  sections[shstrtab] = append_section(file, ".shstrtab", bytes_of(section_names), string_table);

  const Elf32_Ehdr header = file_header(append_aligned(file, table_alignment, bytes_of(sections)));
  const Elf32_Phdr segment = program_header(sections[text]);
  // Waits until after the last append, which may move the buffer.
  std::memcpy(file.data(), &header, sizeof header);
  std::memcpy(file.data() + header.e_phoff, &segment, sizeof segment);
  return file;
}
