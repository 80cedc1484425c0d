#pragma once
#include <array>
#include <cstdint>

#include "gui/bevel_button.h"
#include "gui/menu.h"
#include "keyboard/Finestra1.h"
#include "keyboard/shell/Menu.h"

namespace keyboard {

// What a look asks of the keyboard window: its Keyboard menu item, the grid columns across the
// window, and the smallest size that the look's menu command allows.
struct LookGeometry {
  gui::MenuItem& (*item)();
  int32_t columns;
  int32_t min_width;
  int32_t min_height;
};

// clang-format off
inline constexpr LookGeometry kExtendedLook = {&AspettoTastieraestesa,   44, 500, 170};
inline constexpr LookGeometry kStandardLook = {&AspettoTastierastandard, 36, 375, 170};
inline constexpr LookGeometry kReducedLook  = {&AspettoTastieraridotta,  29, 290, 120};
// clang-format on
// The order the check marks are read in.
inline constexpr std::array<const LookGeometry*, 3> kLooks = {&kExtendedLook, &kStandardLook,
                                                              &kReducedLook};

// The keyboard's look is the check mark of the Keyboard menu's look items, read afresh each time:
// Extended first, then Standard, then Reduced; the first checked item decides. Null when none is
// checked.
const LookGeometry* CheckedLook();
bool ExtendedLookChecked();
bool ReducedLookChecked();
// Grid columns across the window for the look: 44 extended, 36 standard, 29 reduced, 0 when no
// look item is checked.
int32_t LookColumns();
// The narrowest keyboard a look can have: its minimum width snapped down to its columns, as the
// sizing pass snaps a window dragged to that minimum (484 extended, 360 standard, 290 reduced).
// The settings file's width is read against it: every width the program leaves in the window is
// at least this, so it reads back as itself.
int32_t NarrowestWidth(const LookGeometry& look);
// The same for the checked look; 0 when no look is checked.
int32_t NarrowestLookWidth();
// Gives the window the look's minimum size and widens a window narrower than the look's
// narrowest keyboard to the look's minimum width (the Resized event lays the keys out): a look
// chosen by its command or read from the settings file never leaves a keyboard under its minimum.
void ApplyLookMinimum(KeyboardWindow& w, const LookGeometry& look);

// Places one button on a grid of unit u: shown, at left and top (moved down one key pitch, 2u,
// when the toolbar row is on), width and height factors in units, caption size u. DTasto's rule,
// for callers that already know u and the toolbar state.
void PlaceOnGrid(gui::BevelButton& button, int32_t u, bool toolbar, double width, double height,
                 int32_t left, int32_t top);

}  // namespace keyboard
