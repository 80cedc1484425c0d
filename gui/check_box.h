#pragma once
#include <string>
#include <vector>

#include "gui/control.h"

namespace gui {

// A check box. Its Action is its value-change event: it runs whenever Value changes, whether a
// click or code changed it, and never when Value is set to what it already holds.
class CheckBox : public RectControl {
 public:
  GUI_PROPERTY(std::string, Caption, "")
  GUI_PROPERTY(std::string, TextFont, "System")
  GUI_PROPERTY(double, TextSize, 12)
  GUI_PROPERTY(bool, Bold, false)
  GUI_PROPERTY(bool, Italic, false)
  GUI_PROPERTY(bool, Underline, false)

 public:
  bool Value() const { return value_; }
  void SetValue(bool v);
  void Clicked(int x, int y) override;

 private:
  bool value_ = false;
};

}  // namespace gui
