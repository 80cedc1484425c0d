#pragma once
#include <cstdint>

namespace gui::qt {

// Makes a shown top-level window transient for another (WM_TRANSIENT_FOR): the window manager
// keeps it in the other's layer, above it. Qt writes the hint only for the window types it counts
// as transient and removes it from the others at every show, so it is set after the show. Does
// nothing on platforms other than X11.
void SetTransientFor(uint64_t window, uint64_t parent);

}  // namespace gui::qt
