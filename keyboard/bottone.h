#pragma once
#include <string>

#include "gui/bevel_button.h"

namespace keyboard {

// A key button: a bevel button that carries its key's Mac virtual key code as two lower-case
// hexadecimal digits ("00" for A, "24" for Return). Empty until the keyboard window opens.
class bottone : public gui::BevelButton {
 public:
  std::string keycode;
};

}  // namespace keyboard
