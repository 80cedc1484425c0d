#pragma once
#include "platform/front_process.h"

namespace platform {

// EWMH: the window manager's _NET_ACTIVE_WINDOW and each client's _NET_WM_PID. Without a display or
// a window manager nothing can be brought forward, and this says so.
class LinuxFrontProcess : public FrontProcess {
 public:
  std::optional<std::string> front_name() override;
  bool bring_to_front(int pid) override;
};

}  // namespace platform
