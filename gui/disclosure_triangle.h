#pragma once
#include <string>
#include <vector>

#include "gui/control.h"

namespace gui {

// A disclosure triangle: a click flips Value and then raises Action; Value set by code raises
// nothing.
class DisclosureTriangle : public RectControl {
 public:
  GUI_PROPERTY(int, Facing, 0)

 public:
  bool Value() const { return value_; }
  void SetValue(bool v);
  void Clicked(int x, int y) override;

 private:
  bool value_ = false;
};

}  // namespace gui
