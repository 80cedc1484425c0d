/*
 * Keeps a slider's value within its bounds. Setters and drags end in Store, which raises
 * ValueChanged only when the clamped value differs.
 */
#include "gui/slider.h"

#include <algorithm>

namespace gui {

void Slider::Store(int64_t wanted) {
  // std::clamp needs ordered bounds, so a maximum below the minimum counts as the minimum: 50 to
  // 20 always gives 50.
  int v = static_cast<int>(std::clamp<int64_t>(wanted, minimum_, std::max(minimum_, maximum_)));
  if (v == value_) return;
  value_ = v;
  Changed();
  Raise("ValueChanged");
}

void Slider::SetValue(int v) {
  Store(v);
}

void Slider::SetValues(int minimum, int value, int maximum) {
  minimum_ = minimum;
  maximum_ = maximum;
  Changed();
  Store(value);
}

void Slider::SetMinimum(int v) {
  minimum_ = v;
  Changed();
  Store(value_);
}

void Slider::SetMaximum(int v) {
  maximum_ = v;
  Changed();
  Store(value_);
}

void Slider::UserDrag(const std::vector<int>& steps) {
  if (steps.empty()) return;
  if (LiveScroll()) {
    for (int v : steps) Store(v);
  } else {
    Store(steps.back());
  }
}

}  // namespace gui
