// Self-minimising into the mini window and coming back.
#include "keyboard/Finestra1.h"
#include "keyboard/core/Finestra2.h"

namespace keyboard {

void Finestra1::TastoMINI_Action(gui::BevelButton&) {}
void Finestra1::TimerFin2OFF_Action(gui::Timer&) {}
void Finestra1::TimerFin2ON_Action(gui::Timer&) {}

// ---- the mini window's events
void Finestra2::Moved() {}
void Finestra2::Resized() {}
bool Finestra2::MouseDown(int, int) {
  return false;
}
void Finestra2::MouseEnter() {}
void Finestra2::MouseExit() {}

}  // namespace keyboard
