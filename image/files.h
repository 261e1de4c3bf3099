// Whole-file input and output. Failures throw, with a message for the user.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include "image/bytes.h"

using Path = std::filesystem::path;

// Reads the file, or its first `limit` bytes.
Bytes read_file(const Path& path, size_t limit = SIZE_MAX);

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

// A file written in full beside `path`. Whatever is at `path` stays untouched until commit().
class PendingFile {
 public:
  PendingFile(const Path& path, ByteView bytes);
  void commit();

 private:
  Path target_;
  std::optional<ScratchDirectory> scratch_;
};

inline void write_file(const Path& path, ByteView bytes) {
  PendingFile(path, bytes).commit();
}
