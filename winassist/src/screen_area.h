// Rectangles on the screen and the rules that turn the desktop's work area into the answers
// the whiteboard application asks for. Pure arithmetic: no X here, so the rules are tested alone.
#pragma once

#include <cstdint>
#include <optional>

namespace winassist {

// A rectangle in root-window pixels; right and bottom lie just outside it, as the caller's
// rectangles do (right = left + width).
struct Rect {
  int64_t left = 0;
  int64_t top = 0;
  int64_t right = 0;
  int64_t bottom = 0;

  bool empty() const { return right <= left || bottom <= top; }
  int64_t area() const { return empty() ? 0 : (right - left) * (bottom - top); }
  friend bool operator==(const Rect&, const Rect&) = default;
};

Rect intersect(const Rect& a, const Rect& b);

// The usable part of the primary monitor: the work area clipped to it. No work area, or one
// that misses the monitor altogether, leaves the whole monitor usable.
Rect usableBounds(const Rect& monitor, const std::optional<Rect>& workArea);

// The height of the band at the top of the primary monitor that windows should keep clear of.
int64_t menuBarHeight(const Rect& monitor, const std::optional<Rect>& workArea);

// Every coordinate the caller receives is a 16-bit signed value widened to int.
int32_t toShortRange(int64_t value);

}  // namespace winassist
