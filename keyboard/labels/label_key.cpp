// The label key of the toolbar row and its pop-up menu of text labels.
#include "keyboard/Finestra1.h"

namespace keyboard {

bool Finestra1::TastoLabel_MouseDown(bottone&, int, int) {
  return false;
}
void Finestra1::TastoLabel_MouseExit(bottone&) {}
void Finestra1::TastoLabel_MouseEnter(bottone&) {}
void Finestra1::TastoLabel_Action(bottone&) {}

}  // namespace keyboard
