/*
 * Turns a click into Push, wherever in the button it fell.
 */
#include "gui/push_button.h"

namespace gui {

void PushButton::Clicked(int, int) {
  Push();
}

}  // namespace gui
