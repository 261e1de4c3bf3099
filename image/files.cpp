#include "image/files.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr char pending_name[] = "pending";

using File = std::unique_ptr<FILE, int (*)(FILE*)>;

[[noreturn]] void throw_errno(const char* what, const Path& path) {
  const int error = errno;
  throw std::system_error(error, std::generic_category(), what + path.string());
}

void write_and_sync(const Path& path, ByteView bytes) {
  const File file(std::fopen(path.c_str(), "wb"), std::fclose);
  const bool written =
      file && (bytes.empty() || std::fwrite(bytes.data(), bytes.size(), 1, file.get()) == 1) &&
      std::fflush(file.get()) == 0 && fsync(fileno(file.get())) == 0;
  if (!written) throw_errno("cannot write ", path);
}

}  // namespace

Bytes read_file(const Path& path, size_t limit) {
  const File file(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!file) throw_errno("cannot read ", path);

  Bytes bytes;
  uint8_t chunk[1 << 16];
  while (const size_t count =
             std::fread(chunk, 1, std::min(sizeof chunk, limit - bytes.size()), file.get())) {
    append(bytes, {chunk, count});
  }
  if (std::ferror(file.get()) != 0) throw_errno("cannot read ", path);
  return bytes;
}

ScratchDirectory::ScratchDirectory(const Path& parent) {
  std::string name = parent / "scratch.XXXXXX";
  if (mkdtemp(name.data()) == nullptr) throw_errno("cannot create a directory in ", parent);
  path_ = name;
}

ScratchDirectory::~ScratchDirectory() {
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

PendingFile::PendingFile(const Path& path, ByteView bytes) {
  try {
    // The new file takes the old one's place by a rename, which would as readily replace a
    // symbolic link or a device.
    target_ = fs::weakly_canonical(fs::absolute(path));
    if (fs::exists(fs::symlink_status(target_)) && !fs::is_regular_file(target_)) {
      throw std::runtime_error("cannot write " + path.string() + ": it is not a regular file");
    }
    scratch_.emplace(target_.parent_path());
    write_and_sync(*scratch_ / pending_name, bytes);
  } catch (const std::system_error& error) {
    // Name the user's file, not the scratch one.
    throw std::system_error(error.code(), "cannot write " + path.string());
  }
}

void PendingFile::commit() {
  if (std::rename((*scratch_ / pending_name).c_str(), target_.c_str()) != 0) {
    throw_errno("cannot write ", target_);
  }
}
