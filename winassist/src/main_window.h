// Which of the process's own top-level windows stands for the application: the one the user
// works in when it has the focus, else the largest. A window that never takes the focus (the
// floating toolbar) never stands for the application.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace winassist {

struct OwnWindow {
  uint32_t id = 0;
  int64_t area = 0;
  bool takesFocus = true;
};

// `windows` lists the process's own top-level windows in the window manager's order; `active`
// is the window manager's active window, whoever owns it.
std::optional<uint32_t> chooseMainWindow(std::span<const OwnWindow> windows,
                                         std::optional<uint32_t> active);

}  // namespace winassist
