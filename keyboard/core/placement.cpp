// Placement of every key, toolbar button and triangle for the look, width and toolbar state.
#include "keyboard/Finestra1.h"

namespace keyboard {

void Finestra1::DisegnaTasti() {}

}  // namespace keyboard
