#pragma once
#include "testing/ramfs_dir.h"

namespace testing_support {

// A fresh folder on a small tmpfs of this process's own mounting, which Fill() makes full: every
// later write that needs room fails with ENOSPC, while renames and removals still work. Free()
// gives the room back.
class FullFsDir : public MountedDir {
 public:
  FullFsDir() : MountedDir("tmpfs", "size=256k,mode=0700") {}

  // Fills the file system with one dot-named file; false when it could not be filled.
  bool Fill();
  void Free();
};

}  // namespace testing_support
