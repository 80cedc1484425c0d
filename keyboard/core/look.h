#pragma once
#include <cstdint>

#include "gui/bevel_button.h"
#include "keyboard/Finestra1.h"

namespace keyboard {

// The keyboard's look is the check mark of the Keyboard menu's look items, read afresh each time:
// Extended first, then Standard, then Reduced; the first checked item decides.
bool ExtendedLookChecked();
bool ReducedLookChecked();
// Grid columns across the window for the look: 44 extended, 36 standard, 29 reduced, 0 when no
// look item is checked.
int32_t LookColumns();

// Places one button on a grid of unit u: shown, at left and top (moved down one key pitch, 2u,
// when the toolbar row is on), width and height factors in units, caption size u. DTasto's rule,
// for callers that already know u and the toolbar state.
void PlaceOnGrid(gui::BevelButton& button, int32_t u, bool toolbar, double width, double height,
                 int32_t left, int32_t top);

}  // namespace keyboard
