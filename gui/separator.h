#pragma once

#include "gui/control.h"

namespace gui {

// A line that separates groups of controls; lock it left and right to follow the window's width.
class Separator : public RectControl {
 public:
  bool TakesClicks() const override { return false; }
};

}  // namespace gui
