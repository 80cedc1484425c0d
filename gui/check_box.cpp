/*
 * Clicks go through SetValue, which stores the new value before raising Action.
 */
#include "gui/check_box.h"

namespace gui {

void CheckBox::SetValue(bool v) {
  if (v == value_) return;
  value_ = v;
  Changed();
  Raise("Action");
}

void CheckBox::Clicked(int, int) {
  SetValue(!value_);
}

}  // namespace gui
