#pragma once
#include <gtest/gtest.h>

#include <string>

#include "gui/bevel_button.h"
#include "keyboard/Finestra1.h"

namespace keyboard::tests {

// The character key of the keyboard window whose caption reads `caption` (what the user looks
// for); the Return key, with a test failure, when none does.
inline gui::RectControl& KeyShowing(const std::string& caption) {
  for (gui::Control* c : Finestra1().Elements("Tasto")) {
    auto* key = dynamic_cast<gui::BevelButton*>(c);
    if (key && key->Shown() && key->DisplayCaption() == caption) return *key;
  }
  ADD_FAILURE() << "no key shows " << caption;
  return Finestra1().Get<gui::RectControl>("TastoRet");
}

}  // namespace keyboard::tests
