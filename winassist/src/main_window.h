// Which of the process's own top-level windows stands for the application: the one the user
// works in when it has the focus, else the largest; and which one a start makes full screen. A
// window that never takes the focus (the floating toolbar) never stands for the application.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace winassist {

struct OwnWindow {
  uint32_t id = 0;
  int64_t area = 0;
  bool takesFocus = true;
  uint32_t transientFor = 0;  // WM_TRANSIENT_FOR; 0 when there is none or it names no window
};

// `windows` lists the process's own top-level windows in the window manager's order; `active`
// is the window manager's active window, whoever owns it.
std::optional<uint32_t> chooseMainWindow(std::span<const OwnWindow> windows,
                                         std::optional<uint32_t> active);

// From a window transient for another of `windows` (a dialog) on to that one, until a window
// transient for none of them; a window that never takes the focus is not gone on to.
uint32_t windowItBelongsTo(std::span<const OwnWindow> windows, uint32_t window);

// The window full screen is for: the one holding the component the application asked with
// (`asked`) when that is one of `windows` that takes the focus, else the largest that does; from
// a dialog on to the window it belongs to.
std::optional<uint32_t> chooseBoard(std::span<const OwnWindow> windows,
                                    std::optional<uint32_t> asked);

}  // namespace winassist
