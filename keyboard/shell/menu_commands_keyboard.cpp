// Menu commands of the Keyboard menu, About, Preferences and Quit.
#include "keyboard/shell/app.h"

namespace keyboard {

bool app::_AppleInfo_Action() {
  return false;
}
bool app::_FileQuit_Action() {
  return false;
}
bool app::_AspettoTastieraestesa_Action() {
  return false;
}
bool app::_AspettoTastieraridotta_Action() {
  return false;
}
bool app::_AspettoTastierastandard_Action() {
  return false;
}
bool app::_TastieraAggiornaLayout_Action() {
  return false;
}
bool app::_KeyboardSmallSize_Action() {
  return false;
}
bool app::_KeyboardMidSize_Action() {
  return false;
}
bool app::_KeyboardLargeSize_Action() {
  return false;
}
bool app::_KeyboardOther_Action() {
  return false;
}
bool app::_ApplePreferenze_Action() {
  return false;
}

}  // namespace keyboard
