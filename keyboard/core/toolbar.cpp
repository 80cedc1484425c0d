// The toolbar row: Cut, Copy, Select all, Paste, Pref and its triangle.
#include "keyboard/Finestra1.h"

namespace keyboard {

void Finestra1::tastoCopia_MouseExit(gui::BevelButton&) {}
void Finestra1::tastoCopia_MouseEnter(gui::BevelButton&) {}
void Finestra1::tastoCopia_Action(gui::BevelButton&) {}
void Finestra1::tastoSelTutto_MouseExit(gui::BevelButton&) {}
void Finestra1::tastoSelTutto_MouseEnter(gui::BevelButton&) {}
void Finestra1::tastoSelTutto_Action(gui::BevelButton&) {}
void Finestra1::TastoPREF_MouseExit(bottone&) {}
void Finestra1::TastoPREF_MouseEnter(bottone&) {}
void Finestra1::TastoPREF_Action(bottone&) {}
void Finestra1::tastoIncolla_MouseExit(gui::BevelButton&) {}
void Finestra1::tastoIncolla_MouseEnter(gui::BevelButton&) {}
void Finestra1::tastoIncolla_Action(gui::BevelButton&) {}
void Finestra1::tastoTaglia_MouseExit(gui::BevelButton&) {}
void Finestra1::tastoTaglia_MouseEnter(gui::BevelButton&) {}
void Finestra1::tastoTaglia_Action(gui::BevelButton&) {}
void Finestra1::FrecciaToolbar_Action(gui::DisclosureTriangle&) {}

}  // namespace keyboard
