/*
 * Picks windows out of a list the caller passes in, going by id, area and transient hint, without
 * talking to the X server. chooseMainWindow and chooseBoard both try a preferred id first and fall
 * back to the largest window that takes the focus; chooseBoard then climbs from there through
 * windowItBelongsTo. Nothing is kept between calls, and the pointers that find returns point into
 * the caller's list.
 */
#include "winassist/src/main_window.h"

#include <algorithm>

namespace winassist {

namespace {

const OwnWindow* find(std::span<const OwnWindow> windows, uint32_t id) {
  auto it =
      std::find_if(windows.begin(), windows.end(), [&](const OwnWindow& w) { return w.id == id; });
  return it == windows.end() ? nullptr : &*it;
}

const OwnWindow* largestTakingFocus(std::span<const OwnWindow> windows) {
  const OwnWindow* largest = nullptr;
  for (const OwnWindow& w : windows) {
    // The strict comparison keeps the earlier window when areas are equal.
    if (w.takesFocus && (largest == nullptr || w.area > largest->area)) largest = &w;
  }
  return largest;
}

}  // namespace

std::optional<uint32_t> chooseMainWindow(std::span<const OwnWindow> windows,
                                         std::optional<uint32_t> active) {
  if (active) {
    const OwnWindow* w = find(windows, *active);
    if (w != nullptr && w->takesFocus) return w->id;
  }
  const OwnWindow* largest = largestTakingFocus(windows);
  if (largest == nullptr) return std::nullopt;
  return largest->id;
}

uint32_t windowItBelongsTo(std::span<const OwnWindow> windows, uint32_t window) {
  // Each step goes to another of the windows: a cycle of hints ends after as many steps.
  for (size_t step = 0; step < windows.size(); ++step) {
    const OwnWindow* at = find(windows, window);
    const OwnWindow* up = at == nullptr ? nullptr : find(windows, at->transientFor);
    // A window transient for itself ends the climb here, as does a hint that names no window in
    // the list.
    if (up == nullptr || up->id == window || !up->takesFocus) break;
    window = up->id;
  }
  return window;
}

std::optional<uint32_t> chooseBoard(std::span<const OwnWindow> windows,
                                    std::optional<uint32_t> asked) {
  const OwnWindow* start = asked ? find(windows, *asked) : nullptr;
  if (start == nullptr || !start->takesFocus) start = largestTakingFocus(windows);
  if (start == nullptr) return std::nullopt;
  return windowItBelongsTo(windows, start->id);
}

}  // namespace winassist
