#pragma once
#include "platform/script_runner.h"

namespace platform {

// No program on Linux runs AppleScript: every script is refused with that reason, and the caller
// carries on.
class LinuxScriptRunner : public ScriptRunner {
 public:
  ScriptResult run(const std::string& script) override;
};

}  // namespace platform
