#pragma once
#include <memory>

#include "platform/window_transparency.h"

namespace platform {

// Window transparency as the _NET_WM_WINDOW_OPACITY property of an X window (shown by a
// compositing window manager), from opacity_for_level(). `display` null means $DISPLAY; null
// when no X server answers. A window that is gone makes set_transparency() answer false.
std::unique_ptr<WindowTransparency> make_x11_window_transparency(const char* display = nullptr);

}  // namespace platform
