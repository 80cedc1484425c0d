/*
 * SetValue only stores and reports; the click itself raises Action afterwards.
 */
#include "gui/disclosure_triangle.h"

namespace gui {

void DisclosureTriangle::SetValue(bool v) {
  if (v == value_) return;
  value_ = v;
  Changed();
}

void DisclosureTriangle::Clicked(int, int) {
  SetValue(!value_);
  Raise("Action");
}

}  // namespace gui
