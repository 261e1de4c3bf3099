#pragma once

#include "image/bytes.h"

// The ELF file that the boot firmware loads: `image` as one segment at the load address.
// Written here and not by the linker, so that no byte depends on the version of binutils.
Bytes wrap_in_container(ByteView image);
