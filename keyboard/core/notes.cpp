// The notes document: saving it, and the notes field, Speak Text button and triangle.
#include "keyboard/Finestra1.h"

namespace keyboard {

void Finestra1::RegistraFile() {}
bool Finestra1::CampoTesto_MouseDown(gui::EditField&, int, int) {
  return false;
}
void Finestra1::CampoTesto_TextChange(gui::EditField&) {}
void Finestra1::tastoLeggi_Action(gui::BevelButton&) {}
void Finestra1::FrecciaAppunti_Action(gui::DisclosureTriangle&) {}

}  // namespace keyboard
