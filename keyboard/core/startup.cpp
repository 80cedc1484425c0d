// Start-up and close of the keyboard window, and the preferences file it reads.
#include "keyboard/Finestra1.h"
#include "keyboard/core/key_tables.h"
#include "keyboard/services.h"

namespace keyboard {

bool Finestra1::CancelClose(bool) {
  return false;
}

void Finestra1::Open() {
  Layout = &Services().keyboard_layout;
  RidimensionaTastiera();
  LayoutTastiera();
  AssignKeyCodes(*this);
}

void Finestra1::CloseEvent() {}

}  // namespace keyboard
