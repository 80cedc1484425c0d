#pragma once
#include <functional>

#include "gui/control.h"
#include "gui/window.h"
#include "keyboard/construction/control_row.h"

namespace keyboard {

// Binds a created control's events (called once its design values are in place).
using BindControl = std::function<void(const ControlRow& row, gui::Control& control)>;

// Creates one control of a row in `window`: the object of its class (a Tasto with its index),
// added under its name, its icon where the row has one, its design values, then `bind`. Binding
// comes last so that applying the design values runs no handler.
gui::Control& CreateFromRow(gui::Window& window, const ControlRow& row, const BindControl& bind);

// The row's design values on an existing control of the row's class.
void ApplyDesign(const ControlRow& row, gui::Control& control);

}  // namespace keyboard
