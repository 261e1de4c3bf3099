// Whole-file input and output. Failures throw, with a message for the user.
#pragma once

#include <cstdint>
#include <filesystem>

#include "image/bytes.h"

using Path = std::filesystem::path;

// Reads the file, or its first `limit` bytes.
Bytes read_file(const Path& path, size_t limit = SIZE_MAX);

// Writes the file in full, or leaves whatever was at `path` untouched.
void write_file(const Path& path, ByteView bytes);

// A new directory inside `parent`, removed with all its contents at the end of the scope.
class ScratchDirectory {
 public:
  explicit ScratchDirectory(const Path& parent);
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  Path operator/(const Path& name) const { return path_ / name; }

 private:
  Path path_;
};
