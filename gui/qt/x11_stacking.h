#pragma once
#include <cstdint>
#include <functional>

namespace gui::qt {

// Makes a shown top-level window transient for another (WM_TRANSIENT_FOR): the window manager
// keeps it in the other's layer, above it. Qt writes the hint only for the window types it counts
// as transient and removes it from the others at every show, so it is set after the show. Does
// nothing on platforms other than X11.
void SetTransientFor(uint64_t window, uint64_t parent);
// The same for the program's windows as a group (WM_TRANSIENT_FOR the root window): the window
// manager keeps it above every window of the program that is not such a transient, in the highest
// of their layers, whichever of them shows; and it minimises it on its own, not with them.
void SetTransientForGroup(uint64_t window);
// Takes the hint away: the window goes back to its own layer, under windows kept above.
void ClearTransientFor(uint64_t window);

// How many times the program has waited on the server for the window manager's states (an atom
// interned, a state read) since it started: what a resize or move of a window costs, for tests.
uint64_t WindowManagerStateRoundTrips();

// Whether the window manager holds the window maximised (in either direction) or full screen:
// _NET_WM_STATE as the server has it (Qt's own idea of the state may lag or lead it, and has no
// word for a maximise in one direction). False off X11.
bool WindowManagerMaximised(uint64_t window);
// Whether the window manager holds the window minimised (_NET_WM_STATE_HIDDEN), as the server has
// it. False off X11.
bool WindowManagerMinimised(uint64_t window);
// Takes _NET_WM_STATE_HIDDEN out of the states a window about to be managed asks for: the toolkit
// writes it for a window it still counts as minimised, which the window manager withdrew since (a
// window the program hid while the user had it minimised), and the window manager would then map
// it with the state still claiming it minimised. Called right after the show that maps it, before
// the window manager reads the states.
void DropHiddenState(uint64_t window);
// Whether a window manager runs on the program's screen (_NET_SUPPORTING_WM_CHECK on the root
// window); once one is found it is taken to stay. False off X11.
bool WindowManagerRuns();
// Asks the window manager to keep a mapped window above others (_NET_WM_STATE_ABOVE), as a client
// message: it reads the state the toolkit writes only when it takes the window in, which may be
// before the state of a window shown again from minimised is set right.
void AskKeepAbove(uint64_t window);
// Asks the window manager to take the window out of every maximised and full-screen state; it
// gives the window back the place and size it had before.
void LeaveMaximised(uint64_t window);

// What the window manager did to a window of the program's, as its properties tell.
enum class WindowManagerChange {
  State,      // rewrote _NET_WM_STATE: a state read from the server can differ from the last
  Managed,    // set WM_STATE: it manages the window
  Withdrawn,  // took WM_STATE away: done with the window, which may be mapped again
};
// Calls `changed` with a window's id and what changed (from the event, on the program's thread).
// One watch at a time; a new one replaces the last, an empty function ends it. Nothing happens off
// X11.
void WatchWindowManager(std::function<void(uint64_t window, WindowManagerChange)> changed);

}  // namespace gui::qt
