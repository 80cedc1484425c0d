// The application's Open and menu-enabling events.
#include "keyboard/shell/app.h"

namespace keyboard {

void app::Open() {}
void app::EnableMenuItems() {}

}  // namespace keyboard
