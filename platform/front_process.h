#pragma once
#include <optional>
#include <string>

// The process whose window is in front, and bringing another process's window there.
namespace platform {

class FrontProcess {
 public:
  virtual ~FrontProcess() = default;
  // The whole program name of the process in front; none when it cannot be told.
  virtual std::optional<std::string> front_name() = 0;
  // Asks for a window of process `pid` to become the active one. False when that is not possible
  // here (no display, no window manager, no window of that process).
  virtual bool bring_to_front(int pid) = 0;
};

}  // namespace platform
