#pragma once
#include <string>

// Running a script that drives another application.
namespace platform {

struct ScriptResult {
  bool ran = false;
  std::string reason;  // why it did not run
};

class ScriptRunner {
 public:
  virtual ~ScriptRunner() = default;
  // Runs the script and waits until it has run.
  virtual ScriptResult run(const std::string& script) = 0;
};

}  // namespace platform
