// Start-up and close of the keyboard window, and the preferences file it reads.
#include "keyboard/Finestra1.h"

namespace keyboard {

bool Finestra1::CancelClose(bool) {
  return false;
}
void Finestra1::Open() {}
void Finestra1::CloseEvent() {}

}  // namespace keyboard
