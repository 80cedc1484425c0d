#include "winassist/src/main_window.h"

namespace winassist {

std::optional<uint32_t> chooseMainWindow(std::span<const OwnWindow> windows,
                                         std::optional<uint32_t> active) {
  const OwnWindow* largest = nullptr;
  for (const OwnWindow& w : windows) {
    if (!w.takesFocus) continue;
    if (active && w.id == *active) return w.id;
    if (largest == nullptr || w.area > largest->area) largest = &w;
  }
  if (largest == nullptr) return std::nullopt;
  return largest->id;
}

}  // namespace winassist
