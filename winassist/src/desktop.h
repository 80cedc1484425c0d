// What the library asks of the X server and the window manager (EWMH), on one connection.
#pragma once

#include <chrono>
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
// The window a floating toolbar hands the focus back to: the main window as chooseMainWindow
// picks it, the toolbar left out, and from a window transient for another on to that one.
std::optional<uint32_t> toolbarOwner(const XConnection& x, uint32_t pid, uint32_t toolbar);
// The first of the windows, other than floating toolbars, whose _NET_WM_STATE is full screen.
std::optional<uint32_t> fullScreenWindow(const XConnection& x, std::span<const OwnWindow> windows);
// Makes the window transient for `owner`, unless it is transient for a window already.
void keepWith(const XConnection& x, uint32_t window, uint32_t owner);
// Takes back a hint keepWith gave: a WM_TRANSIENT_FOR that names one of `ours` other than the
// window's group leader. AWT makes an owned window transient for its owner and that owner its
// group leader; a window without an owner AWT makes transient for none.
void letGo(const XConnection& x, uint32_t window, std::span<const OwnWindow> ours);
// Brings an iconified window back (ICCCM: a client maps its iconic window to restore it);
// answers whether it was iconified.
bool restoreIfIconic(const XConnection& x, uint32_t window);

// Whether the window manager says it handles the state (in _NET_SUPPORTED).
bool supports(const XConnection& x, Atom state);
// Has the server report the windows' property changes on this connection, so that awaitState
// sees the window manager's answers to requests sent after this.
void watchProperties(const XConnection& x, std::span<const uint32_t> windows);
// Waits until the _NET_WM_STATE of every window that still exists holds the state (`held`) or
// lacks it, or until `limit` has passed; answers whether it came to that in time.
bool awaitState(const XConnection& x, std::span<const uint32_t> windows, Atom state, bool held,
                std::chrono::milliseconds limit);
// Waits until the window manager has put the window in its normal state and, after that, its
// WM_TRANSIENT_FOR has been changed or deleted (as AWT does at each change of state), or until
// `limit` has passed; answers whether it came to that in time.
bool awaitHintAfterNormalState(const XConnection& x, uint32_t window,
                               std::chrono::milliseconds limit);

// Whether the X input focus is in the top-level window or the window manager has it active.
bool holdsFocus(const XConnection& x, uint32_t topLevel);

// Waits until the server has handled every request sent so far.
void sync(const XConnection& x);

}  // namespace winassist
