#pragma once
#include <filesystem>
#include <string>

namespace testing_support {

// A fresh folder on a small tmpfs of this process's own mounting (see RamfsDir), which Fill()
// makes full: every later write that needs room fails with ENOSPC, while renames and removals
// still work. Free() gives the room back. Needs root; error() says why it could not be made.
class FullFsDir {
 public:
  FullFsDir();
  ~FullFsDir();
  FullFsDir(const FullFsDir&) = delete;
  FullFsDir& operator=(const FullFsDir&) = delete;

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  const std::filesystem::path& path() const { return path_; }

  // Fills the file system with one dot-named file; false when it could not be filled.
  bool Fill();
  void Free();

 private:
  std::filesystem::path path_;
  std::string error_;
  bool mounted_ = false;
};

}  // namespace testing_support
