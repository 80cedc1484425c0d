#pragma once
#include <cstdint>

#include "gui/window.h"

namespace keyboard {

// The preferences window, where the user changes the keyboard's settings. Designed invisible:
// made by its accessor, hidden, and destroyed by OK or Cancel (the next call makes a new one).
class Preferenze : public gui::Window {
 public:
  // Set by the volume slider's first change; until then a change plays no click.
  bool primavolta = false;
  // The keyboard's transparency level when the window was filled; Cancel puts it back.
  int32_t LivelloTraIniziale = 0;

 protected:
  void Layout() override;
  void CreateControls() override;
};

using PreferencesWindow = Preferenze;

// The one preferences window, created hidden when none exists.
PreferencesWindow& Preferenze();

}  // namespace keyboard
