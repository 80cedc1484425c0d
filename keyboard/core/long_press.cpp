// The long-press watch that opens the context menu of the front application.
#include "keyboard/Finestra1.h"

namespace keyboard {

void Finestra1::TimerMenu1_Action(gui::Timer&) {}
void Finestra1::TimerMenu2_Action(gui::Timer&) {}

}  // namespace keyboard
