#pragma once
#include <cstdint>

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

// Whether the window manager holds the window maximised or full screen now: _NET_WM_STATE as the
// server has it, read afresh (Qt's own idea of the state may lag or lead it). False off X11.
bool WindowManagerMaximised(uint64_t window);

}  // namespace gui::qt
