// Character keys of the Tasto array: click, dwell and press-and-hold repeat.
#include "keyboard/Finestra1.h"

namespace keyboard {

bool Finestra1::Tasto_MouseUp(keyboard::Tasto&, int, int) {
  return false;
}
bool Finestra1::Tasto_MouseDown(keyboard::Tasto&, int, int) {
  return false;
}
void Finestra1::Tasto_MouseExit(keyboard::Tasto&) {}
void Finestra1::Tasto_MouseEnter(keyboard::Tasto&) {}
void Finestra1::Tasto_Action(keyboard::Tasto&) {}
void Finestra1::TimerAutoClick_Action(gui::Timer&) {}
void Finestra1::TimerMultiClick_Action(gui::Timer&) {}
void Finestra1::TimerRitardoInizioMultiClick_Action(gui::Timer&) {}

}  // namespace keyboard
