#pragma once
#include <vector>

#include "platform/script_runner.h"

namespace platform {

// Records every script asked to run, in order, and answers that it ran.
class FakeScriptRunner : public ScriptRunner {
 public:
  ScriptResult run(const std::string& script) override {
    scripts.push_back(script);
    return {true, {}};
  }
  std::vector<std::string> scripts;
};

}  // namespace platform
