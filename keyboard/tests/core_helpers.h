#pragma once
#include <string>
#include <vector>

#include "gui/bevel_button.h"
#include "keyboard/Finestra1.h"

namespace keyboard::tests {

enum class Look { Extended, Standard, Reduced, None };

// Checks the look's menu item and clears the other two, as the look commands do.
void CheckLook(Look look);
// Chooses a look the way the keyboard does it: the check marks, then the hiding step of the
// standard or reduced look.
void ApplyLook(KeyboardWindow& w, Look look);

// Every button the sizing places: the 85 keys, the named key buttons, the toolbar's bevel buttons
// and the mini key.
std::vector<gui::BevelButton*> PlacedButtons(const KeyboardWindow& w);
// A name for messages: "Tasto 14" or the control's name.
std::string NameOf(const gui::Control& c);

}  // namespace keyboard::tests
