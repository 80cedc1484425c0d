#pragma once
#include <cstdint>

// How transparent a window is.
namespace platform {

// A native window: an X window id on X11.
using WindowHandle = uint64_t;

class WindowTransparency {
 public:
  virtual ~WindowTransparency() = default;
  // Prepares the window for transparency; done once per window before any level is set.
  virtual bool make_transparent(WindowHandle window) = 0;
  // Sets how transparent the window is: 0 opaque, larger more transparent. Callers pass their
  // levels as they are (a fade may overshoot either end); an implementation clamps.
  virtual bool set_transparency(WindowHandle window, int32_t level) = 0;
};

// The opacity (1 opaque) that a level gives: level / 255 of transparency, clamped to 0..240 so
// that a window never becomes fully invisible.
double opacity_for_level(int32_t level);

}  // namespace platform
