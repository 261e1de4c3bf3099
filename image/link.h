#pragma once

#include "image/bytes.h"
#include "image/elf_file.h"

// Links the loader with `payload`. The result's one segment is the loader image, at the link
// address. Throws if that image is too long to move itself there.
// Runs the cross linker on what the Makefile has built, from the project's root.
ElfFile link_loader(ByteView payload);
