#include "testing/full_fs_dir.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "testing/ramfs_dir.h"

namespace testing_support {
namespace {

constexpr const char* kFiller = ".filler";

}  // namespace

FullFsDir::FullFsDir() {
  error_ = PrivateMounts();
  if (!ok()) return;
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/qbfullfs-XXXXXX";
  if (!::mkdtemp(pattern.data())) {
    error_ = std::string("mkdtemp: ") + std::strerror(errno);
    return;
  }
  path_ = pattern;
  // Room for a few small files, filled in a moment.
  if (::mount("tmpfs", pattern.c_str(), "tmpfs", 0, "size=256k,mode=0700") != 0) {
    error_ = "mounting a tmpfs on " + pattern + ": " + std::strerror(errno);
    return;
  }
  mounted_ = true;
}

FullFsDir::~FullFsDir() {
  if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
  if (!path_.empty()) ::rmdir(path_.c_str());
}

bool FullFsDir::Fill() {
  int fd = ::open((path_ / kFiller).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  static const char block[4096] = {};
  ssize_t n;
  do {
    n = ::write(fd, block, sizeof block);
  } while (n > 0 || (n < 0 && errno == EINTR));
  const bool full = n < 0 && errno == ENOSPC;
  ::close(fd);
  return full;
}

void FullFsDir::Free() {
  ::unlink((path_ / kFiller).c_str());
}

}  // namespace testing_support
