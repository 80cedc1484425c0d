/*
 * Uses up a small file system by appending zero blocks to one file until a write fails, and gives
 * the room back by deleting that file.
 */
#include "testing/full_fs_dir.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace testing_support {
namespace {

constexpr const char* kFiller = ".filler";

}  // namespace

bool FullFsDir::Fill() {
  int fd = ::open((path() / kFiller).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  static const char block[4096] = {};
  ssize_t n;
  // A short write still counts as progress, so the last partial block is used up too.
  do {
    n = ::write(fd, block, sizeof block);
  } while (n > 0 || (n < 0 && errno == EINTR));
  // Decided before close(), which may change errno.
  const bool full = n < 0 && errno == ENOSPC;
  ::close(fd);
  return full;
}

void FullFsDir::Free() {
  ::unlink((path() / kFiller).c_str());
}

}  // namespace testing_support
