#pragma once
#include <array>

#include "keyboard/construction/control_row.h"

namespace keyboard {

// The preferences window's 83 controls in creation order, one row each.
extern const std::array<ControlRow, 83> kPreferenzeControls;

}  // namespace keyboard
