#pragma once
#include <functional>
#include <string>
#include <vector>

// The running processes: who runs, starting a program, and hearing when a started one ends.
namespace platform {

struct ProcessEntry {
  int pid = 0;
  // The whole program name (never cut short), compared exactly by callers.
  std::string name;
};

struct LaunchResult {
  int pid = 0;         // > 0 when the program started
  std::string reason;  // why it did not, when it did not
  bool ok() const { return pid > 0; }
};

class Processes {
 public:
  virtual ~Processes() = default;
  // Every running process, in the system's order.
  virtual std::vector<ProcessEntry> list() = 0;
  // Starts `program` directly (no shell) with `args` after argv[0], which is the program path.
  virtual LaunchResult launch(const std::string& program, const std::vector<std::string>& args) = 0;
  // Called with the pid of every process started by launch() when it ends.
  virtual void set_exit_listener(std::function<void(int pid)> listener) = 0;
};

}  // namespace platform
