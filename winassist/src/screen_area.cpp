/*
 * Clips rectangles and narrows coordinates by plain arithmetic. Both work-area functions rest on
 * intersect, whose result may be empty.
 */
#include "winassist/src/screen_area.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace winassist {

Rect intersect(const Rect& a, const Rect& b) {
  // Rectangles that do not meet give right <= left or bottom <= top, which empty() reports.
  return Rect{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
}

Rect usableBounds(const Rect& monitor, const std::optional<Rect>& workArea) {
  if (!workArea) return monitor;
  Rect usable = intersect(monitor, *workArea);
  return usable.empty() ? monitor : usable;
}

int64_t menuBarHeight(const Rect& monitor, const std::optional<Rect>& workArea) {
  return usableBounds(monitor, workArea).top - monitor.top;
}

int32_t toShortRange(int64_t value) {
  // Clamps instead of wrapping: 40000 becomes 32767, not -25536.
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int16_t>::min(),
                                                  std::numeric_limits<int16_t>::max()));
}

}  // namespace winassist
