// Transparency fades driven by the pointer entering and leaving the keyboard window.
#include "keyboard/Finestra1.h"

namespace keyboard {

void Finestra1::MouseExit() {}
void Finestra1::Resizing() {}
void Finestra1::MouseEnter() {}
void Finestra1::TimerTraspON_Action(gui::Timer&) {}
void Finestra1::TimerTraspOFF_Action(gui::Timer&) {}

}  // namespace keyboard
