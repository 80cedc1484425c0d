#pragma once
#include <string>

#include "gui/bevel_button.h"

namespace gui {

// A push button: Action at every completed click. The window's Default button is pressed by
// Return, its Cancel button by Escape.
class PushButton : public RectControl {
 public:
  GUI_PROPERTY(std::string, Caption, "")
  GUI_PROPERTY(bool, Default, false)
  GUI_PROPERTY(bool, Cancel, false)
  GUI_PROPERTY(std::string, TextFont, "System")
  GUI_PROPERTY(double, TextSize, 12)
  GUI_PROPERTY(bool, Bold, false)
  GUI_PROPERTY(bool, Italic, false)
  GUI_PROPERTY(bool, Underline, false)

 public:
  std::string DisplayCaption() const { return MnemonicDisplay(Caption()); }
  // Presses the button as a click does (also what Return and Escape do).
  void Push() { Raise("Action"); }
  void Clicked(int x, int y) override;
};

}  // namespace gui
