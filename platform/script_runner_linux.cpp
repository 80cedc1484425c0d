/*
 * Refuses every script without looking at it, giving a reason.
 */
#include "platform/script_runner_linux.h"

namespace platform {

ScriptResult LinuxScriptRunner::run(const std::string&) {
  return {false, "no program on this system runs AppleScript"};
}

}  // namespace platform
