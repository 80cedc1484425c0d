// Special keys: Tab, Delete, Return, space, keypad Enter and the arrows.
#include "keyboard/Finestra1.h"

namespace keyboard {

void Finestra1::TastoTab_MouseExit(bottone&) {}
void Finestra1::TastoTab_MouseEnter(bottone&) {}
void Finestra1::TastoTab_Action(bottone&) {}
bool Finestra1::TastoDel_MouseUp(bottone&, int, int) {
  return false;
}
bool Finestra1::TastoDel_MouseDown(bottone&, int, int) {
  return false;
}
void Finestra1::TastoDel_MouseExit(bottone&) {}
void Finestra1::TastoDel_MouseEnter(bottone&) {}
void Finestra1::TastoDel_Action(bottone&) {}
void Finestra1::TastoRet_MouseExit(bottone&) {}
void Finestra1::TastoRet_MouseEnter(bottone&) {}
void Finestra1::TastoRet_Action(bottone&) {}
bool Finestra1::TastoSpazio_MouseUp(bottone&, int, int) {
  return false;
}
bool Finestra1::TastoSpazio_MouseDown(bottone&, int, int) {
  return false;
}
void Finestra1::TastoSpazio_MouseExit(bottone&) {}
void Finestra1::TastoSpazio_MouseEnter(bottone&) {}
void Finestra1::TastoSpazio_Action(bottone&) {}
void Finestra1::TastoEnt_MouseExit(bottone&) {}
void Finestra1::TastoEnt_MouseEnter(bottone&) {}
void Finestra1::TastoEnt_Action(bottone&) {}
bool Finestra1::TastoSU_MouseUp(bottone&, int, int) {
  return false;
}
bool Finestra1::TastoSU_MouseDown(bottone&, int, int) {
  return false;
}
void Finestra1::TastoSU_MouseExit(bottone&) {}
void Finestra1::TastoSU_MouseEnter(bottone&) {}
void Finestra1::TastoSU_Action(bottone&) {}
bool Finestra1::TastoGIU_MouseUp(bottone&, int, int) {
  return false;
}
bool Finestra1::TastoGIU_MouseDown(bottone&, int, int) {
  return false;
}
void Finestra1::TastoGIU_MouseExit(bottone&) {}
void Finestra1::TastoGIU_MouseEnter(bottone&) {}
void Finestra1::TastoGIU_Action(bottone&) {}
bool Finestra1::TastoDESTRA_MouseUp(bottone&, int, int) {
  return false;
}
bool Finestra1::TastoDESTRA_MouseDown(bottone&, int, int) {
  return false;
}
void Finestra1::TastoDESTRA_MouseExit(bottone&) {}
void Finestra1::TastoDESTRA_MouseEnter(bottone&) {}
void Finestra1::TastoDESTRA_Action(bottone&) {}
bool Finestra1::TastoSINISTRA_MouseUp(bottone&, int, int) {
  return false;
}
bool Finestra1::TastoSINISTRA_MouseDown(bottone&, int, int) {
  return false;
}
void Finestra1::TastoSINISTRA_MouseExit(bottone&) {}
void Finestra1::TastoSINISTRA_MouseEnter(bottone&) {}
void Finestra1::TastoSINISTRA_Action(bottone&) {}
void Finestra1::TimerAutoClickTastiSpeciali_Action(gui::Timer&) {}

}  // namespace keyboard
