// What the library asks of the X server and the window manager (EWMH), on one connection.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "winassist/src/main_window.h"
#include "winassist/src/screen_area.h"
#include "winassist/src/x_connection.h"

namespace winassist {

struct Point {
  int64_t x = 0;
  int64_t y = 0;
};

// The primary monitor, else the first one, else the whole screen.
Rect primaryMonitor(const XConnection& x);
// The work area of the current desktop, when the window manager publishes one.
std::optional<Rect> workArea(const XConnection& x);
std::optional<Point> pointer(const XConnection& x);

// The process's own managed top-level windows (by _NET_WM_PID), in the window manager's order.
std::vector<OwnWindow> ownWindows(const XConnection& x, uint32_t pid);
std::optional<uint32_t> activeWindow(const XConnection& x);
std::optional<uint32_t> mainWindow(const XConnection& x, uint32_t pid);

// The client's top-level window that holds `window` (a child such as a canvas, or itself).
std::optional<uint32_t> topLevelOf(const XConnection& x, uint32_t window);

enum class StateChange : uint32_t { Remove = 0, Add = 1 };
// Asks the window manager to change one _NET_WM_STATE of a mapped window, or writes the
// property of a withdrawn one (the window manager reads it when the window is mapped).
void changeState(const XConnection& x, uint32_t window, StateChange change, Atom state);
// Asks the window manager to activate the window (raise, show, give it the focus).
void activate(const XConnection& x, uint32_t window);
// Keeps the window above others and out of the focus: no input hint and no WM_TAKE_FOCUS.
void makeFloatingToolbar(const XConnection& x, uint32_t topLevel);
// The window a floating toolbar hands the focus back to: the main window as full screen chooses
// it, the toolbar left out, and from a window transient for another on to that one.
std::optional<uint32_t> toolbarOwner(const XConnection& x, uint32_t pid, uint32_t toolbar);
// Marks the window asked full screen, until forgetFullScreen: the window manager may handle the
// request only after the asker returns, and its state shows it only then.
void markFullScreen(const XConnection& x, uint32_t window);
void forgetFullScreen(const XConnection& x, uint32_t window);
// The first of the windows, other than floating toolbars, whose _NET_WM_STATE is full screen or
// that is marked asked full screen.
std::optional<uint32_t> fullScreenWindow(const XConnection& x, std::span<const OwnWindow> windows);
// Makes the window transient for `owner`, unless it is transient for a window already, and marks
// it so; letGo takes back such a hint where the window still has it.
void keepWith(const XConnection& x, uint32_t window, uint32_t owner);
void letGo(const XConnection& x, uint32_t window);
// Whether the X input focus is in the top-level window or the window manager has it active.
bool holdsFocus(const XConnection& x, uint32_t topLevel);

// Waits until the server has handled every request sent so far.
void sync(const XConnection& x);

}  // namespace winassist
