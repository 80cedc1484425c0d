/*
 * Mounts a file system of a given type on a fresh folder, after moving into a private mount
 * namespace. Each step runs only if the one before it worked, and the first failure is kept as the
 * error text.
 */
#include "testing/ramfs_dir.h"

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace testing_support {
std::string PrivateMounts() {
  // Runs once; a failure is remembered too, so later calls give the same text without trying
  // again.
  static const std::string error = [] {
    if (::unshare(CLONE_NEWNS) != 0)
      return std::string("unshare(CLONE_NEWNS): ") + std::strerror(errno);
    // A new namespace can still pass its mounts on to the old one while / is shared.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
      return std::string("making / private: ") + std::strerror(errno);
    return std::string();
  }();
  return error;
}

MountedDir::MountedDir(const char* type, const char* options) {
  error_ = PrivateMounts();
  if (!ok()) return;
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/qb" + type + "-XXXXXX";
  if (!::mkdtemp(pattern.data())) {
    error_ = std::string("mkdtemp: ") + std::strerror(errno);
    return;
  }
  // Set before mounting, so the destructor removes the folder even when the mount fails.
  path_ = pattern;
  if (::mount(type, pattern.c_str(), type, 0, options) != 0) {
    error_ = std::string("mounting a ") + type + " on " + pattern + ": " + std::strerror(errno);
    return;
  }
  mounted_ = true;
}

MountedDir::~MountedDir() {
  // Detaching works even with files still open; the folder can be removed only once nothing is
  // mounted on it.
  if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
  if (!path_.empty()) ::rmdir(path_.c_str());
}

}  // namespace testing_support
