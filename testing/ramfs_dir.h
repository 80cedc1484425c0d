#pragma once
#include <filesystem>
#include <string>

namespace testing_support {

// "" once this process has a mount namespace of its own whose mounts reach no other (made on
// first use); else why not.
std::string PrivateMounts();

// A fresh folder with a file system of its own mounted on it, in a mount namespace of this
// process's own (made on first use, its mounts private), so nothing outside the process sees it and
// it goes with the process. Needs root; error() says why it could not be made.
class MountedDir {
 public:
  MountedDir(const char* type, const char* options);
  ~MountedDir();
  MountedDir(const MountedDir&) = delete;
  MountedDir& operator=(const MountedDir&) = delete;

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  std::string error_;
  bool mounted_ = false;
};

// On a ramfs: a file system that keeps no extended attributes.
class RamfsDir : public MountedDir {
 public:
  RamfsDir() : MountedDir("ramfs", "mode=0700") {}
};

}  // namespace testing_support
