/*
 * Holds a shared picture as a control; presses go to the window unless MouseDown is bound.
 */
#pragma once
#include <memory>

#include "gui/control.h"
#include "gui/picture.h"

namespace gui {

// Shows one picture.
class ImageWell : public RectControl {
 public:
  bool TakesClicks() const override { return false; }
  GUI_PROPERTY(std::shared_ptr<Picture>, Image, nullptr)
};

}  // namespace gui
