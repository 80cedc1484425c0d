/*
 * Sets the keyboard's look and lists its buttons for tests. The look lives in two places, the
 * check marks of the menu items and the window itself, and ApplyLook changes the marks through
 * CheckLook before it calls the window.
 */
#include "keyboard/tests/core_helpers.h"

#include "keyboard/shell/Menu.h"

namespace keyboard::tests {

// Each item is set from its own comparison, so at most one ends up checked; Look::None matches no
// item and clears all three.
void CheckLook(Look look) {
  AspettoTastieraestesa().SetChecked(look == Look::Extended);
  AspettoTastierastandard().SetChecked(look == Look::Standard);
  AspettoTastieraridotta().SetChecked(look == Look::Reduced);
}

void ApplyLook(KeyboardWindow& w, Look look) {
  CheckLook(look);
  // Extended and None match neither test, so for them only the marks change and no method of the
  // window is called.
  if (look == Look::Standard) w.CancTastierino();
  if (look == Look::Reduced) w.FaiTastieraRidotta();
}

std::vector<gui::BevelButton*> PlacedButtons(const KeyboardWindow& w) {
  std::vector<gui::BevelButton*> out;
  for (int i = 0; i < kTastoSlots; ++i) {
    // A slot may hold no key; null slots are skipped, so a position in the result is not a slot
    // number.
    if (w.Tasto(i)) out.push_back(w.Tasto(i));
  }
  // The braced list needs a single element type, hence the casts to the common base. These
  // pointers are added without a null test.
  for (gui::BevelButton* b : {static_cast<gui::BevelButton*>(w.TastoLock),
                              static_cast<gui::BevelButton*>(w.TastoShift1),
                              static_cast<gui::BevelButton*>(w.TastoTab),
                              static_cast<gui::BevelButton*>(w.TastoDel),
                              static_cast<gui::BevelButton*>(w.TastoRet),
                              static_cast<gui::BevelButton*>(w.TastoShift2),
                              static_cast<gui::BevelButton*>(w.TastoSpazio),
                              static_cast<gui::BevelButton*>(w.TastoEnt),
                              static_cast<gui::BevelButton*>(w.TastoContr1),
                              static_cast<gui::BevelButton*>(w.TastoOpt1),
                              static_cast<gui::BevelButton*>(w.TastoCom1),
                              static_cast<gui::BevelButton*>(w.TastoSU),
                              static_cast<gui::BevelButton*>(w.TastoGIU),
                              static_cast<gui::BevelButton*>(w.TastoDESTRA),
                              static_cast<gui::BevelButton*>(w.TastoSINISTRA),
                              static_cast<gui::BevelButton*>(w.TastoOpt2),
                              static_cast<gui::BevelButton*>(w.TastoCom2),
                              static_cast<gui::BevelButton*>(w.TastoContr2),
                              static_cast<gui::BevelButton*>(w.TastoLabel),
                              static_cast<gui::BevelButton*>(w.TastoPREF),
                              w.tastoCopia,
                              w.tastoSelTutto,
                              w.tastoIncolla,
                              w.tastoTaglia,
                              w.TastoMINI}) {
    out.push_back(b);
  }
  return out;
}

std::string NameOf(const gui::Control& c) {
  // Index 0 counts as an index and gives "Tasto 0"; a negative one leaves the bare name.
  return c.Index() >= 0 ? c.Name() + " " + std::to_string(c.Index()) : c.Name();
}

}  // namespace keyboard::tests
