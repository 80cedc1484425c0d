#pragma once
#include <sys/types.h>
#include <string>

namespace platform::test_support {

// A private virtual X server for one test: started on a display number it picks itself, stopped
// when the object goes. ok() is false when Xvfb could not be started.
class Xvfb {
 public:
  Xvfb();
  ~Xvfb();
  Xvfb(const Xvfb&) = delete;
  Xvfb& operator=(const Xvfb&) = delete;

  bool ok() const { return !display_.empty(); }
  const std::string& display() const { return display_; }  // ":N"
  // Runs a shell command with DISPLAY set to this server; answers its exit status.
  int run(const std::string& command) const;

 private:
  pid_t pid_ = -1;
  std::string display_;
};

}  // namespace platform::test_support
