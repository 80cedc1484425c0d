#pragma once
#include <cstdint>
#include <functional>

namespace gui::qt {

// The window the window manager holds active (_NET_ACTIVE_WINDOW on the root window), or 0. 0 off
// X11.
uint64_t ActiveWindow();
// The window that has the keyboard focus on the server (the toolkit's own idea of it lags, and
// loses it to a menu that has closed), or 0. 0 off X11.
uint64_t InputFocus();
// Calls `changed` with the new active window (0 for none) each time the window manager changes it,
// on the program's thread. One watch at a time; an empty function ends it. Nothing off X11.
void WatchActiveWindow(std::function<void(uint64_t window)> changed);
// Gives the keyboard focus to a mapped window of another application, leaving the windows where
// they are stacked (the window manager's activation would raise it). False where the window is
// no longer mapped, or off X11.
bool FocusWindowOfAnother(uint64_t window);

}  // namespace gui::qt
