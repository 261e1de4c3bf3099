#pragma once

#include "image/bytes.h"
#include "image/files.h"

// Reads a raw kernel image. Throws, saying what to do, if the loader could not start it.
Bytes read_kernel(const Path& path);
