/*
 * Declares a display-only control for text: the string, its alignment, font, style and colour are
 * held as properties, and it declines clicks, so it never acts as a button.
 */
#pragma once
#include <string>

#include "gui/color.h"
#include "gui/control.h"

namespace gui {

// A line of text. TextAlign 0 left, 1 centred, 2 right.
class StaticText : public RectControl {
 public:
  bool TakesClicks() const override { return false; }
  GUI_PROPERTY(std::string, Text, "")
  GUI_PROPERTY(int, TextAlign, 0)
  GUI_PROPERTY(std::string, TextFont, "System")
  GUI_PROPERTY(double, TextSize, 12)
  GUI_PROPERTY(bool, Bold, false)
  GUI_PROPERTY(bool, Italic, false)
  GUI_PROPERTY(bool, Underline, false)
  GUI_PROPERTY(Color, TextColor, Color{})
};

}  // namespace gui
