// Keyboard sizing and key visibility for each look.
#include "keyboard/Finestra1.h"

namespace keyboard {

void Finestra1::Resized() {}
void Finestra1::DTasto(gui::BevelButton&, double, double, int32_t, int32_t) {}
void Finestra1::RidimensionaTastiera() {}
void Finestra1::CancTastierino() {}
void Finestra1::FaiTastieraRidotta() {}
void Finestra1::CancAppunti() {}
void Finestra1::CancToolBar() {}

}  // namespace keyboard
