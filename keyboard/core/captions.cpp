// Captions of the character keys from the system keyboard layout.
#include "keyboard/Finestra1.h"

namespace keyboard {

void Finestra1::LayoutTastiera() {}

}  // namespace keyboard
