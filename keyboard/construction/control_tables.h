#pragma once
#include <array>

#include "keyboard/construction/control_row.h"

namespace keyboard {

// The three creation batches of the keyboard window, each in creation order.
extern const std::array<ControlRow, 50> kControls0;
extern const std::array<ControlRow, 50> kControls1;
extern const std::array<ControlRow, 26> kControls2;

// A timer row: created in Mode 0 with its design period, binding its Action.
constexpr ControlRow TimerRow(const char* name, int period_ms) {
  return {Kind::Timer, name,   kNoIndex,           0, 0,  0,        0,
          "",          Shared, Events::ActionOnly, 0, "", period_ms};
}

}  // namespace keyboard
