// The nine latching modifier keys.
#include "keyboard/Finestra1.h"

namespace keyboard {

void Finestra1::TastoLock_MouseExit(bottone&) {}
void Finestra1::TastoLock_MouseEnter(bottone&) {}
void Finestra1::TastoLock_Action(bottone&) {}
void Finestra1::TastoShift1_MouseExit(bottone&) {}
void Finestra1::TastoShift1_MouseEnter(bottone&) {}
void Finestra1::TastoShift1_Action(bottone&) {}
void Finestra1::TastoShift2_MouseExit(bottone&) {}
void Finestra1::TastoShift2_MouseEnter(bottone&) {}
void Finestra1::TastoShift2_Action(bottone&) {}
void Finestra1::TastoContr1_MouseExit(bottone&) {}
void Finestra1::TastoContr1_MouseEnter(bottone&) {}
void Finestra1::TastoContr1_Action(bottone&) {}
void Finestra1::TastoOpt1_MouseExit(bottone&) {}
void Finestra1::TastoOpt1_MouseEnter(bottone&) {}
void Finestra1::TastoOpt1_Action(bottone&) {}
void Finestra1::TastoCom1_MouseExit(bottone&) {}
void Finestra1::TastoCom1_MouseEnter(bottone&) {}
void Finestra1::TastoCom1_Action(bottone&) {}
void Finestra1::TastoOpt2_MouseExit(bottone&) {}
void Finestra1::TastoOpt2_MouseEnter(bottone&) {}
void Finestra1::TastoOpt2_Action(bottone&) {}
void Finestra1::TastoCom2_MouseExit(bottone&) {}
void Finestra1::TastoCom2_MouseEnter(bottone&) {}
void Finestra1::TastoCom2_Action(bottone&) {}
void Finestra1::TastoContr2_MouseExit(bottone&) {}
void Finestra1::TastoContr2_MouseEnter(bottone&) {}
void Finestra1::TastoContr2_Action(bottone&) {}
void Finestra1::TimerAutoClickTastiModificatori_Action(gui::Timer&) {}

}  // namespace keyboard
